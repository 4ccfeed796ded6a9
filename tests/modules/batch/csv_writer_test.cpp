// The csv writer fed directly: cells in row order are streamed, cells that come after a later
// one (a format that hands formulas over last) are merged in at commit, a style that the style
// manager learns only after its cells still makes them dates, and a failed conversion leaves
// no file behind.
#include "ModuleTestSupport.h"

#include "SSStatus.h"

#include "format/DStyle.h"
#include "format/DStyleMgr.h"
#include "numfmt/DNumFmt.h"
#include "text_writer/Writers.h"

#include <gtest/gtest.h>

using ssmodtest::ReadFile;
using ssmodtest::TempDir;

namespace {

class CsvWriterTest : public ::testing::Test {
protected:
    DWorksheet* Sheet(const char* name, long rows, long cols) {
        DWorksheet* ws = workbook.GetWorksheetList()->NewWorksheet();
        DString n = ssmod::Utf8ToDString(name);
        ws->SetName(&n);
        ws->SetMaxRow(rows);
        ws->SetMaxCol(cols);
        return ws;
    }
    void Number(ssconv::CsvWriter& w, long sheet, long row, long col, double v, long style = -1) {
        DValueCell c;
        DCoord at;
        at.SetSheet(sheet);
        at.SetRow(row);
        at.SetColumn(col);
        c.SetCellLocation(&at);
        if (style >= 0) c.SetStyle(style);
        c.SetValue(v);
        ASSERT_FALSE(SSIsError(w.Cell(c, nullptr)));
    }
    void Label(ssconv::CsvWriter& w, long sheet, long row, long col, const char* text) {
        DLabelCell c;
        DCoord at;
        at.SetSheet(sheet);
        at.SetRow(row);
        at.SetColumn(col);
        c.SetCellLocation(&at);
        DString s = ssmod::Utf8ToDString(text);
        c.SetLabel(&s);
        ASSERT_FALSE(SSIsError(w.Cell(c, nullptr)));
    }
    std::string Commit(ssconv::CsvWriter& w) {
        std::string why;
        bool refused = false;
        EXPECT_TRUE(w.Commit(why, refused)) << why;
        return ReadFile(Out());
    }
    std::string Out() const { return dir.path + "/out.csv"; }
    DWorkbook workbook;
    ssmod::WriteOptions options;
    TempDir dir;
};

TEST_F(CsvWriterTest, LateCellsAreMergedIntoTheRowsWrittenBefore) {
    Sheet("S", 4, 3);
    ssconv::CsvWriter w(workbook, options);
    std::string why;
    ASSERT_TRUE(w.Open(Out(), why)) << why;
    Label(w, 0, 0, 0, "a");
    Label(w, 0, 1, 0, "b");
    Label(w, 0, 2, 2, "c");
    // Formula results handed over after the rest: into rows already written, and beyond.
    Number(w, 0, 0, 1, 1.5);
    Number(w, 0, 1, 2, 2);
    Number(w, 0, 0, 0, 99);  // a place written already keeps the cell that came first
    Number(w, 0, 3, 1, 4);
    EXPECT_EQ(Commit(w), "a,1.5,\r\nb,,2\r\n,,c\r\n,4,\r\n");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.csv"});
}

TEST_F(CsvWriterTest, FlattenedSheetsTakeTheirFinalHeights) {
    DWorksheet* first = Sheet("One", 1, 2);
    Sheet("Two", 1, 2);
    options.oneSheet = true;
    ssconv::CsvWriter w(workbook, options);
    std::string why;
    ASSERT_TRUE(w.Open(Out(), why)) << why;
    Label(w, 0, 0, 0, "x");
    Label(w, 1, 0, 0, "y");
    // A late cell of the first sheet, one row lower than the sheet claimed when the second
    // began: the second sheet still starts four rows after the first's last.
    Label(w, 0, 1, 1, "z");
    first->SetMaxRow(2);
    EXPECT_EQ(Commit(w), "x,\r\n,z\r\n,\r\n,\r\n,\r\n,\r\ny,\r\n");
}

TEST_F(CsvWriterTest, StylesLearnedAfterTheirCellsStillGiveDates) {
    Sheet("S", 1, 2);
    ssconv::CsvWriter w(workbook, options);
    std::string why;
    ASSERT_TRUE(w.Open(Out(), why)) << why;
    Number(w, 0, 0, 0, 45352, 7);
    Number(w, 0, 0, 1, 45352.5);
    DStyleMgr* mgr = workbook.GetStyleMgr();
    DNumFmt fmt;
    fmt.SetNumberFormat("yyyy-mm-dd");
    fmt.AddID(3);
    ASSERT_NE(mgr->AddNumFmt(&fmt), nullptr);
    DStyle style;
    style.SetNumFmt(mgr->GetNumFmtIndexByID(3));
    style.AddID(7);
    ASSERT_NE(mgr->AddStyle(&style), nullptr);
    EXPECT_EQ(Commit(w), "2024-03-01,45352.5\r\n");
}

TEST_F(CsvWriterTest, NothingIsLeftWithoutACommit) {
    Sheet("One", 2, 1);
    Sheet("Two", 2, 1);
    {
        ssconv::CsvWriter w(workbook, options);
        std::string why;
        ASSERT_TRUE(w.Open(Out(), why)) << why;
        Label(w, 0, 0, 0, "x");
        Label(w, 1, 1, 0, "y");
    }
    EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
