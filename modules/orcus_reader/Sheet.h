// The per-sheet imports: cell values, formulas, view settings and row/column properties.
#ifndef SSMOD_ORCUS_READER_SHEET_H
#define SSMOD_ORCUS_READER_SHEET_H

#include "orcus_reader/ReaderState.h"

#include <orcus/spreadsheet/import_interface.hpp>
#include <orcus/spreadsheet/import_interface_view.hpp>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

class DFormulaStream;
class DWorksheet;

namespace ssmod {

class Sheet;
class NamedExpressions;

// Formula cells: the formula text, parsed at commit with the sheet's position, shared formulas
// expanded per cell, and the cached result.
class FormulaImport : public orcus::spreadsheet::iface::import_formula {
public:
    explicit FormulaImport(Sheet& sheet) : sheet_(sheet) {}
    void set_position(orcus::spreadsheet::row_t row, orcus::spreadsheet::col_t col) override;
    void set_formula(orcus::spreadsheet::formula_grammar_t grammar, std::string_view formula) override;
    void set_shared_formula_index(size_t index) override;
    void set_result_string(std::string_view value) override;
    void set_result_value(double value) override;
    void set_result_bool(bool value) override;
    void set_result_empty() override;
    void commit() override;

private:
    void Reset();
    Sheet& sheet_;
    long row_ = 0, col_ = 0;
    int grammar_ = 0;
    std::string text_;
    bool hasText_ = false;
    long shared_ = -1;
    int resultKind_ = 0;  // 0 none, 1 number, 2 text, 3 logical
    double value_ = 0;
    std::string string_;
};

// Frozen and split panes and the active sheet.
class SheetView : public orcus::spreadsheet::iface::import_sheet_view {
public:
    explicit SheetView(Sheet& sheet) : sheet_(sheet) {}
    void set_sheet_active() override;
    void set_split_pane(double hor_split, double ver_split, const orcus::spreadsheet::address_t& top_left_cell,
                        orcus::spreadsheet::sheet_pane_t active_pane) override;
    void set_frozen_pane(orcus::spreadsheet::col_t visible_columns, orcus::spreadsheet::row_t visible_rows,
                         const orcus::spreadsheet::address_t& top_left_cell,
                         orcus::spreadsheet::sheet_pane_t active_pane) override;
    void set_selected_range(orcus::spreadsheet::sheet_pane_t, orcus::spreadsheet::range_t) override {}

private:
    Sheet& sheet_;
};

// Column widths, row heights, hidden lines and merged blocks.
class SheetProperties : public orcus::spreadsheet::iface::import_sheet_properties {
public:
    explicit SheetProperties(Sheet& sheet) : sheet_(sheet) {}
    void set_column_width(orcus::spreadsheet::col_t col, double width, orcus::length_unit_t unit) override;
    void set_column_hidden(orcus::spreadsheet::col_t col, bool hidden) override;
    void set_row_height(orcus::spreadsheet::row_t row, double height, orcus::length_unit_t unit) override;
    void set_row_hidden(orcus::spreadsheet::row_t row, bool hidden) override;
    void set_merge_cell_range(const orcus::spreadsheet::range_t& range) override;

private:
    Sheet& sheet_;
};

// One sheet: cells are handed to the sink as soon as they are complete (a cell's format may
// come just before or just after its value), and the sheet's extent is kept up to date.
class Sheet : public orcus::spreadsheet::iface::import_sheet {
public:
    Sheet(ReaderState& state, long index, DWorksheet* worksheet, NamedExpressions* names);
    ~Sheet() override;
    orcus::spreadsheet::iface::import_sheet_view* get_sheet_view() override { return &view_; }
    orcus::spreadsheet::iface::import_sheet_properties* get_sheet_properties() override { return &properties_; }
    orcus::spreadsheet::iface::import_formula* get_formula() override { return &formula_; }
    orcus::spreadsheet::iface::import_named_expression* get_named_expression() override;
    void set_auto(orcus::spreadsheet::row_t row, orcus::spreadsheet::col_t col, std::string_view s) override;
    void set_string(orcus::spreadsheet::row_t row, orcus::spreadsheet::col_t col,
                    orcus::spreadsheet::string_id_t sindex) override;
    void set_value(orcus::spreadsheet::row_t row, orcus::spreadsheet::col_t col, double value) override;
    void set_bool(orcus::spreadsheet::row_t row, orcus::spreadsheet::col_t col, bool value) override;
    void set_date_time(orcus::spreadsheet::row_t row, orcus::spreadsheet::col_t col, int year, int month, int day,
                       int hour, int minute, double second) override;
    void set_format(orcus::spreadsheet::row_t row, orcus::spreadsheet::col_t col, size_t xf_index) override;
    void set_format(orcus::spreadsheet::row_t row_start, orcus::spreadsheet::col_t col_start,
                    orcus::spreadsheet::row_t row_end, orcus::spreadsheet::col_t col_end, size_t xf_index) override;
    void fill_down_cells(orcus::spreadsheet::row_t src_row, orcus::spreadsheet::col_t src_col,
                         orcus::spreadsheet::row_t range_size) override;
    orcus::spreadsheet::range_size_t get_sheet_size() const override;

    // Hands over the cell still waiting for its format, if any.
    void Flush();
    // Hands over the column and row descriptions collected for the sheet.
    void FlushLines();
    // The style ID recorded for a cell that had a format but no value yet (-1 when none); the
    // record is removed.
    long TakeFormat(long row, long col);
    // Grows the sheet's used extent to include the cell.
    void Touch(long row, long col);

    ReaderState& state;
    const long index;
    DWorksheet* worksheet;
    // Shared formulas by index: the token stream read at the first cell.
    std::map<long, std::unique_ptr<DFormulaStream>> shared;
    struct LineInfo {
        long twips = -1;
        bool hidden = false;
    };
    std::map<long, LineInfo> columns, rows;

private:
    enum Kind { NONE, NUMBER, BOOLEAN, STRING, TEXT };
    struct Pending {
        Kind kind = NONE;
        long row = -1, col = -1;
        double number = 0;
        bool boolean = false;
        unsigned long sindex = 0;
        std::string text;
        long style = -1;
    };
    void Begin(long row, long col, Kind kind);
    void Emit(const Pending& p);

    Pending pending_;
    std::unordered_map<unsigned long long, long> formats_;
    FormulaImport formula_;
    SheetView view_;
    SheetProperties properties_;
    NamedExpressions* names_;
    long maxRow_ = 0, maxCol_ = 0;
};

}  // namespace ssmod

#endif  // SSMOD_ORCUS_READER_SHEET_H
