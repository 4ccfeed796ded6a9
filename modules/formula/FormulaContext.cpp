// Sheet and name tables for formula parsing and rendering.
#include "formula/FormulaContext.h"

#include "formula/TextUtf8.h"
#include "model/DRange.h"
#include "model/DRangeList.h"
#include "model/DWorkbook.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"

namespace ssmod {

// Keeps sheets and named ranges in paired tables, one side by number or ID and the other by
// case-folded name. AddSheet and AddName fill both sides, the lookups read them, and
// WorkbookFormulaContext does the filling from a workbook in its constructor. Names keep their
// original spelling for output, because folding affects the index keys alone.
FormulaContext::~FormulaContext() = default;

std::string FoldName(std::string_view name) {
    std::string u(name);
    for (char& c : u) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return u;
}

// emplace keeps an existing key, so of two sheets whose names fold alike the first is found by
// name; both still get numbers.
void TableFormulaContext::AddSheet(std::string_view name) {
    sheetIndex_.emplace(FoldName(name), static_cast<long>(sheets_.size()));
    sheets_.emplace_back(name);
}

void TableFormulaContext::AddName(std::string_view name, long id) {
    auto old = names_.find(id);
    // Without this the replaced name would still lead to the ID.
    if (old != names_.end()) nameIndex_.erase(FoldName(old->second));
    names_[id] = std::string(name);
    nameIndex_[FoldName(name)] = id;
}

long TableFormulaContext::FindSheet(std::string_view name) const {
    auto it = sheetIndex_.find(FoldName(name));
    return it == sheetIndex_.end() ? -1 : it->second;
}

std::string TableFormulaContext::SheetName(long sheet) const {
    if (sheet < 0 || sheet >= static_cast<long>(sheets_.size())) return std::string();
    return sheets_[static_cast<size_t>(sheet)];
}

long TableFormulaContext::FindName(std::string_view name) const {
    auto it = nameIndex_.find(FoldName(name));
    return it == nameIndex_.end() ? -1 : it->second;
}

std::string TableFormulaContext::NameOf(long id) const {
    auto it = names_.find(id);
    return it == names_.end() ? std::string() : it->second;
}

WorkbookFormulaContext::WorkbookFormulaContext(DWorkbook& workbook) {
    DWorksheetList* list = workbook.GetWorksheetList();
    const long n = list->GetNumOfWorksheets();
    for (long i = 0; i < n; ++i) {
        DWorksheet* ws = list->GetWorksheet(i);
        // A null worksheet still takes an entry, with an empty name, so the numbers of later
        // sheets match the workbook's.
        AddSheet(ws ? DStringToUtf8(*ws->GetName()) : std::string());
    }
    DRangeList* ranges = workbook.GetRangeList();
    for (long i = 0;; ++i) {
        DRange* r = ranges->GetRange(i);
        if (r == nullptr) break;
        // FindName returns -1 for an unknown name, so a range with that ID could not be told apart
        // from a miss.
        if (r->GetID() != -1) AddName(DStringToUtf8(r->GetName()), r->GetID());
    }
}

}  // namespace ssmod
