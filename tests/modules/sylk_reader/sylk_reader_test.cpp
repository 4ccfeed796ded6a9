// The SYLK reader: small texts assembled here for each kind of record, damaged texts, and files
// that Gnumeric writes, converted by ssconv and checked against LibreOffice's reading of them.
#include "ModuleTestSupport.h"
#include "sylk_reader/SylkReader.h"
#include "xlsx_writer/LibreOffice.h"

#include "format/DBorder.h"
#include "format/DBorderLine.h"
#include "format/DStyle.h"
#include "format/DStyleMgr.h"
#include "format/DTextAttr.h"
#include "numfmt/DNumFmt.h"
#include "registry/Reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using ssmodtest::CollectingSink;

struct Read {
    DWorkbook workbook;
    CollectingSink sink;
    ssmod::ReadResult result;
    explicit Read(const std::string& text) {
        ssmod::ReadOptions options;
        options.name = "test.slk";
        result = ssmod::ReadSylk(text, options, workbook, sink);
    }
};

// Every kind of cell value, formulas with their cached values, a shared formula, a name.
TEST(SylkReader, ValuesFormulasAndNames) {
    Read r("ID;PTEST;N;E\r\n"
           "NN;NTotal;ER1C1:R2C1\r\n"
           "C;Y1;X1;K5\r\n"
           "C;X2;K\"a;;b\"\r\n"
           "C;X3;K15;ERC[-2]*3\r\n"
           "C;Y2;X1;K7.25\r\n"
           "C;X2;KTRUE\r\n"
           "C;X3;K21.75;S;R1;C3\r\n"
           "C;Y3;X1;K12.25;ESUM(Total)\r\n"
           "C;X2;K#DIV/0!;ER1C1/0\r\n"
           "C;X3;K\"\"\r\n"
           "E\r\n");
    ASSERT_EQ(r.result.error, ssmod::ReadError::NONE) << r.result.message;
    ssmod::WorkbookFormulaContext ctx(r.workbook);
    EXPECT_EQ(r.sink.Number("Sheet1!A1"), 5);
    EXPECT_EQ(r.sink.Label("Sheet1!B1"), "a;b");
    EXPECT_EQ(r.sink.Rendered("Sheet1!C1", ctx), "A1*3");
    EXPECT_EQ(r.sink.Number("Sheet1!A2"), 7.25);
    EXPECT_TRUE(r.sink.Logical("Sheet1!B2"));
    // The shared formula is the first one, moved with its relative reference.
    EXPECT_EQ(r.sink.Rendered("Sheet1!C2", ctx), "A2*3");
    EXPECT_EQ(r.sink.Rendered("Sheet1!A3", ctx), "SUM(Total)");
    EXPECT_EQ(r.sink.Rendered("Sheet1!B3", ctx), "$A$1/0");
    ASSERT_NE(r.sink.Formula("Sheet1!C1"), nullptr);
    EXPECT_EQ(r.sink.Formula("Sheet1!C1")->GetFloatValue(), 15);
    EXPECT_EQ(r.result.invalidFormulas, 0);
    // Cells reach the sink in row order.
    for (size_t i = 1; i < r.sink.places.size(); ++i) {
        const auto& a = r.sink.places[i - 1];
        const auto& b = r.sink.places[i];
        EXPECT_TRUE(a.row < b.row || (a.row == b.row && a.col < b.col));
    }
}

// Pictures, fonts and style letters become styles; widths and the 1904 date system are read.
TEST(SylkReader, FormatsWidthsAndDates) {
    Read r("ID;PTEST;N;E\n"
           "P;PGeneral\n"
           "P;P0.00\n"
           "P;Pyyyy\\-mm\\-dd\n"
           "P;FArial;M200\n"
           "P;FArial;M240;SB\n"
           "O;L;V4\n"
           "F;W1 2 20\n"
           "F;P1;FF2R;SDTM1;Y1;X1\n"
           "F;P2;FG0G;Y2;X1\n"
           "F;SIB;Y3;X1\n"
           "C;Y1;X1;K3.14159\n"
           "C;Y2;X1;K0\n"
           "C;Y3;X1;K\"boxed\"\n"
           "E\n");
    ASSERT_EQ(r.result.error, ssmod::ReadError::NONE) << r.result.message;
    DStyleMgr* mgr = r.workbook.GetStyleMgr();
    long s1 = r.sink.Style("Sheet1!A1");
    ASSERT_GE(s1, 0);
    DNumFmt* fmt = mgr->GetNumFmtByStyleID(s1);
    ASSERT_NE(fmt, nullptr);
    DTextAttr* text = mgr->GetTextAttrByStyleID(s1);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->IsBold());
    DBorder* border = mgr->GetBorderByStyleID(s1);
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->GetTopBorder()->GetBorder(), DBorderLine::THIN_SINGLE);
    // 1904 dates: serial 0 is 1904-01-01, which the model counts from 1899-12-30.
    EXPECT_EQ(r.sink.Number("Sheet1!A2"), 1462);
    DNumFmt* date = mgr->GetNumFmtByStyleID(r.sink.Style("Sheet1!A2"));
    ASSERT_NE(date, nullptr);
    EXPECT_TRUE(date->IsDateFormat());
    EXPECT_EQ(r.sink.Number("Sheet1!A1"), 3.14159);  // not a date: left as it is
    DBorder* box = mgr->GetBorderByStyleID(r.sink.Style("Sheet1!A3"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetBottomBorder()->GetBorder(), DBorderLine::THIN_SINGLE);
    EXPECT_EQ(r.sink.columns["0:0"], (20 * 7 + 5) * 15);
    EXPECT_EQ(r.sink.columns["0:1"], (20 * 7 + 5) * 15);
}

