// The import factory, global settings and address resolution.
#include "orcus_reader/Factory.h"

#include "formula/TextUtf8.h"
#include "model/DWorkbook.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"

#include <orcus/exception.hpp>

namespace ssmod {

using namespace orcus::spreadsheet;

void GlobalSettings::set_origin_date(int year, int month, int day) {
    state_.originDays = DaysFromCivil(year, month, day);
}

void GlobalSettings::set_default_formula_grammar(formula_grammar_t grammar) {
    grammar_ = grammar;
    state_.grammar = GrammarOf(static_cast<int>(grammar), state_.grammar);
}

namespace {

// [$]letters[$]digits, 0-based; false when the text is anything else.
bool ParseA1(std::string_view s, long& row, long& col) {
    size_t i = 0;
    if (i < s.size() && s[i] == '$') ++i;
    long c = 0;
    size_t letters = 0;
    while (i < s.size() && ((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z')) && letters < 4) {
        char u = s[i] >= 'a' ? static_cast<char>(s[i] - 'a' + 'A') : s[i];
        c = c * 26 + (u - 'A' + 1);
        ++i;
        ++letters;
    }
    if (letters == 0 || letters > 3) return false;
    if (i < s.size() && s[i] == '$') ++i;
    long r = 0;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 8) {
        r = r * 10 + (s[i] - '0');
        ++i;
        ++digits;
    }
    if (digits == 0 || i != s.size() || r < 1 || r > 1048576 || c > 16384) return false;
    row = r - 1;
    col = c - 1;
    return true;
}

}  // namespace

src_address_t ReferenceResolver::resolve_address(std::string_view address) {
    src_address_t out;
    out.sheet = 0;
    std::string_view a = address;
    // A sheet prefix: Sheet!A1 or OpenFormula's $Sheet.A1 / .A1.
    size_t bang = a.rfind('!');
    size_t dot = a.rfind('.');
    std::string_view sheet;
    if (bang != std::string_view::npos) {
        sheet = a.substr(0, bang);
        a = a.substr(bang + 1);
    } else if (dot != std::string_view::npos) {
        sheet = a.substr(0, dot);
        a = a.substr(dot + 1);
    }
    if (!sheet.empty() && sheet[0] == '$') sheet.remove_prefix(1);
    if (sheet.size() >= 2 && sheet.front() == '\'' && sheet.back() == '\'') sheet = sheet.substr(1, sheet.size() - 2);
    if (!sheet.empty()) {
        long s = state_.names.FindSheet(sheet);
        if (s >= 0) out.sheet = s;
    }
    long row = 0, col = 0;
    if (!ParseA1(a, row, col)) throw orcus::invalid_arg_error("not a cell address");
    out.row = row;
    out.column = col;
    return out;
}

src_range_t ReferenceResolver::resolve_range(std::string_view range) {
    src_range_t out;
    size_t colon = range.find(':');
    out.first = resolve_address(range.substr(0, colon));
    out.last = colon == std::string_view::npos ? out.first : resolve_address(range.substr(colon + 1));
    if (colon != std::string_view::npos) {
        std::string_view second = range.substr(colon + 1);
        if (second.find('!') == std::string_view::npos && second.find('.') == std::string_view::npos)
            out.last.sheet = out.first.sheet;
    }
    return out;
}

Factory::Factory(ReaderState& state)
    : state_(state), settings_(state), strings_(state), names_(state), styles_(state), resolver_(state) {}

Factory::~Factory() = default;

iface::import_sheet* Factory::append_sheet(sheet_t sheet_index, std::string_view name) {
    if (sheet_index != static_cast<sheet_t>(sheets_.size())) return nullptr;
    DWorksheet* ws = state_.workbook.GetWorksheetList()->NewWorksheet();
    DString n = Utf8ToDString(name);
    ws->SetName(&n);
    state_.names.AddSheet(name);
    sheets_.push_back(std::make_unique<Sheet>(state_, sheet_index, ws, &names_));
    return sheets_.back().get();
}

iface::import_sheet* Factory::get_sheet(std::string_view name) {
    long i = state_.names.FindSheet(name);
    return i < 0 ? nullptr : sheets_[static_cast<size_t>(i)].get();
}

iface::import_sheet* Factory::get_sheet(sheet_t sheet_index) {
    if (sheet_index < 0 || sheet_index >= static_cast<sheet_t>(sheets_.size())) return nullptr;
    return sheets_[static_cast<size_t>(sheet_index)].get();
}

void Factory::Complete() {
    if (completed_) return;
    completed_ = true;
    for (auto& s : sheets_) s->FlushLines();
}

void Factory::finalize() { Complete(); }

}  // namespace ssmod
