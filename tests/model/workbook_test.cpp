// The workbook, its worksheet list and the flattening of several sheets into one.
#include "model/DCellLine.h"
#include "model/DWorkbook.h"

#include "SSStatus.h"
#include "settings/DMargins.h"
#include "settings/DPageBreakList.h"
#include "settings/DSplitInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestUtil.h"

namespace {

// Workbooks are made in an empty working directory, so the font database uses its built-in
// font and no font resource file of the machine changes what the tests see.
class WorkbookTest : public ::testing::Test {
protected:
    // The return value is built before `cwd` is destroyed, so the workbook's constructor runs
    // while the scoped directory is in force. Everything a test does with the book afterwards runs
    // outside that scope.
    std::unique_ptr<DWorkbook> NewWorkbook() {
        sstest::ScopedWorkingDir cwd(dir_.Path());
        return std::make_unique<DWorkbook>();
    }

    // A workbook with one sheet per entry, each with that many used rows (and 3 columns).
    std::unique_ptr<DWorkbook> WorkbookWithRows(const std::vector<long>& rows) {
        // Sheets are appended in vector order, so entry i becomes worksheet i. An entry of 0 still
        // gets 3 columns, so a test that needs a sheet with neither rows nor columns must also
        // call SetMaxCol(0).
        auto book = NewWorkbook();
        for (long r : rows) {
            DWorksheet* sheet = book->GetWorksheetList()->NewWorksheet();
            sheet->SetMaxRow(r);
            sheet->SetMaxCol(3);
        }
        return book;
    }

