// DWorkbook: the root of one converted document and its shared services.
#include "model/DWorkbook.h"

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"
#include "format/DBorderLine.h"
#include "format/DCellAttr.h"
#include "format/DTextAttr.h"
#include "settings/DPageBreakList.h"

using ssmodel_detail::EndLine;

namespace {

// The member, created empty on first use.
template <class T>
T* Ensure(std::unique_ptr<T>& member) {
    if (!member) member = std::make_unique<T>();
    return member.get();
}

}  // namespace

// The three lookup tables are filled at once, whereas the settings objects and lists wait for
// their first getter call.
DWorkbook::DWorkbook() {
    SetupBorderLineRLDB();
    SetupUnderlinRLDB();
    SetupAlignmentRLDB();
}

DWorkbook::~DWorkbook() {
    // Colours in the owned objects release their palette entries: delete them while the
    // embedded palette still exists.
    worksheetList_.reset();
    styleMgr_.reset();
    docInfo_.reset();
    printData_.reset();
    rangeList_.reset();
    defaults_.reset();
    viewInfo_.reset();
}

void DWorkbook::SetupBorderLineRLDB() { DBorderLine::SetUpRelationalDB(&borderLineRLDB_); }

void DWorkbook::SetupUnderlinRLDB() { DTextAttr::SetUpRelationalDB(&underlineRLDB_); }

void DWorkbook::SetupAlignmentRLDB() { DCellAttr::SetUpRelationalDB(&alignmentRLDB_); }

// The value is stored unchecked; DumpData reports anything other than PROTECTED or NOTPROTECTED as
// illegal.
long DWorkbook::SetProtection(long protection) {
    protection_ = protection;
    return 0;
}

long DWorkbook::GetProtection() const { return protection_; }

long DWorkbook::SetTraverseDirection(long direction) {
    traverseDirection_ = direction;
    return 0;
}

// These getters do more than read. A call creates the missing object, which DumpData then prints
// in place of its notice. For defaults, print data and view info it also stops
// FillWorkbookPrintViewDefaults from taking the sheets' settings, because that fills only missing
// members.
DDocInfo* DWorkbook::GetDocInfo() { return Ensure(docInfo_); }
DWorksheetList* DWorkbook::GetWorksheetList() { return Ensure(worksheetList_); }
DStyleMgr* DWorkbook::GetStyleMgr() { return Ensure(styleMgr_); }
DPrintData* DWorkbook::GetPrintData() { return Ensure(printData_); }
DRangeList* DWorkbook::GetRangeList() { return Ensure(rangeList_); }
DDefaults* DWorkbook::GetDefaults() { return Ensure(defaults_); }
DViewInfo* DWorkbook::GetViewInfo() { return Ensure(viewInfo_); }

// The argument is copied into the workbook's own object, so the caller keeps its own. SetViewInfo
// and SetDefaults follow the same pattern.
long DWorkbook::SetPrintData(const DPrintData* printData) {
    if (printData == nullptr) return SSR_NULL_ARG_ERR;
    GetPrintData()->Copy(printData);
    return 0;
}

long DWorkbook::SetViewInfo(DViewInfo* viewInfo) {
    if (viewInfo == nullptr) return SSR_NULL_ARG_ERR;
    GetViewInfo()->Copy(viewInfo);
    return 0;
}

long DWorkbook::SetDefaults(DDefaults* defaults) {
    if (defaults == nullptr) return SSR_NULL_ARG_ERR;
    GetDefaults()->Copy(defaults);
    return 0;
}

DRelationalDB* DWorkbook::GetBorderLineRLDB() { return &borderLineRLDB_; }
DRelationalDB* DWorkbook::GetUnderlineRLDB() { return &underlineRLDB_; }
DRelationalDB* DWorkbook::GetAlignmentRLDB() { return &alignmentRLDB_; }
DNumFmtMapper* DWorkbook::GetNumFmtMapper() { return &numFmtMapper_; }
DRelationalFontDB* DWorkbook::GetFontRLDB() { return &fontRLDB_; }
DColorPalette* DWorkbook::GetColorPalette() { return &colorPalette_; }

