// The floor of any reader built on liborcus: parses a file with an import that accepts every
// call and does nothing with it.   bare_orcus_parse FILE.xlsx|.ods|.xml
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xls_xml.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <orcus/spreadsheet/import_interface_view.hpp>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace orcus::spreadsheet;
using namespace orcus::spreadsheet::iface;
using ce = color_elem_t;

// The cell's formula, position and cached result are all dropped. The parser still has to extract
// them from the file before it can make these calls, and that work is what remains to be measured.
struct NullFormula : import_formula {
    void set_position(row_t, col_t) override {}
    void set_formula(formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(size_t) override {}
    void set_result_string(std::string_view) override {}
    void set_result_value(double) override {}
    void set_result_bool(bool) override {}
    void set_result_empty() override {}
    void commit() override {}
};

struct NullView : import_sheet_view {
    void set_sheet_active() override {}
    void set_split_pane(double, double, const address_t&, sheet_pane_t) override {}
    void set_frozen_pane(col_t, row_t, const address_t&, sheet_pane_t) override {}
    void set_selected_range(sheet_pane_t, range_t) override {}
};

struct NullProperties : import_sheet_properties {
    void set_column_width(col_t, double, orcus::length_unit_t) override {}
    void set_column_hidden(col_t, bool) override {}
    void set_row_height(row_t, double, orcus::length_unit_t) override {}
    void set_row_hidden(row_t, bool) override {}
    void set_merge_cell_range(const range_t&) override {}
};

// Serves both name scopes: each sheet has one for its own names, and the factory has one for those
// of the whole document.
struct NullNames : import_named_expression {
    void set_base_position(const src_address_t&) override {}
    void set_named_expression(std::string_view, std::string_view) override {}
    void set_named_range(std::string_view, std::string_view) override {}
    void commit() override {}
};

// Hands out its own members as the sheet's sub-interfaces, so their addresses stay good for as
// long as the sheet exists. None of them is null, so the importer has a target for view, property,
// formula and name calls alike.
struct NullSheet : import_sheet {
    NullFormula formula;
    NullView view;
    NullProperties properties;
    NullNames names;
    import_sheet_view* get_sheet_view() override { return &view; }
    import_sheet_properties* get_sheet_properties() override { return &properties; }
    import_formula* get_formula() override { return &formula; }
    import_named_expression* get_named_expression() override { return &names; }
    // Cell values arrive already split by type, so number and date conversion is still part of the
    // measured time; only the storing is absent.
    void set_auto(row_t, col_t, std::string_view) override {}
    void set_string(row_t, col_t, string_id_t) override {}
    void set_value(row_t, col_t, double) override {}
    void set_bool(row_t, col_t, bool) override {}
    void set_date_time(row_t, col_t, int, int, int, int, int, double) override {}
    void set_format(row_t, col_t, size_t) override {}
    void set_format(row_t, col_t, row_t, col_t, size_t) override {}
    void fill_down_cells(row_t, col_t, row_t) override {}
    // Rows come first, then columns: the xlsx sheet limits, with XFD as column 16384. The same
    // size is reported for the other formats.
    range_size_t get_sheet_size() const override { return {1048576, 16384}; }
};

// Strings are numbered and not kept. The three methods that return an id share one counter, and
// equal strings are not merged: adding "a" twice gives 0 and then 1. Real storage with a lookup
// would return the first id again.
struct NullStrings : import_shared_strings {
    size_t n = 0;
    size_t append(std::string_view) override { return n++; }
    size_t add(std::string_view) override { return n++; }
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ce, ce, ce, ce) override {}
    void append_segment(std::string_view) override {}
    size_t commit_segments() override { return n++; }
};