// Text in the Windows ANSI set (older programs) is converted, not mangled.
TEST(SylkReader, WindowsAnsiText) {
    Read r("ID;PTEST\nC;Y1;X1;K\"caf\xE9\"\nE\n");
    ASSERT_EQ(r.result.error, ssmod::ReadError::NONE) << r.result.message;
    EXPECT_EQ(r.sink.Label("Sheet1!A1"), "caf\xC3\xA9");
}

struct BadCase {
    const char* name;
    const char* text;
    const char* message;
};

TEST(SylkReader, DamagedTextIsRefusedWithItsReason) {
    const BadCase cases[] = {
        {"no ID record", "C;Y1;X1;K1\nE\n", "does not start with an ID record"},
        {"truncated", "ID;PTEST\nC;Y1;X1;K1\nC;Y2;X1;K2\n", "without its closing E record"},
        {"string cut short", "ID;PTEST\nC;Y1;X1;K\"abc\nE\n", "cut short"},
        {"column zero", "ID;PTEST\nC;Y1;X0;K1\nE\n", "column X0 is outside the sheet"},
        {"absurd column", "ID;PTEST\nC;Y1;X99999999999;K1\nE\n", "outside the sheet"},
        {"absurd row", "ID;PTEST\nC;Y2000000;X1;K1\nE\n", "row Y2000000 is outside the sheet"},
        {"absurd format place", "ID;PTEST\nF;P0;Y-4;X1\nE\n", "outside the sheet"},
        {"absurd widths", "ID;PTEST\nF;W1 99999999 10\nE\n", "bad column widths"},
        {"shared formula without its cell", "ID;PTEST\nC;Y1;X1;S\nE\n", "without its cell"},
        {"empty", "", "does not start with an ID record"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Read r(c.text);
        EXPECT_EQ(r.result.error, ssmod::ReadError::DAMAGED);
        EXPECT_NE(r.result.message.find(c.message), std::string::npos) << r.result.message;
        EXPECT_TRUE(r.sink.cells.empty());
    }
}

TEST(SylkReader, RecognisedByContentAndRegistered) {
    EXPECT_EQ(ssmod::RecognizeSylk("ID;PWXL;N;E\r\n"), ssmod::Recognition::CERTAIN);
    EXPECT_EQ(ssmod::RecognizeSylk("IDX"), ssmod::Recognition::NO);
    EXPECT_EQ(ssmod::RecognizeSylk("a,b\n"), ssmod::Recognition::NO);
    const ssmod::ReaderModule* m = ssmod::ReaderRegistry::Builtin().Choose("ID;PTEST\nE\n", "book.txt");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, "sylk");
}

// ssconv on the SYLK files Gnumeric writes: LibreOffice, recomputing the xlsx ssconv makes of
// one, shows what it shows for the workbook the SYLK file was written from (LibreOffice's own
// SYLK import reads logical and error values as 0, so the workbook itself is the reference).
class SylkFromGnumeric : public ::testing::Test {
protected:
    void SetUp() override {
        if (!sstest::LibreOffice::Available()) GTEST_SKIP() << "LibreOffice is not installed";
        if (std::system("command -v ssconvert >/dev/null 2>&1") != 0) GTEST_SKIP() << "ssconvert is not installed";
    }
    int Ssconv(const std::string& args) {
        return WEXITSTATUS(std::system((std::string(SSMOD_SSCONV) + " --quiet " + args + " 2>/dev/null").c_str()));
    }
};

struct GnumericCase {
    const char* slk;     // the SYLK file Gnumeric wrote
    std::string source;  // the workbook it was written from, as LibreOffice reads it
    const char* sheet;   // its sheet that the SYLK file holds
};

TEST_F(SylkFromGnumeric, XlsxShowsWhatLibreOfficeShowsForTheSourceWorkbook) {
    const std::string dir = SSMOD_SYLK_FILES;
    const GnumericCase cases[] = {
        {"small", dir + "/small.xlsx", "First"},
        {"basic", std::string(SSMOD_CONVERTED) + "/basic.ods", "Data"},
    };
    for (const GnumericCase& c : cases) {
        SCOPED_TRACE(c.slk);
        std::string slk = dir + "/" + c.slk + ".slk";
        ASSERT_TRUE(ssmodtest::FileExists(slk)) << "the fixture did not write " << slk;
        sstest::TempDir tmp;
        ASSERT_EQ(Ssconv("'" + slk + "' '" + tmp.File("out.xlsx") + "'"), 0);
        sstest::LibreOffice office;
        auto expected = office.SheetsAsCsv(c.source);
        auto ours = office.SheetsAsCsv(tmp.File("out.xlsx"));
        ASSERT_EQ(expected.count(c.sheet), 1u);
        ASSERT_EQ(ours.size(), 1u);
        EXPECT_EQ(ours.begin()->second, expected[c.sheet]);
        EXPECT_FALSE(ours.begin()->second.empty());
    }
}

TEST_F(SylkFromGnumeric, DamagedFileEndsWithItsStatus) {
    std::string text = ssmodtest::ReadFile(std::string(SSMOD_SYLK_FILES) + "/basic.slk");
    ASSERT_GT(text.size(), 100u);
    sstest::TempDir tmp;
    ssmodtest::WriteFile(tmp.File("cut.slk"), text.substr(0, text.size() / 2));
    EXPECT_EQ(Ssconv("'" + tmp.File("cut.slk") + "' '" + tmp.File("out.csv") + "'"), 4);
    EXPECT_FALSE(ssmodtest::FileExists(tmp.File("out.csv")));
}

}  // namespace