namespace {

// Walks the worksheets with the list's own cursor and folds one extent of each.
template <class Extent, class Fold>
long FoldExtent(DWorksheetList* list, Extent extent, Fold fold) {
    // Starting at 0 gives 0 for a workbook without sheets. The callbacks must not walk the same
    // list, since that would move the cursor this loop depends on.
    long result = 0;
    for (void* p = list->GetFirst(); p != nullptr; p = list->Next()) {
        result = fold(result, extent(*static_cast<DWorksheet*>(p)));
    }
    return result;
}

long Larger(long a, long b) { return a > b ? a : b; }
long Sum(long a, long b) { return a + b; }
long RowsOf(DWorksheet& sheet) { return sheet.GetMaxRow(); }
long ColsOf(DWorksheet& sheet) { return sheet.GetMaxCol(); }

}  // namespace

// For sheets of 10, 25 and 5 rows MaxRow gives 25.
long DWorkbook::MaxRow() { return FoldExtent(GetWorksheetList(), RowsOf, Larger); }
long DWorkbook::MaxCol() { return FoldExtent(GetWorksheetList(), ColsOf, Larger); }
// The same three sheets give 40. Separator rows are not counted here, unlike in SheetOffset.
long DWorkbook::TotalRows() { return FoldExtent(GetWorksheetList(), RowsOf, Sum); }
long DWorkbook::TotalCols() { return FoldExtent(GetWorksheetList(), ColsOf, Sum); }

namespace {

// Gives `member` a copy of the first sheet's object that has a non-empty extent, or of the
// last sheet's object when none has; leaves an existing member alone. Each candidate is
// copied into a fresh object, so nothing of an earlier sheet's object (margins, captions,
// split info) survives in the copy of a later one.
template <class T, class Get>
void FillFromSheets(std::unique_ptr<T>& member, DWorksheetList* list, Get get) {
    // Settings given to the workbook itself win over those of the sheets.
    if (member) return;
    for (void* p = list->GetFirst(); p != nullptr; p = list->Next()) {
        DWorksheet* sheet = static_cast<DWorksheet*>(p);
        T* source = get(*sheet);
        // A sheet without the object is passed over; if no sheet has one, the member stays null.
        if (source == nullptr) continue;
        member = std::make_unique<T>();
        member->Copy(source);
        // Both extents must be positive to stop the search. With a first sheet of 0 by 0 and a
        // second of 10 rows by 3 columns, the first copy is replaced by the second and later
        // sheets are not looked at.
        if (sheet->GetMaxCol() > 0 && sheet->GetMaxRow() > 0) break;
    }
}

}  // namespace

long DWorkbook::FillWorkbookPrintViewDefaults() {
    DWorksheetList* list = GetWorksheetList();
    FillFromSheets(defaults_, list, [](DWorksheet& s) { return s.GetDefaults(); });
    FillFromSheets(printData_, list, [](DWorksheet& s) { return s.GetPrintData(); });
    FillFromSheets(viewInfo_, list, [](DWorksheet& s) { return s.GetViewInfo(); });
    return SS_OK;
}

// Gives the row at which a sheet begins once all sheets are stacked in one grid. Each earlier
// sheet takes its maximum row plus the separator rows: after sheets of 10 and 20 rows, sheet 2
// begins at 30 plus two separators. Sheet 0 begins at 0, and an index outside the list gives -1,
// which callers must test before adding.
long DWorkbook::SheetOffset(long sheet) {
    DWorksheetList* list = GetWorksheetList();
    if (sheet < 0 || sheet >= list->GetNumOfWorksheets()) return -1;
    long offset = 0;
    long position = 0;
    for (void* p = list->GetFirst(); p != nullptr && position < sheet; p = list->Next(), ++position) {
        offset += static_cast<DWorksheet*>(p)->GetMaxRow() + NUM_ROWS_SHEET_SEPERATOR;
    }
    return offset;
}

