// DWorksheetList: the workbook's worksheets, owned.
#include "model/DWorksheetList.h"

#include <memory>

#include "diagnostics/DumpHelpers.h"

DWorksheetList::DWorksheetList() = default;

// The base list holds untyped pointers, so the sheets have to be freed here, where their type is
// known.
DWorksheetList::~DWorksheetList() { DeleteAll(); }

DWorksheetList::DWorksheetList(const DWorksheetList& other) : DSSList() { AppendCopiesOf(other); }

DWorksheetList& DWorksheetList::operator=(const DWorksheetList& other) {
    if (this != &other) {
        DeleteAll();
        AppendCopiesOf(other);
    }
    return *this;
}

void DWorksheetList::DeleteAll() {
    // The walk begins again at the first entry each time, because Delete has just removed the one
    // the cursor stood on. Each sheet leaves the list before it is freed, so the list does not
    // hold a dead pointer.
    for (void* p = GetFirst(); p != nullptr; p = GetFirst()) {
        Delete(p);
        delete static_cast<DWorksheet*>(p);
    }
}

void DWorksheetList::AppendCopiesOf(const DWorksheetList& other) {
    // The source's cursor is left alone: walk it through a second list of the same pointers.
    DSSList walk;
    walk.CloneList(const_cast<DWorksheetList*>(&other));
    for (void* p = walk.GetFirst(); p != nullptr; p = walk.Next()) {
        // The walking list shares the source's pointers, so the sheet itself is copied before it
        // is added.
        Add(new DWorksheet(*static_cast<DWorksheet*>(p)));
    }
}

// The list owns the returned sheet, and the caller must not delete it. If Add fails, the smart
// pointer still holds the sheet and frees it, and the caller gets null.
DWorksheet* DWorksheetList::NewWorksheet() {
    auto sheet = std::make_unique<DWorksheet>();
    if (Add(sheet.get()) != 0) return nullptr;
    return sheet.release();
}

DWorksheet* DWorksheetList::GetWorksheet(long i) { return static_cast<DWorksheet*>(GetPos(i)); }

long DWorksheetList::GetNumOfWorksheets() const { return GetCount(); }

void DWorksheetList::DeleteWorksheet(long i) {
    DWorksheet* sheet = GetWorksheet(i);
    // An index for which GetPos finds nothing is ignored without an error.
    if (sheet == nullptr) return;
    Delete(sheet);
    delete sheet;
}

void DWorksheetList::DumpData(std::ofstream& out, long depth, char* indent) {
    ssmodel_detail::WriteHeading(out, depth, indent, "*** Worksheet List ***\n", "Worksheet List:\n");
    {
        // The scope closes before WriteTopClosing, which belongs to the outer level.
        ssmodel_detail::IndentScope scope(indent, depth);
        const long count = GetCount();
        for (long i = 0; i < count; ++i) {
            DWorksheet* sheet = GetWorksheet(i);
            if (sheet != nullptr) sheet->DumpData(out, scope.Depth(), indent);
        }
    }
    ssmodel_detail::WriteTopClosing(out, depth, indent, ssmodel_detail::kTopClosing);
}
