// Cells, formulas, views and line properties of one sheet.
#include "orcus_reader/Sheet.h"

#include "SSStatus.h"
#include "formula/DFormulaCell.h"
#include "formula/DFormulaStream.h"
#include "formula/DToken.h"
#include "formula/TextUtf8.h"
#include "foundation/DTwip.h"
#include "model/DCellLine.h"
#include "model/DCoord.h"
#include "model/DIntCell.h"
#include "model/DLabelCell.h"
#include "model/DSSDimension.h"
#include "model/DValueCell.h"
#include "model/DWorksheet.h"
#include "orcus_reader/NamedExpressions.h"
#include "settings/DSplitInfo.h"
#include "settings/DViewInfo.h"
#include "sink/CellSink.h"

#include <orcus/measurement.hpp>

#include <cmath>
#include <cstdlib>

namespace ssmod {

using namespace orcus::spreadsheet;

namespace {

constexpr long kMaxRows = 1048576;
constexpr long kMaxColumns = 16384;

unsigned long long Key(long row, long col) {
    return (static_cast<unsigned long long>(static_cast<unsigned long>(row)) << 32) | static_cast<unsigned long>(col);
}

long PaneOf(sheet_pane_t pane) {
    switch (pane) {
        case sheet_pane_t::top_left: return DSplitInfo::TOP_LEFT;
        case sheet_pane_t::top_right: return DSplitInfo::TOP_RIGHT;
        case sheet_pane_t::bottom_left: return DSplitInfo::BOTTOM_LEFT;
        default: return DSplitInfo::BOTTOM_RIGHT;
    }
}

// A length in twips; xlsx column widths count digits of the default font, 7 pixels each at
// 96 pixels per inch (15 twips a pixel). The stored width already includes the column's
// padding: adding it again would widen every column on each pass through a converter.
long Twips(double value, orcus::length_unit_t unit) {
    if (!std::isfinite(value) || value < 0) return -1;
    double twips = -1;
    if (unit == orcus::length_unit_t::xlsx_column_digit) {
        twips = value * 7.0 * 15.0;
    } else {
        try {
            twips = orcus::convert(value, unit, orcus::length_unit_t::twip);
        } catch (...) {
            return -1;
        }
    }
    if (!std::isfinite(twips) || twips < 0 || twips > 2147483647.0) return -1;
    return static_cast<long>(std::lround(twips));
}

}  // namespace

// --- FormulaImport -----------------------------------------------------------------------

void FormulaImport::Reset() {
    row_ = col_ = 0;
    grammar_ = 0;
    text_.clear();
    hasText_ = false;
    shared_ = -1;
    resultKind_ = 0;
    value_ = 0;
    string_.clear();
}

void FormulaImport::set_position(row_t row, col_t col) {
    row_ = row;
    col_ = col;
}
void FormulaImport::set_formula(formula_grammar_t grammar, std::string_view formula) {
    grammar_ = static_cast<int>(grammar);
    text_ = std::string(formula);
    hasText_ = true;
}
void FormulaImport::set_shared_formula_index(size_t index) { shared_ = static_cast<long>(index); }
void FormulaImport::set_result_string(std::string_view value) {
    resultKind_ = 2;
    string_ = std::string(value);
}
void FormulaImport::set_result_value(double value) {
    resultKind_ = 1;
    value_ = value;
}
void FormulaImport::set_result_bool(bool value) {
    resultKind_ = 3;
    value_ = value ? 1.0 : 0.0;
}
void FormulaImport::set_result_empty() { resultKind_ = 0; }

void FormulaImport::commit() {
    Sheet& sh = sheet_;
    ReaderState& st = sh.state;
    sh.Flush();
    if (row_ < 0 || col_ < 0 || row_ >= kMaxRows || col_ >= kMaxColumns) {
        Reset();
        return;
    }
    DFormulaCell cell;
    DCoord where;
    where.SetSheet(sh.index);
    where.SetColumn(col_);
    where.SetRow(row_);
    cell.SetCellLocation(&where);
    long style = sh.TakeFormat(row_, col_);
    if (style >= 0) cell.SetStyle(style);
    if (resultKind_ == 1) {
        cell.SetValue(value_);
    } else if (resultKind_ == 2) {
        cell.SetValue(Utf8ToDString(string_));
    } else if (resultKind_ == 3) {
        cell.SetValueBOOLEAN();
        cell.SetValue(value_);
    } else {
        // No cached result was given (the file may hold an error value): an empty text, so
        // that no made-up number stands in for it.
        cell.SetValue(DString());
    }
    // The formula is read straight into the cell's own stream.
    DFormulaStream& stream = *cell.GetFormula();
    FormulaPosition pos;
    pos.sheet = sh.index;
    pos.row = row_;
    pos.column = col_;
    bool ok = true;
    if (hasText_) {
        ok = st.parser.Parse(text_, GrammarOf(grammar_, st.grammar), pos, stream) == 0;
        if (shared_ >= 0) sh.shared[shared_].reset(stream.Clone());
    } else if (shared_ >= 0) {
        // Relative references are offsets from the formula's cell, so the first cell's tokens
        // serve every cell of a shared formula.
        auto it = sh.shared.find(shared_);
        if (it != sh.shared.end() && it->second->GetNumTokens() == 1 &&
            it->second->GetLast()->GetType() != KPL_INVALID_FUNC) {
            stream.Copy(it->second.get());
        } else {
            ok = false;
            stream.InvalidateStream();
        }
    } else {
        ok = false;
        stream.InvalidateStream();
    }
    if (!ok) ++st.invalidFormulas;
    sh.Touch(row_, col_);
    st.Deliver(cell, nullptr);
    Reset();
}

// --- SheetView -----------------------------------------------------------------------------

void SheetView::set_sheet_active() { sheet_.state.activeSheet = sheet_.index; }

void SheetView::set_split_pane(double hor_split, double ver_split, const address_t& top_left_cell,
                               sheet_pane_t active_pane) {
    DViewInfo view;
    if (DViewInfo* old = sheet_.worksheet->GetViewInfo()) view.Copy(old);
    DSplitInfo split;
    split.SetMode(DSplitInfo::SPLIT);
    if (std::isfinite(hor_split) && hor_split >= 0 && hor_split < 2147483647.0)
        split.SetDistFromLeft(DTwip(static_cast<long>(hor_split)));
    if (std::isfinite(ver_split) && ver_split >= 0 && ver_split < 2147483647.0)
        split.SetDistFromTop(DTwip(static_cast<long>(ver_split)));
    DCoord tl;
    tl.SetSheet(sheet_.index);
    tl.SetColumn(top_left_cell.column);
    tl.SetRow(top_left_cell.row);
    split.SetBottomRightPaneCoord(&tl);
    split.SetActivePane(PaneOf(active_pane));
    view.SetSplitInfo(&split);
    sheet_.worksheet->SetViewInfo(&view);
}

void SheetView::set_frozen_pane(col_t visible_columns, row_t visible_rows, const address_t& top_left_cell,
                                sheet_pane_t active_pane) {
    DViewInfo view;
    if (DViewInfo* old = sheet_.worksheet->GetViewInfo()) view.Copy(old);
    DSplitInfo split;
    split.SetMode(DSplitInfo::FREEZE);
    split.SetNumColFromLeft(visible_columns < 0 ? -1 : visible_columns);
    split.SetNumRowsFromTop(visible_rows < 0 ? -1 : visible_rows);
    DCoord tl;
    tl.SetSheet(sheet_.index);
    tl.SetColumn(top_left_cell.column);
    tl.SetRow(top_left_cell.row);
    split.SetBottomRightPaneCoord(&tl);
    split.SetActivePane(PaneOf(active_pane));
    view.SetSplitInfo(&split);
    sheet_.worksheet->SetViewInfo(&view);
}

// --- SheetProperties -------------------------------------------------------------------------

void SheetProperties::set_column_width(col_t col, double width, orcus::length_unit_t unit) {
    if (col < 0 || col >= kMaxColumns) return;
    sheet_.columns[col].twips = Twips(width, unit);
}
// Only lines that differ from the default are recorded: files state "not hidden" for
// every row.
void SheetProperties::set_column_hidden(col_t col, bool hidden) {
    if (col < 0 || col >= kMaxColumns) return;
    if (!hidden && sheet_.columns.find(col) == sheet_.columns.end()) return;
    sheet_.columns[col].hidden = hidden;
}
void SheetProperties::set_row_height(row_t row, double height, orcus::length_unit_t unit) {
    if (row < 0 || row >= kMaxRows) return;
    sheet_.rows[row].twips = Twips(height, unit);
}
void SheetProperties::set_row_hidden(row_t row, bool hidden) {
    if (row < 0 || row >= kMaxRows) return;
    if (!hidden && sheet_.rows.find(row) == sheet_.rows.end()) return;
    sheet_.rows[row].hidden = hidden;
}
void SheetProperties::set_merge_cell_range(const range_t& range) {
    DSSDimension block;
    DCoord a, b;
    a.SetSheet(sheet_.index);
    a.SetColumn(range.first.column);
    a.SetRow(range.first.row);
    b.SetSheet(sheet_.index);
    b.SetColumn(range.last.column);
    b.SetRow(range.last.row);
    block.SetStart(&a);
    block.SetEnd(&b);
    long st = sheet_.state.sink.Merge(sheet_.index, block);
    if (SSIsError(st)) throw SinkStop{st};
}

// --- Sheet -------------------------------------------------------------------------------------

Sheet::Sheet(ReaderState& s, long i, DWorksheet* ws, NamedExpressions* names)
    : state(s), index(i), worksheet(ws), formula_(*this), view_(*this), properties_(*this), names_(names) {}

Sheet::~Sheet() = default;

iface::import_named_expression* Sheet::get_named_expression() { return names_; }

void Sheet::Touch(long row, long col) {
    if (row + 1 > maxRow_) {
        maxRow_ = row + 1;
        worksheet->SetMaxRow(maxRow_);
    }
    if (col + 1 > maxCol_) {
        maxCol_ = col + 1;
        worksheet->SetMaxCol(maxCol_);
    }
}

long Sheet::TakeFormat(long row, long col) {
    if (formats_.empty()) return -1;
    auto it = formats_.find(Key(row, col));
    if (it == formats_.end()) return -1;
    long style = it->second;
    formats_.erase(it);
    return style;
}

void Sheet::Begin(long row, long col, Kind kind) {
    Flush();
    pending_.kind = kind;
    pending_.row = row;
    pending_.col = col;
    pending_.style = TakeFormat(row, col);
}

void Sheet::Emit(const Pending& p) {
    if (p.row < 0 || p.col < 0 || p.row >= kMaxRows || p.col >= kMaxColumns) return;
    DCoord where;
    where.SetSheet(index);
    where.SetColumn(p.col);
    where.SetRow(p.row);
    Touch(p.row, p.col);
    switch (p.kind) {
        case NUMBER: {
            DValueCell cell;
            cell.SetCellLocation(&where);
            if (p.style >= 0) cell.SetStyle(p.style);
            cell.SetValue(p.number);
            state.Deliver(cell, nullptr);
            break;
        }
        case BOOLEAN: {
            DIntCell cell;
            cell.SetCellLocation(&where);
            if (p.style >= 0) cell.SetStyle(p.style);
            cell.SetBoolean();
            cell.SetValue(p.boolean ? 1 : 0);
            state.Deliver(cell, nullptr);
            break;
        }
        case STRING: {
            if (p.sindex >= state.strings.size()) return;
            const SharedString& s = state.strings[p.sindex];
            DLabelCell cell;
            cell.SetCellLocation(&where);
            if (p.style >= 0) cell.SetStyle(p.style);
            DString label;
            label.SetWideString(s.text.c_str(), TYPE_UNICODE);
            cell.SetLabel(&label);
            state.Deliver(cell, s.runs.get());
            break;
        }
        case TEXT: {
            DLabelCell cell;
            cell.SetCellLocation(&where);
            if (p.style >= 0) cell.SetStyle(p.style);
            DString label = Utf8ToDString(p.text);
            cell.SetLabel(&label);
            state.Deliver(cell, nullptr);
            break;
        }
        case NONE:
            break;
    }
}

void Sheet::Flush() {
    if (pending_.kind == NONE) return;
    Pending p = std::move(pending_);
    pending_ = Pending();
    Emit(p);
}

void Sheet::FlushLines() {
    Flush();
    auto deliver = [&](std::map<long, LineInfo>& lines, bool isColumn) {
        for (auto& [i, info] : lines) {
            DCellLine line;
            line.SetIndex(i);
            if (info.twips >= 0) {
                DTwip size(info.twips);
                line.SetSize(&size);
            }
            if (info.hidden) line.SetHidden();
            long st = state.sink.Line(index, isColumn, line);
            if (SSIsError(st)) throw SinkStop{st};
        }
        lines.clear();
    };
    deliver(columns, true);
    deliver(rows, false);
}

// Text whose type the importer guesses (csv): a number, a logical value or a label.
void Sheet::set_auto(row_t row, col_t col, std::string_view s) {
    // The csv importer leaves the CR of a CRLF line end on the last field.
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    std::string text(s);
    if (text.empty()) return;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end != nullptr && *end == '\0' && std::isfinite(v) && text.find_first_of("xXpP") == std::string::npos) {
        Begin(row, col, NUMBER);
        pending_.number = v;
        return;
    }
    if (text == "TRUE" || text == "FALSE") {
        Begin(row, col, BOOLEAN);
        pending_.boolean = text == "TRUE";
        return;
    }
    Begin(row, col, TEXT);
    pending_.text = std::move(text);
}