// Moves the named ranges into the stacked grid, then settles the workbook's settings and page
// breaks. The settings come before the breaks because Move3DPageBreaksTo2D does nothing while
// printData_ is missing.
long DWorkbook::Convert3DTo2D() {
    // The member is tested directly, since GetRangeList would create an empty list just to find
    // nothing in it.
    if (rangeList_) {
        const long count = rangeList_->GetCount();
        for (long i = 0; i < count; ++i) {
            DRange* range = rangeList_->GetRange(i);
            // A range without a dimension gets an empty one from GetDimension, and ConvertSSDTo2D
            // leaves that alone because it has no start.
            if (range != nullptr) ConvertSSDTo2D(range->GetDimension());
        }
    }
    FillWorkbookPrintViewDefaults();
    Move3DPageBreaksTo2D();
    return SS_OK;
}

// The sheet of the start corner alone decides the shift, and the one offset is then applied to the
// whole dimension. Sheet 0 is already at the top of the grid, and a start without a sheet has no
// place to be shifted to, so both return early.
long DWorkbook::ConvertSSDTo2D(DSSDimension* dimension) {
    if (dimension == nullptr) return SS_OK;
    const DCoord* start = dimension->GetStart();
    if (start == nullptr || start->GetSheet() == -1 || start->GetSheet() == 0) return SS_OK;
    const long rows = SheetOffset(start->GetSheet());
    // This also drops the -1 that SheetOffset gives for a sheet that is not in the list.
    if (rows > 0) {
        DCoord offset;
        // Only the row carries a distance: the column shift is 0 and the sheet is the no-sheet
        // value.
        offset.SetSheet(-1);
        offset.SetColumn(0);
        offset.SetRow(rows);
        dimension->AdjustThis(&offset);
    }
    return SS_OK;
}

// Rewrites the rows of a formula reference for the stacked grid. An absolute row moves by the
// offset of the sheet it refers to, a relative row by the distance between that sheet and the
// formula's own. If sheet 2 begins at row 30, absolute row 4 on it becomes 34, and a relative row
// of -1 pointing from sheet 2 to sheet 0 becomes -31.
long DWorkbook::ConvertLocationTo2D(DLocationToken& token, const DCoord& cell) {
    DLocationCoord* start = token.GetStartCoord();
    if (start == nullptr) return SS_OK;
    const long r = start->GetSheet();
    const long c = cell.GetSheet();
    const long offsetR = SheetOffset(r);
    const long offsetC = SheetOffset(c);
    if (offsetR < 0 || offsetC < 0) return SS_OK;  // no sheet, or a sheet that does not exist
    const long distance = offsetR > offsetC ? offsetR - offsetC : offsetC - offsetR;
    // Both corners are shifted by the sheet of the start corner. A token without an end corner is
    // handled by the null test in the loop.
    DLocationCoord* corners[] = {start, token.GetEndCoord()};
    for (DLocationCoord* corner : corners) {
        if (corner == nullptr) continue;
        if (!corner->IsRowRelative()) {
            if (r > 0 && offsetR != 0) corner->SetRow(corner->GetRow() + offsetR);
        } else if (distance != 0) {
            // The distance has no sign, so the sheet order supplies it: a reference to a later
            // sheet points further down, one to an earlier sheet further up.
            corner->SetRow(r > c ? corner->GetRow() + distance : corner->GetRow() - distance);
        }
    }
    return SS_OK;
}