// Accepts fonts, fills, borders, protections, number formats and cell formats without storing
// them. A single counter supplies the ids for all kinds, so committing a font, a fill and another
// font gives 0, 1 and 2. An id is therefore unique but is no index within its kind. Nothing here
// looks one up, as the set_xf methods ignore their arguments; a version that kept the styles would
// need a counter for each kind.
struct NullStyles : import_styles {
    size_t n = 0;
    void set_font_count(size_t) override {}
    void set_font_bold(bool) override {}
    void set_font_italic(bool) override {}
    void set_font_name(std::string_view) override {}
    void set_font_size(double) override {}
    void set_font_underline(underline_t) override {}
    void set_font_underline_width(underline_width_t) override {}
    void set_font_underline_mode(underline_mode_t) override {}
    void set_font_underline_type(underline_type_t) override {}
    void set_font_underline_color(ce, ce, ce, ce) override {}
    void set_font_color(ce, ce, ce, ce) override {}
    void set_strikethrough_style(strikethrough_style_t) override {}
    void set_strikethrough_type(strikethrough_type_t) override {}
    void set_strikethrough_width(strikethrough_width_t) override {}
    void set_strikethrough_text(strikethrough_text_t) override {}
    size_t commit_font() override { return n++; }
    void set_fill_count(size_t) override {}
    void set_fill_pattern_type(fill_pattern_t) override {}
    void set_fill_fg_color(ce, ce, ce, ce) override {}
    void set_fill_bg_color(ce, ce, ce, ce) override {}
    size_t commit_fill() override { return n++; }
    void set_border_count(size_t) override {}
    void set_border_style(border_direction_t, border_style_t) override {}
    void set_border_color(border_direction_t, ce, ce, ce, ce) override {}
    void set_border_width(border_direction_t, double, orcus::length_unit_t) override {}
    size_t commit_border() override { return n++; }
    void set_cell_hidden(bool) override {}
    void set_cell_locked(bool) override {}
    void set_cell_print_content(bool) override {}
    void set_cell_formula_hidden(bool) override {}
    size_t commit_cell_protection() override { return n++; }
    void set_number_format_count(size_t) override {}
    void set_number_format_identifier(size_t) override {}
    void set_number_format_code(std::string_view) override {}
    size_t commit_number_format() override { return n++; }
    void set_cell_xf_count(size_t) override {}
    void set_cell_style_xf_count(size_t) override {}
    void set_dxf_count(size_t) override {}
    void set_xf_font(size_t) override {}
    void set_xf_fill(size_t) override {}
    void set_xf_border(size_t) override {}
    void set_xf_protection(size_t) override {}
    void set_xf_number_format(size_t) override {}
    void set_xf_style_xf(size_t) override {}
    void set_xf_apply_alignment(bool) override {}
    void set_xf_horizontal_alignment(hor_alignment_t) override {}
    void set_xf_vertical_alignment(ver_alignment_t) override {}
    size_t commit_cell_xf() override { return n++; }
    size_t commit_cell_style_xf() override { return n++; }
    size_t commit_dxf() override { return n++; }
    void set_cell_style_count(size_t) override {}
    void set_cell_style_name(std::string_view) override {}
    void set_cell_style_xf(size_t) override {}
    void set_cell_style_builtin(size_t) override {}
    void set_cell_style_parent_name(std::string_view) override {}
    size_t commit_cell_style() override { return n++; }
};

struct NullSettings : import_global_settings {
    void set_origin_date(int, int, int) override {}
    void set_default_formula_grammar(formula_grammar_t) override {}
    // The answer is fixed: a grammar passed to set_default_formula_grammar is not remembered.
    formula_grammar_t get_default_formula_grammar() const override { return formula_grammar_t::xlsx; }
    void set_character_set(orcus::character_set_t) override {}
};