void Sheet::set_string(row_t row, col_t col, string_id_t sindex) {
    Begin(row, col, STRING);
    pending_.sindex = sindex;
}

void Sheet::set_value(row_t row, col_t col, double value) {
    Begin(row, col, NUMBER);
    pending_.number = value;
}

void Sheet::set_bool(row_t row, col_t col, bool value) {
    Begin(row, col, BOOLEAN);
    pending_.boolean = value;
}

// Dates become serial day numbers counted from the file's date origin.
void Sheet::set_date_time(row_t row, col_t col, int year, int month, int day, int hour, int minute, double second) {
    double days = static_cast<double>(DaysFromCivil(year, month, day) - state.originDays);
    double fraction = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    Begin(row, col, NUMBER);
    pending_.number = days + fraction;
}

void Sheet::set_format(row_t row, col_t col, size_t xf_index) {
    long style = xf_index > 0x7FFFFFFF ? -1 : static_cast<long>(xf_index);
    if (pending_.kind != NONE && pending_.row == row && pending_.col == col) {
        pending_.style = style;
        return;
    }
    if (row < 0 || col < 0 || row >= kMaxRows || col >= kMaxColumns) return;
    formats_[Key(row, col)] = style;
}

// Formats of whole blocks (column defaults) describe no cell of their own.
void Sheet::set_format(row_t, col_t, row_t, col_t, size_t) {}

void Sheet::fill_down_cells(row_t src_row, col_t src_col, row_t range_size) {
    if (pending_.kind == NONE || pending_.row != src_row || pending_.col != src_col || range_size <= 0) return;
    Pending p = pending_;
    Flush();
    for (row_t r = 1; r <= range_size && src_row + r < kMaxRows; ++r) {
        p.row = src_row + r;
        Emit(p);
    }
}

range_size_t Sheet::get_sheet_size() const {
    range_size_t size;
    size.rows = kMaxRows;
    size.columns = kMaxColumns;
    return size;
}

}  // namespace ssmod