    // GoogleTest makes a new fixture object for each test, so no two tests share this directory.
    sstest::TempDir dir_;
};

TEST_F(WorkbookTest, NewWorkbookAndItsServices) {
    auto book = NewWorkbook();
    EXPECT_EQ(book->GetProtection(), DWorkbook::NOTPROTECTED);
    DWorksheetList* list = book->GetWorksheetList();
    // The list is compared by address, which proves that repeated calls give the same object and
    // that pointers taken from it early in a test stay meaningful.
    EXPECT_EQ(book->GetWorksheetList(), list);
    EXPECT_EQ(list->GetNumOfWorksheets(), 0);
    EXPECT_EQ(book->MaxRow(), 0);
    EXPECT_EQ(book->TotalRows(), 0);
    // Both sides are separate calls. Equal pointers show that the manager is made at most once and
    // then kept.
    EXPECT_EQ(book->GetStyleMgr(), book->GetStyleMgr());

    // The three databases come set up: last IDs 10, 5 and 9, defaults 0, 0 and 4, every
    // kind supported, and a second set-up is refused.
    struct DBCase {
        DRelationalDB* db;
        long last;
        long defaultID;
    } cases[] = {
        {book->GetBorderLineRLDB(), 10, 0},
        {book->GetUnderlineRLDB(), 5, 0},
        {book->GetAlignmentRLDB(), 9, 4},
    };
    // The upper bound is pinned from both sides: the last ID has a relation and the next one has
    // none. For border lines, that means 10 is found and 11 gives null.
    for (const DBCase& c : cases) {
        EXPECT_EQ(c.db->GetDefault(), c.defaultID);
        EXPECT_NE(c.db->GetRelation(c.last), nullptr);
        EXPECT_EQ(c.db->GetRelation(c.last + 1), nullptr);
        // While every kind is supported no fallback takes place, so each ID from 0 to the last
        // must map to itself.
        for (long id = 0; id <= c.last; ++id) EXPECT_EQ(c.db->GetRelatedID(id), id);
        EXPECT_EQ(c.db->SetLastID(3), SSR_ALREADY_SET);
    }
}

// Each case declares what a writer can produce and asks which ID stands in for the wanted one. A
// supported ID is returned as it is, otherwise related kinds are tried, and when none of them is
// supported the database's default comes back, even if it was not declared itself.
TEST_F(WorkbookTest, NewWorkbookDatabasesFallBackToWhatAWriterSupports) {
    auto book = NewWorkbook();
    const struct {
        const char* what;
        DRelationalDB* db;
        std::vector<long> supported;
        long id;
        long expected;
    } cases[] = {
        {"a supported line kind", book->GetBorderLineRLDB(), {1, 10}, 10, 10},
        {"double falls back to thick, then thin", book->GetBorderLineRLDB(), {1}, 10, 1},
        {"thick dash falls back through thin dash and dot", book->GetBorderLineRLDB(), {1}, 7, 1},
        {"thick dot dash to thin dot dash", book->GetBorderLineRLDB(), {1, 4}, 8, 4},
        {"double to its cousin extra thick", book->GetBorderLineRLDB(), {1, 9}, 10, 9},
        {"no supported line: the default", book->GetBorderLineRLDB(), {5}, 2, 0},
        {"wide underline to double", book->GetUnderlineRLDB(), {1, 2}, 5, 2},
        {"double accounting to double, then single", book->GetUnderlineRLDB(), {1}, 4, 1},
        {"single accounting to single", book->GetUnderlineRLDB(), {1}, 3, 1},
        {"alignment 8 to its cousin bottom", book->GetAlignmentRLDB(), {4, 9}, 8, 9},
        {"right without relative: the default general", book->GetAlignmentRLDB(), {4, 9}, 2, 4},
    };
    for (const auto& c : cases) {
        // The cases share three databases, and a new database supports every kind, so the set must
        // be emptied first. Without this, line kind 10 from the first case would still be
        // supported in the second, which would return 10 instead of 1.
        c.db->ClearSupported();
        for (long id : c.supported) c.db->WriterSupported(id);
        // The case's description is streamed into the failure message, because the line number is
        // the same for all cases.
        EXPECT_EQ(c.db->GetRelatedID(c.id), c.expected) << c.what;
    }
}

TEST_F(WorkbookTest, ExtentsOverSeveralSheets) {
    // The sheets have 10, 0 and 25 rows, so the largest is 25 and the sum 35. The sum counts used
    // rows only and leaves out the separator rows that flattening puts between sheets.
    auto book = WorkbookWithRows({10, 0, 25});
    // The widths are now 3, 7 and 3, giving a maximum of 7 and a total of 13. The widest sheet is
    // the one without rows, so column extents are counted even where the row count is 0.
    book->GetWorksheetList()->GetWorksheet(1)->SetMaxCol(7);
    EXPECT_EQ(book->MaxRow(), 25);
    EXPECT_EQ(book->TotalRows(), 35);
    EXPECT_EQ(book->MaxCol(), 7);
    EXPECT_EQ(book->TotalCols(), 13);
    // Three sheets were added one after another, and the current one is the last of them.
    EXPECT_EQ(book->GetWorksheetList()->GetCurrent(), book->GetWorksheetList()->GetWorksheet(2));
}

TEST_F(WorkbookTest, DeletingWorksheetsRenumbersTheRest) {
    auto book = WorkbookWithRows({1, 2});
    DWorksheetList* list = book->GetWorksheetList();
    DWorksheet* second = list->GetWorksheet(1);
    // Index 5 is past the end of a two-sheet list. The call must leave the list as it is.
    list->DeleteWorksheet(5);
    EXPECT_EQ(list->GetNumOfWorksheets(), 2);
    list->DeleteWorksheet(0);
    EXPECT_EQ(list->GetNumOfWorksheets(), 1);
    // The same object moves from index 1 to index 0, so a worksheet pointer survives the deletion
    // of another sheet while an index does not.
    EXPECT_EQ(list->GetWorksheet(0), second);
    EXPECT_EQ(list->GetWorksheet(1), nullptr);
}

// Three sheets with cell styles 1, 2 and 3 tell the candidates apart. The first has defaults but
// no extent, and the other two are both 5 x 5, so a result of 2 shows that empty sheets are passed
// over and that the earlier of two used sheets wins.
TEST_F(WorkbookTest, FillDefaultsTakesTheFirstSheetWithAnExtent) {
    auto book = NewWorkbook();
    DWorksheetList* list = book->GetWorksheetList();
    DDefaults emptyDefaults;
    emptyDefaults.SetCellStyle(1);
    DDefaults usedDefaults;
    usedDefaults.SetCellStyle(2);
    DDefaults lastDefaults;
    lastDefaults.SetCellStyle(3);
    list->NewWorksheet()->SetDefaults(&emptyDefaults);  // defaults, no extent
    DWorksheet* used = list->NewWorksheet();
    used->SetDefaults(&usedDefaults);
    used->SetMaxRow(5);
    used->SetMaxCol(5);
    DWorksheet* later = list->NewWorksheet();
    later->SetDefaults(&lastDefaults);
    later->SetMaxRow(5);
    later->SetMaxCol(5);
    DViewInfo view;
    list->GetWorksheet(0)->SetViewInfo(&view);  // only a sheet without extent has one

    EXPECT_EQ(book->FillWorkbookPrintViewDefaults(), SS_OK);
    EXPECT_EQ(book->GetDefaults()->GetCellStyle(), 2);
    // The workbook holds its own object, so later changes to the sheet's defaults do not reach it
    // through a shared pointer.
    EXPECT_NE(book->GetDefaults(), used->GetDefaults());
    // No sheet has print data, so the workbook still has none; the view info came from the
    // only sheet that has one, although its extent is empty.
    const std::string dump = sstest::DumpOf(*book);
    // The dump is used here instead of GetPrintData(), because that getter creates the object when
    // it is absent and would hide the very state being tested.
    EXPECT_NE(dump.find("PrintInfo Object is Undefined"), std::string::npos);
    EXPECT_EQ(dump.find("ViewInfo Object is Undefined"), std::string::npos);

    // A workbook that already has defaults keeps them: its own style 9 must survive although its
    // only sheet has an extent and offers style 2.
    auto own = WorkbookWithRows({5});
    DDefaults mine;
    mine.SetCellStyle(9);
    own->SetDefaults(&mine);
    own->GetWorksheetList()->GetWorksheet(0)->SetDefaults(&usedDefaults);
    own->FillWorkbookPrintViewDefaults();
    EXPECT_EQ(own->GetDefaults()->GetCellStyle(), 9);
}

TEST_F(WorkbookTest, FillDefaultsFallsBackToTheLastSheetWithDefaults) {
    auto book = WorkbookWithRows({0, 0});
    for (long i = 0; i < 2; ++i) {
        DWorksheet* sheet = book->GetWorksheetList()->GetWorksheet(i);
        // The helper gave the sheet 3 columns. Clearing them leaves both sheets with no rows and
        // no columns, so neither qualifies by extent.
        sheet->SetMaxCol(0);
        DDefaults d;
        d.SetCellStyle(10 + i);
        sheet->SetDefaults(&d);
    }
    book->FillWorkbookPrintViewDefaults();
    // The sheets carry styles 10 and 11. With no used sheet to prefer, the last one that has
    // defaults decides, hence 11.
    EXPECT_EQ(book->GetDefaults()->GetCellStyle(), 11);
}

TEST_F(WorkbookTest, FillDefaultsCopiesOnlyTheChosenSheetsSettings) {
    // Sheet 0 (no extent) has a split view and margins; sheet 1 (5 x 5) has neither. The
    // workbook takes sheet 1's settings alone, nothing of sheet 0's.
    auto book = WorkbookWithRows({0, 5});
    DWorksheet* first = book->GetWorksheetList()->GetWorksheet(0);
    DWorksheet* second = book->GetWorksheetList()->GetWorksheet(1);
    second->SetMaxCol(5);
    DSplitInfo split;
    split.SetNumRowsFromTop(2);
    DViewInfo splitView;
    splitView.SetZoom(75);
    // The split goes only into the view of the sheet that must not be chosen. If settings were
    // merged across sheets, it would show up in the workbook's view info below.
    splitView.SetSplitInfo(&split);
    first->SetViewInfo(&splitView);
    DViewInfo plainView;
    plainView.SetZoom(150);
    second->SetViewInfo(&plainView);
    DMargins margins;
    DPrintData withMargins;
    withMargins.SetMargins(&margins);
    first->SetPrintData(&withMargins);
    DPrintData plainPrint;
    plainPrint.SetNumOfCopies(3);
    second->SetPrintData(&plainPrint);

    book->FillWorkbookPrintViewDefaults();
    EXPECT_EQ(book->GetViewInfo()->GetZoom(), 150);
    // Zoom 150 proves that sheet 1 was the source, and the null split proves that nothing of sheet
    // 0 was mixed in. The copy count and the margins check the same two things for print data.
    EXPECT_EQ(book->GetViewInfo()->GetSplitInfo(), nullptr);
    EXPECT_EQ(book->GetPrintData()->GetNumOfCopies(), 3);
    EXPECT_EQ(book->GetPrintData()->GetMargins(), nullptr);
}

TEST_F(WorkbookTest, NewWorksheetOwnsCopiesOfItsSettings) {
    auto book = WorkbookWithRows({0});
    DWorksheet* sheet = book->GetWorksheetList()->GetWorksheet(0);
    // A new sheet starts unprotected and of the ordinary worksheet type. Unlike the workbook's
    // getters, the sheet's getters for print data, view info and defaults return null until
    // something is set, so callers must check.
    EXPECT_EQ(sheet->GetProtection(), DWorksheet::NOTPROTECTED);
    EXPECT_EQ(sheet->GetType(), DWorksheet::WORKSHEET);
    EXPECT_EQ(sheet->GetPrintData(), nullptr);
    EXPECT_EQ(sheet->GetViewInfo(), nullptr);
    EXPECT_EQ(sheet->GetDefaults(), nullptr);

    DPrintData print;
    print.SetNumOfCopies(2);
    EXPECT_EQ(sheet->SetPrintData(&print), 0);
    DPrintData* owned = sheet->GetPrintData();
    ASSERT_NE(owned, nullptr);
    EXPECT_NE(owned, &print);
    // Changing the caller's object to 9 after the call must not reach the sheet, which still
    // reports 2.
    print.SetNumOfCopies(9);
    EXPECT_EQ(sheet->GetPrintData()->GetNumOfCopies(), 2);
    print.SetNumOfCopies(4);
    EXPECT_EQ(sheet->SetPrintData(&print), 0);  // the same object takes the new copy
    // A second set writes into the object the sheet already holds, so a pointer obtained earlier
    // stays valid and now reads 4.
    EXPECT_EQ(sheet->GetPrintData(), owned);
    EXPECT_EQ(owned->GetNumOfCopies(), 4);

    // A null argument is refused with an error code and changes nothing. It is no way to clear a
    // setting, and the getters still return null because nothing was stored.
    EXPECT_EQ(sheet->SetTabColor(nullptr), SSR_NULL_ARG_ERR);
    EXPECT_EQ(sheet->SetViewInfo(nullptr), SSR_NULL_ARG_ERR);
    EXPECT_EQ(sheet->SetDefaults(nullptr), SSR_NULL_ARG_ERR);
    EXPECT_EQ(sheet->GetViewInfo(), nullptr);
    EXPECT_EQ(sheet->GetDefaults(), nullptr);
}

TEST_F(WorkbookTest, WorksheetDumpWithAUnicodeNameAndItsSettings) {
    auto book = WorkbookWithRows({26});
    DWorksheet* sheet = book->GetWorksheetList()->GetWorksheet(0);
    sheet->SetMaxCol(12);
    sheet->SetType(DWorksheet::CHART);
    sheet->SetProtection(DWorksheet::PROTECTED);
    // The name is built from 16-bit units closed by a zero, which takes a different path through
    // the dump from the names made of plain char text in the other tests.
    const unsigned short wide[] = {'Q', '1', 0};
    DString name(wide);
    sheet->SetName(&name);
    DColor tab;
    tab.SetRGB(0xA0B0C0);
    sheet->SetTabColor(&tab);
    DViewInfo view;
    sheet->SetViewInfo(&view);
    DDefaults defaults;
    sheet->SetDefaults(&defaults);

    // The nested dumps are captured from the members themselves at depth 1, so this test fixes
    // their order and the sheet's own lines without repeating each member's format.
    auto nested = [](auto* member) {
        return sstest::CaptureDump(
            [&](std::ofstream& out, long depth, char* indent) { member->DumpData(out, depth, indent); }, 1);
    };
    // The name is dumped as a string below its label's line; the row and column counts
    // follow the hexadecimal name bytes and colour, in decimal.
    EXPECT_EQ(sstest::DumpOf(*sheet),
              "<<********** Worksheet **********>>\n"
              " Worksheet Name: \n" +
                  nested(sheet->GetName()) + " Tab Color: " + nested(sheet->GetTabColor()) +
                  " The Sheet is protected\n"
                  " **Print Data is UNDEFINED**\n" +
                  nested(sheet->GetViewInfo()) + nested(sheet->GetDefaults()) +
                  "\n"
                  "<<********** Maximum Row And Column ***********>>\n"
                  " Max Row: 26\n"
                  " Max Column: 12\n"
                  " Worksheet type: CHART\n"
                  "<<***************************>>\n\n");
}

TEST_F(WorkbookTest, WorksheetListDumpAtTopLevelAndNested) {
    auto book = WorkbookWithRows({2, 0});
    DWorksheetList* list = book->GetWorksheetList();
    DString first("First");
    list->GetWorksheet(0)->SetName(&first);
    // The list dumps its sheets one level deeper than itself: depth 1 when the list is at the top,
    // depth 2 when it is at depth 1. Only the top-level form has the starred heading and closing
    // line.
    auto sheetAt = [&](long i, long depth) { return sstest::DumpOf(*list->GetWorksheet(i), depth); };
    EXPECT_EQ(sstest::DumpOf(*list),
              "*** Worksheet List ***\n" + sheetAt(0, 1) + sheetAt(1, 1) + "*************\n\n");
    EXPECT_EQ(sstest::DumpOf(*list, 1), " Worksheet List:\n" + sheetAt(0, 2) + sheetAt(1, 2));
    // The prefix is 12 characters for " Worksheet:" with its newline plus 24 for the indented name
    // line, 36 in all. The count must change with either text.
    EXPECT_EQ(sheetAt(0, 1).substr(0, 36), " Worksheet:\n  Worksheet Name: First\n");
}

TEST_F(WorkbookTest, WorksheetListCopiesOwnTheirWorksheets) {
    auto book = WorkbookWithRows({4, 9});
    DWorksheetList* list = book->GetWorksheetList();
    DDefaults defaults;
    defaults.SetCellStyle(6);
    list->GetWorksheet(1)->SetDefaults(&defaults);

    // Copy construction and assignment are checked by the same loop, because both must give deep
    // copies.
    DWorksheetList copy(*list);
    DWorksheetList assigned;
    // The target starts with a sheet of its own, so a count of 2 after the assignment shows that
    // the old content is replaced. Appending would give 3.
    assigned.NewWorksheet();
    assigned = *list;
    for (DWorksheetList* c : {&copy, &assigned}) {
        ASSERT_EQ(c->GetNumOfWorksheets(), 2);
        for (long i = 0; i < 2; ++i) EXPECT_NE(c->GetWorksheet(i), list->GetWorksheet(i));
        EXPECT_EQ(c->GetWorksheet(0)->GetMaxRow(), 4);
        EXPECT_EQ(c->GetWorksheet(1)->GetMaxRow(), 9);
        ASSERT_NE(c->GetWorksheet(1)->GetDefaults(), nullptr);
        // Copying has to reach below the worksheets as well: the defaults inside each copied sheet
        // are a separate object.
        EXPECT_NE(c->GetWorksheet(1)->GetDefaults(), list->GetWorksheet(1)->GetDefaults());
    }
    // The source is changed only after both copies exist. The copies must keep style 6 and both
    // sheets, which would fail if they shared the source's defaults or its list.
    list->GetWorksheet(1)->GetDefaults()->SetCellStyle(8);
    list->DeleteWorksheet(0);
    EXPECT_EQ(copy.GetWorksheet(1)->GetDefaults()->GetCellStyle(), 6);
    EXPECT_EQ(assigned.GetNumOfWorksheets(), 2);
}

// The flattening tests below depend on this value. With sheets of 10, 5 and 8 rows, sheet 1 starts
// at row 10 + 4 = 14 and sheet 2 at 14 + 5 + 4 = 23.
TEST_F(WorkbookTest, SeparatorIsFourRows) { EXPECT_EQ(DWorkbook::NUM_ROWS_SHEET_SEPERATOR, 4); }

// A block on `sheet` from (0, top) to (2, bottom).
DSSDimension Block(long sheet, long top, long bottom) {
    DCoord start;
    start.SetSheet(sheet);
    start.SetColumn(0);
    start.SetRow(top);
    // The end starts as a copy of the start, so both corners are on the same sheet and only the
    // column and row need setting.
    DCoord end(start);
    end.SetColumn(2);
    end.SetRow(bottom);
    DSSDimension block;
    block.SetStart(&start);
    block.SetEnd(&end);
    return block;
}

TEST_F(WorkbookTest, NamedRangesMoveByTheirSheetOffset) {
    // The row offsets are 0, 14 and 23 for the three sheets. The block on sheet 2 therefore moves
    // from rows 0-3 to 23-26, while the block on sheet 0 keeps rows 1-4.
    auto book = WorkbookWithRows({10, 5, 8});
    DRange onSheet2;
    onSheet2.SetID(1);
    DSSDimension block2 = Block(2, 0, 3);
    onSheet2.SetDimension(&block2);
    DRange onSheet0;
    onSheet0.SetID(2);
    DSSDimension block0 = Block(0, 1, 4);
    onSheet0.SetDimension(&block0);
    DRange noSheet;
    noSheet.SetID(3);
    // Sheet -1 stands for a block that names no sheet. It has no offset to add, so its row 6 must
    // stay.
    DSSDimension blockNone = Block(-1, 6, 7);
    noSheet.SetDimension(&blockNone);
    book->GetRangeList()->AddRange(&onSheet2);
    book->GetRangeList()->AddRange(&onSheet0);
    book->GetRangeList()->AddRange(&noSheet);

    EXPECT_EQ(book->Convert3DTo2D(), SS_OK);
    // GetRange takes a position here, counted in the order of the AddRange calls, and not the ID:
    // position 0 is the range with ID 1.
    DSSDimension* moved = book->GetRangeList()->GetRange(0L)->GetDimension();
    EXPECT_EQ(moved->GetStart()->GetRow(), 23);
    EXPECT_EQ(moved->GetEnd()->GetRow(), 26);
    // Only rows are shifted. The sheet number and the columns are left as they were, so the sheet
    // a range came from can still be read afterwards.
    EXPECT_EQ(moved->GetStart()->GetSheet(), 2);
    EXPECT_EQ(moved->GetStart()->GetColumn(), 0);
    EXPECT_EQ(moved->GetEnd()->GetColumn(), 2);
    DSSDimension* kept = book->GetRangeList()->GetRange(1L)->GetDimension();
    EXPECT_EQ(kept->GetStart()->GetRow(), 1);
    EXPECT_EQ(kept->GetEnd()->GetRow(), 4);
    EXPECT_EQ(book->GetRangeList()->GetRange(2L)->GetDimension()->GetStart()->GetRow(), 6);

    DSSDimension beyond = Block(7, 1, 2);  // no such sheet: left alone
    book->ConvertSSDTo2D(&beyond);
    EXPECT_EQ(beyond.GetStart()->GetRow(), 1);
}

// A location token referring to (sheet, column 1, row) with the row absolute or relative.
DLocationToken Reference(long sheet, long row, bool relative) {
    DLocationCoord corner;
    corner.SetSheet(sheet);
    corner.SetColumn(1);
    corner.SetRow(row);
    // An absolute row holds a row number, while a relative one holds a distance from the cell that
    // contains the formula, which is why the same number converts differently.
    if (relative) corner.SetRowRelative();
    DLocationToken token;
    token.SetStartCoord(&corner);
    return token;
}

DCoord CellOn(long sheet) {
    DCoord cell;
    cell.SetSheet(sheet);
    cell.SetColumn(0);
    cell.SetRow(0);
    return cell;
}

// An absolute row gains the offset of the sheet it refers to. A relative row gains that offset
// minus the offset of the formula's own sheet, because both ends of the distance move. From sheet
// 2 back to sheet 0, -20 becomes -20 + 0 - 23 = -43; within sheet 1, 3 stays 3 + 14 - 14 = 3.
TEST_F(WorkbookTest, FormulaReferencesMoveByOffsetAndDistance) {
    auto book = WorkbookWithRows({10, 5, 8});
    const struct {
        long refSheet, row;
        bool relative;
        long cellSheet, expected;
    } cases[] = {
        {2, 3, false, 0, 26},    // absolute row on sheet 2 from sheet 0
        {2, 3, true, 0, 26},     // relative offset from sheet 0 to sheet 2
        {0, 3, false, 2, 3},     // absolute row on sheet 0 stays
        {0, -20, true, 2, -43},  // relative offset from sheet 2 back to sheet 0
        {0, 3, false, 0, 3},     // own sheet 0: nothing changes
        {0, 3, true, 0, 3},
        {1, 3, false, 1, 17},    // own sheet 1: absolute rows gain offset(1)
        {1, 3, true, 1, 3},      // and relative rows stay
        {-1, 3, false, 0, 3},    // no sheet: left alone
        {5, 3, false, 0, 3},     // no such sheet: left alone
    };
    for (const auto& c : cases) {
        // The trace prints the case's inputs with any failure, since every case runs through the
        // same two checks.
        SCOPED_TRACE(testing::Message() << c.refSheet << "/" << c.row << "/" << c.relative << "/" << c.cellSheet);
        // The token is converted in place, so each case needs a fresh one.
        DLocationToken token = Reference(c.refSheet, c.row, c.relative);
        EXPECT_EQ(book->ConvertLocationTo2D(token, CellOn(c.cellSheet)), SS_OK);
        EXPECT_EQ(token.GetStartCoord()->GetRow(), c.expected);
    }
    // A token with no start coordinate has nothing to move, and that counts as success.
    DLocationToken empty;
    EXPECT_EQ(book->ConvertLocationTo2D(empty, CellOn(0)), SS_OK);
}

// The row breaks of a print data object, in order.
std::vector<long> BreaksOf(DPageBreakList* list) {
    std::vector<long> breaks;
    // A missing list and an empty one both give an empty vector, so the comparisons need no null
    // check of their own.
    if (list == nullptr) return breaks;
    for (long i = 0; i < list->GetCount(); ++i) breaks.push_back(list->GetPageBreak(i));
    return breaks;
}

TEST_F(WorkbookTest, PageBreaksMergeWithSheetSeparators) {
    auto book = WorkbookWithRows({10, 5, 8});
    // Sheet 0 breaks at 5 and keeps it, as its offset is 0. Sheet 1 breaks at 2, which becomes 14
    // + 2 = 16. Sheet 2 gets no print data at all.
    const long sheetBreaks[] = {5, 2};
    for (long i = 0; i < 2; ++i) {
        DPageBreakList breaks;
        breaks.SetPageBreak(sheetBreaks[i]);
        DPrintData print;
        print.SetRowPageBreakList(&breaks);
        book->GetWorksheetList()->GetWorksheet(i)->SetPrintData(&print);
    }
    book->Convert3DTo2D();
    // Besides the moved breaks 5 and 16, a break is added at the first row of each later sheet, 14
    // and 23, even for the sheet without print data. The result is in ascending order.
    EXPECT_EQ(BreaksOf(book->GetPrintData()->GetRowPageBreakList()), (std::vector<long>{5, 14, 16, 23}));
}

TEST_F(WorkbookTest, SingleSheetKeepsItsBreaksAndTakesColumnBreaks) {
    auto book = WorkbookWithRows({10});
    DPageBreakList rows;
    rows.SetPageBreak(3);
    rows.SetPageBreak(7);
    DPageBreakList cols;
    cols.SetPageBreak(2);
    DPrintData print;
    print.SetRowPageBreakList(&rows);
    print.SetColumnPageBreakList(&cols);
    book->GetWorksheetList()->GetWorksheet(0)->SetPrintData(&print);
    book->Convert3DTo2D();
    // With one sheet there is no following sheet to separate, so no break is added and the offset
    // is 0.
    EXPECT_EQ(BreaksOf(book->GetPrintData()->GetRowPageBreakList()), (std::vector<long>{3, 7}));
    EXPECT_EQ(BreaksOf(book->GetPrintData()->GetColumnPageBreakList()), (std::vector<long>{2}));
}

TEST_F(WorkbookTest, WithoutPrintDataOrSheetsNoBreaksAppear) {
    auto book = WorkbookWithRows({10, 5});
    // Neither sheet has print data, and the call must still succeed.
    EXPECT_EQ(book->Move3DPageBreaksTo2D(), SS_OK);
    auto none = NewWorkbook();
    // The call is made for its side effect: it creates the workbook's print data, so the check
    // below covers a workbook that has the object but no sheets. No empty break list may be left
    // behind.
    none->GetPrintData();
    EXPECT_EQ(none->Move3DPageBreaksTo2D(), SS_OK);
    EXPECT_EQ(none->GetPrintData()->GetRowPageBreakList(), nullptr);
}

// None of the getters that create members on demand may be called before this dump, as each would
// turn its "Undefined" section into a real one. The palette is present in any case, so it is
// captured and compared.
TEST_F(WorkbookTest, DumpWithoutLazyMembers) {
    auto book = NewWorkbook();
    const std::string palette = sstest::CaptureDump(
        [&](std::ofstream& out, long depth, char* indent) { book->GetColorPalette()->DumpData(out, depth, indent); }, 1);
    EXPECT_EQ(sstest::DumpOf(*book),
              "<<********** WorkBook Data ***********>>\n"
              " Protection : NOTPROTECTED\n"
              " Traverse Direction : Traverse Across\n"
              "\n <<********** DocInfo Data **********>>\n \tDocInfo Object is Undefined\n"
              "\n <<********** PrintInfo Data **********>>\n \tPrintInfo Object is Undefined\n"
              "\n <<********** ViewInfo Data ***********>>\n \tViewInfo Object is Undefined\n"
              "\n <<********** Defaults Data **********>>\n \tDefaults Object is Undefined\n"
              "\n <<********** RangeList Data **********>>\n \tRangeList Object is Undefined\n"
              "\n <<********** StyleManager Data **********>>\n \tStyleManager Object is Undefined\n"
              "\n\n ** The Color Palette **\n" +
                  palette);
}

TEST_F(WorkbookTest, DumpWithLazyMembers) {
    auto book = NewWorkbook();
    book->SetProtection(DWorkbook::PROTECTED);
    // The value 7 is no known direction. The setter takes it, and the dump reports it as an error.
    book->SetTraverseDirection(7);
    DDefaults defaults;
    // A style ID of -1 is dumped as UNDEFINED, as the last check of this test shows.
    defaults.SetCellStyle(-1);
    book->SetDefaults(&defaults);
    book->GetDocInfo()->SetTitle(DString("Figures"));
    // These four results are dropped because the calls matter only for creating the members before
    // the dump.
    book->GetPrintData();
    book->GetViewInfo();
    book->GetRangeList();
    book->GetStyleMgr();
    // Each member dumps itself one level down, in a fixed order, between the workbook's lines.
    auto nested = [&](auto* member) {
        return sstest::CaptureDump(
            [&](std::ofstream& out, long depth, char* indent) { member->DumpData(out, depth, indent); }, 1);
    };
    const std::string expected = "<<********** WorkBook Data ***********>>\n"
                                 " Protection : PROTECTED\n"
                                 " Traverse Direction : !!!ERROR - traverseDiretion contains an illegal value!!!\n" +
                                 nested(book->GetDocInfo()) + nested(book->GetPrintData()) +
                                 nested(book->GetViewInfo()) + nested(book->GetDefaults()) +
                                 nested(book->GetRangeList()) + nested(book->GetStyleMgr()) +
                                 "\n\n ** The Color Palette **\n" + nested(book->GetColorPalette());
    EXPECT_EQ(sstest::DumpOf(*book), expected);
    // The defaults are also compared word for word, since the check above takes each member's own
    // output as given and would not notice a change in it.
    EXPECT_EQ(nested(book->GetDefaults()),
              "\n <<********** Defaults Data ***********>>\n"
              "  ColWidth : UNDEFINED\n"
              "  RowHeight : UNDEFINED\n"
              "  Default Cell Style ID : UNDEFINED\n"
              " <<************************************>>\n");
}

TEST_F(WorkbookTest, WorksheetDumpsAndCopies) {
    auto book = WorkbookWithRows({0});
    DWorksheet* sheet = book->GetWorksheetList()->GetWorksheet(0);
    // With both extents at 0 the dump ends in "EMPTY WORKSHEET" where a used sheet has its type
    // line.
    sheet->SetMaxCol(0);
    DString name("Plan");
    sheet->SetName(&name);
    EXPECT_EQ(sstest::DumpOf(*sheet),
              "<<********** Worksheet **********>>\n"
              " Worksheet Name: Plan\n"
              " Tab Color: Color : 0xffffffff  , Idx : UNDEFINED\n"
              " The Sheet is NOT protected\n"
              " **Print Data is UNDEFINED**\n"
              " **View Info is UNDEFINED**\n"
              " **Defaults are UNDEFINED**\n"
              "\n"
              "<<********** Maximum Row And Column ***********>>\n"
              " Max Row: 0\n"
              " Max Column: 0\n"
              " EMPTY WORKSHEET\n\n");
    sheet->SetMaxRow(3);
    sheet->SetMaxCol(2);
    // The value 5 matches no named type, so the dump shows the raw number after OTHER.
    sheet->SetType(5);
    const std::string nested = sstest::DumpOf(*sheet, 1);
    EXPECT_EQ(nested.substr(0, 13), " Worksheet:\n ");
    EXPECT_NE(nested.find("  Worksheet type: OTHER - 5\n"), std::string::npos);
    // The closing frame line belongs to the top-level form only, as the next check confirms on the
    // same sheet.
    EXPECT_EQ(nested.find("<<***************************>>"), std::string::npos);
    EXPECT_NE(sstest::DumpOf(*sheet).find("Worksheet type: OTHER - 5\n<<***************************>>\n\n"),
              std::string::npos);

    // A copy owns its own settings: changing the source afterwards leaves it alone.
    DDefaults defaults;
    defaults.SetCellStyle(3);
    sheet->SetDefaults(&defaults);
    DWorksheet copy(*sheet);
    ASSERT_NE(copy.GetDefaults(), nullptr);
    EXPECT_NE(copy.GetDefaults(), sheet->GetDefaults());
    sheet->GetDefaults()->SetCellStyle(8);
    EXPECT_EQ(copy.GetDefaults()->GetCellStyle(), 3);
    // The first check shows that the chart list stays the same object between calls, the second
    // that the copy does not share it with its source.
    EXPECT_EQ(copy.GetChartList(), copy.GetChartList());
    EXPECT_NE(copy.GetChartList(), sheet->GetChartList());
    EXPECT_EQ(sheet->SetName(nullptr), SSR_NULL_ARG_ERR);
    EXPECT_EQ(sheet->SetPrintData(nullptr), SSR_NULL_ARG_ERR);
}

TEST(Defaults, NegativeAndMissingSizesAreRefused) {
    DDefaults defaults;
    DTwip width(300);
    EXPECT_EQ(defaults.SetColWidth(&width), SS_OK);
    DTwip negative(-20);
    // A refused size leaves the earlier one in place, so the width is still 300 below. A missing
    // size gives the same error code as a negative one.
    EXPECT_EQ(defaults.SetColWidth(&negative), SSR_NEGATIVE_SIZE);
    EXPECT_EQ(defaults.SetRowHeight(nullptr), SSR_NEGATIVE_SIZE);
    EXPECT_EQ(defaults.GetColWidth()->GetTwips(), 300);
    DTwip zero(0);
    // Zero is the lowest size accepted, and it is stored as a real value.
    EXPECT_EQ(defaults.SetRowHeight(&zero), SS_OK);
    EXPECT_EQ(defaults.GetRowHeight()->GetTwips(), 0);
}

TEST(CellLine, FieldsFlagsAndDump) {
    DCellLine line;
    EXPECT_EQ(line.SetSize(nullptr), SSR_NULL_ARG_ERR);
    DTwip size(720);
    line.SetSize(&size);
    line.SetIndex(4);
    line.SetDefaultStyle(2);
    EXPECT_FALSE(line.IsHidden());
    // The flag starts cleared and has separate calls for setting and clearing, so both directions
    // are checked.
    line.SetHidden();
    EXPECT_TRUE(line.IsHidden());
    line.SetNotHidden();
    EXPECT_FALSE(line.IsHidden());
    EXPECT_EQ(sstest::DumpOf(line),
              "<<********** CellLine Data **********>>\n"
              "Index: 4\n"
              "Size: 720 twips\n"
              "Default Style ID:2\n"
              "<<***********************************>>\n\n");
    // When nested, the frame gives way to a plain heading and each line is indented by one space.
    EXPECT_EQ(sstest::DumpOf(line, 1),
              " CellLine Data:\n"
              " Index: 4\n"
              " Size: 720 twips\n"
              " Default Style ID:2\n");
}

}  // namespace