// Addresses must still be resolved: the importer checks cell positions against row numbers.
struct NullResolver : import_reference_resolver {
    // Turns an A1-style address into zero-based numbers. "Sheet1!B3" gives sheet 0, row 2, column
    // 1; the sheet name is skipped and the sheet is reported as 0 for any input. Characters other
    // than capitals and digits are passed over, so "$C$5" reads like "C5". An address without
    // digits gives row -1, and one without capitals gives column -1.
    src_address_t resolve_address(std::string_view a) override {
        // Searching from the end finds the separator even if the sheet name itself contains an
        // exclamation mark.
        size_t i = a.rfind('!');
        i = i == std::string_view::npos ? 0 : i + 1;
        long col = 0, row = 0;
        for (; i < a.size(); ++i) {
            char c = a[i];
            // Letters count from 1, not 0, which keeps "A" and "AA" apart: "AA" is 1 and then 1 *
            // 26 + 1 = 27, or column 26 after the final subtraction.
            if (c >= 'A' && c <= 'Z') col = col * 26 + (c - 'A' + 1);
            else if (c >= '0' && c <= '9') row = row * 10 + (c - '0');
        }
        return {0, static_cast<row_t>(row - 1), static_cast<col_t>(col - 1)};
    }
    // "A1:C4" becomes row 0, column 0 to row 3, column 2. A single address such as "B2" has no
    // colon, so substr takes the whole text and the one cell serves as both corners.
    src_range_t resolve_range(std::string_view r) override {
        size_t colon = r.find(':');
        src_address_t a = resolve_address(r.substr(0, colon));
        return {a, colon == std::string_view::npos ? a : resolve_address(r.substr(colon + 1))};
    }
};

// Owns all the objects the importer writes to, so it has to outlive the reader that was given its
// address.
struct NullFactory : import_factory {
    // Each sheet is allocated separately, so pointers already handed out stay valid when the
    // vector grows.
    std::vector<std::unique_ptr<NullSheet>> sheets;
    NullStrings strings;
    NullStyles styles;
    NullNames names;
    NullSettings settings;
    NullResolver resolver;
    import_global_settings* get_global_settings() override { return &settings; }
    import_shared_strings* get_shared_strings() override { return &strings; }
    import_named_expression* get_named_expression() override { return &names; }
    import_styles* get_styles() override { return &styles; }
    // One resolver serves every formula context, as it keeps no state.
    import_reference_resolver* get_reference_resolver(formula_ref_context_t) override { return &resolver; }
    // Index and name are ignored and the sheet goes to the end, so get_sheet by index matches the
    // file only if sheets are appended in order from 0.
    import_sheet* append_sheet(sheet_t, std::string_view) override {
        sheets.push_back(std::make_unique<NullSheet>());
        return sheets.back().get();
    }
    // Names are not kept, so any name yields the first sheet, or null before one has been
    // appended. As cell data is dropped anyway, it does not matter which sheet receives it.
    import_sheet* get_sheet(std::string_view) override { return sheets.empty() ? nullptr : sheets[0].get(); }
    import_sheet* get_sheet(sheet_t i) override {
        // The sign is tested before the cast, since -1 would otherwise turn into a huge index.
        return i >= 0 && i < static_cast<sheet_t>(sheets.size()) ? sheets[static_cast<size_t>(i)].get() : nullptr;
    }
    void finalize() override {}
};

bool EndsWith(const std::string& s, const char* e) {
    std::string x(e);
    // The length test must come first: for a shorter string the subtraction would wrap around and
    // compare would throw. Case matters, so "A.XLSX" does not match ".xlsx".
    return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

}  // namespace

// Parses the one file named on the command line and prints nothing on success. The exit status is
// 1 for a wrong argument count or a parse error, and 0 otherwise, so a timing script can tell a
// failed run from a fast one.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bare_orcus_parse FILE\n");
        return 1;
    }
    std::string path = argv[1];
    // Declared outside the try block, so it is still alive when the temporary reader is destroyed,
    // even after an exception.
    NullFactory factory;
    try {
        // The suffix alone picks the reader. Anything that is neither .xlsx nor .ods goes to the
        // Excel 2003 XML reader, including files with no suffix.
        if (EndsWith(path, ".xlsx")) orcus::orcus_xlsx(&factory).read_file(path);
        else if (EndsWith(path, ".ods")) orcus::orcus_ods(&factory).read_file(path);
        else orcus::orcus_xls_xml(&factory).read_file(path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bare_orcus_parse: %s\n", e.what());
        return 1;
    }
    return 0;
}