// Builds one row break list for the stacked grid and puts it into the workbook's print data. With
// two sheets of 10 and 20 rows, a break at 4 in each and S separator rows, the result is 4, 10 + S
// and 14 + S.
long DWorkbook::Move3DPageBreaksTo2D() {
    DWorksheetList* list = GetWorksheetList();
    const long sheets = list->GetNumOfWorksheets();
    // The member is read directly, so a workbook whose sheets supplied no print data does not gain
    // an empty one here.
    if (!printData_ || sheets == 0) return SS_OK;
    DPageBreakList collected;
    long running = 0;
    for (long i = 0; i < sheets; ++i) {
        DWorksheet* sheet = list->GetWorksheet(i);
        DPrintData* sheetPrint = sheet->GetPrintData();
        DPageBreakList* breaks = sheetPrint != nullptr ? sheetPrint->GetRowPageBreakList() : nullptr;
        if (breaks != nullptr) {
            const long count = breaks->GetCount();
            // The shift uses the total of the earlier sheets, so running may be advanced only
            // after this loop.
            for (long j = 0; j < count; ++j) collected.SetPageBreak(breaks->GetPageBreak(j) + running);
        }
        running += sheet->GetMaxRow() + NUM_ROWS_SHEET_SEPERATOR;
        // A break goes in where the next sheet begins; the last sheet gets none after it.
        if (i + 1 < sheets) collected.SetPageBreak(running);
    }
    // The list is local and ends with this method, so the print data must not hold on to its
    // address.
    printData_->SetRowPageBreakList(&collected);
    // A column break runs through the full height of the grid, so it is carried over only when
    // there is a single sheet and no other sheet's rows can be cut by it.
    if (sheets == 1) {
        DPrintData* only = list->GetWorksheet(0)->GetPrintData();
        if (only != nullptr) printData_->SetColumnPageBreakList(only->GetColumnPageBreakList());
    }
    return SS_OK;
}

void DWorkbook::DumpData(std::ofstream& out, long depth, char* indent) {
    out << indent << "<<********** WorkBook Data ***********>>\n";
    ssmodel_detail::IndentScope scope(indent, depth);
    const long nested = scope.Depth();

    out << indent << "Protection : ";
    if (protection_ == PROTECTED) {
        out << "PROTECTED";
    } else if (protection_ == NOTPROTECTED) {
        out << "NOTPROTECTED";
    } else {
        ssmodel_detail::WriteIllegalValue(out, "protection");
    }
    out << "\n";
    out << indent << "Traverse Direction : ";
    if (traverseDirection_ == TRAVERSE_ACROSS) {
        out << "Traverse Across";
    } else if (traverseDirection_ == TRAVERSE_DOWN) {
        out << "Traverse Down";
    } else {
        ssmodel_detail::WriteIllegalValue(out, "traverseDiretion");
    }
    out << "\n";

    // Each settings member's dump, or its banner and a notice when it does not exist.
    auto dumpOrNotice = [&](auto& member, const char* banner, const char* notice) {
        // Testing the members directly keeps a dump from creating the objects it reports on.
        if (member) {
            member->DumpData(out, nested, indent);
        } else {
            // The indent is written twice because banner and notice are separate lines.
            out << "\n" << indent << banner << indent << notice;
        }
    };
    // The worksheets are not part of this dump; DWorksheetList has its own.
    dumpOrNotice(docInfo_, "<<********** DocInfo Data **********>>\n", "\tDocInfo Object is Undefined\n");
    dumpOrNotice(printData_, "<<********** PrintInfo Data **********>>\n", "\tPrintInfo Object is Undefined\n");
    dumpOrNotice(viewInfo_, "<<********** ViewInfo Data ***********>>\n", "\tViewInfo Object is Undefined\n");
    dumpOrNotice(defaults_, "<<********** Defaults Data **********>>\n", "\tDefaults Object is Undefined\n");
    dumpOrNotice(rangeList_, "<<********** RangeList Data **********>>\n", "\tRangeList Object is Undefined\n");
    dumpOrNotice(styleMgr_, "<<********** StyleManager Data **********>>\n",
                 "\tStyleManager Object is Undefined\n");

    EndLine(out);
    EndLine(out);
    out << indent << "** The Color Palette **";
    EndLine(out);
    colorPalette_.DumpData(out, nested, indent);
}
