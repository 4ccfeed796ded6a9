// The spreadsheet reader on files LibreOffice wrote from the flat-ODS sources in data/, on a
// hand-written SpreadsheetML file, and on csv text.
#include "ModuleTestSupport.h"

#include "SSStatus.h"
#include "format/DBorder.h"
#include "format/DBorderLine.h"
#include "format/DCellAttr.h"
#include "format/DColor.h"
#include "format/DFormatRunList.h"
#include "format/DStyleMgr.h"
#include "format/DTextAttr.h"
#include "formula/DFormulaCell.h"
#include "formula/DFormulaStream.h"
#include "formula/DLocationToken.h"
#include "formula/DToken.h"
#include "formula/FormulaContext.h"
#include "formula/FormulaRenderer.h"
#include "formula/TextUtf8.h"
#include "foundation/DTwip.h"
#include "model/DCoord.h"
#include "model/DIntCell.h"
#include "model/DLabelCell.h"
#include "model/DRange.h"
#include "model/DRangeList.h"
#include "model/DSSDimension.h"
#include "model/DValueCell.h"
#include "model/DWorkbook.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"
#include "numfmt/DNumFmt.h"
#include "package/Input.h"
#include "registry/Reader.h"
#include "settings/DDocInfo.h"
#include "settings/DSplitInfo.h"
#include "settings/DViewInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using namespace ssmod;
using namespace ssmodtest;

namespace {

// Reads a file with the reader the registry chooses for it, as ssconv does.
ReadResult ReadSpreadsheet(const std::string& path, const ReadOptions&, DWorkbook& workbook, CellSink& sink) {
    ReadResult r;
    sspkg::InputFile input;
    std::string why;
    if (!input.Open(path, why)) {
        r.error = ReadError::UNREADABLE;
        r.message = why;
        return r;
    }
    const ReaderModule* reader = ReaderRegistry::Builtin().Choose(input.View(), path);
    if (reader == nullptr) {
        r.error = ReadError::UNKNOWN_FORMAT;
        r.message = "no reader for " + path;
        return r;
    }
    ReadOptions options;
    options.name = path;
    return reader->read(input.View(), options, workbook, sink);
}

// What each format carries through LibreOffice's writer and our readers.
struct FormatCase {
    const char* file;
    bool formulas;         // formula text is read
    bool bold;             // the bold font of A1 arrives
    long border;           // the line kind of B1's bottom border
    bool percent;          // D1 and its percent format arrive
    bool merged;           // merged cells are reported
    bool textResults;      // formulas' text results arrive
    bool names;            // the file carries the named range (LibreOffice's SpreadsheetML has none)
};

const FormatCase kFormats[] = {
    {"basic.xlsx", true, true, DBorderLine::THIN_DASH, true, true, true, true},
    {"basic.ods", true, true, DBorderLine::THIN_DASH, true, true, true, true},
    // LibreOffice's SpreadsheetML leaves out A1's bold font and the named range.
    {"basic.xml", true, false, DBorderLine::THIN_SINGLE, true, true, true, false},
};

class LibreOfficeFileTest : public ::testing::TestWithParam<FormatCase> {
protected:
    void SetUp() override {
        if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed (scripts/deps.sh modules installs it)";
        std::string path = std::string(SSMOD_CONVERTED) + "/" + GetParam().file;
        ASSERT_TRUE(FileExists(path)) << path << " was not written by LibreOffice";
        result = ReadSpreadsheet(path, ReadOptions(), workbook, sink);
        ASSERT_EQ(result.error, ReadError::NONE) << result.message;
    }
    DWorkbook workbook;
    CollectingSink sink;
    ReadResult result;
};

TEST_P(LibreOfficeFileTest, SheetsValuesAndExtents) {
    DWorksheetList* list = workbook.GetWorksheetList();
    ASSERT_EQ(list->GetNumOfWorksheets(), 2);
    EXPECT_EQ(DStringToUtf8(*list->GetWorksheet(0)->GetName()), "Data");
    EXPECT_EQ(DStringToUtf8(*list->GetWorksheet(1)->GetName()), "Other");
    EXPECT_EQ(list->GetWorksheet(0)->GetMaxRow(), 4);
    EXPECT_EQ(list->GetWorksheet(0)->GetMaxCol(), 5);
    EXPECT_EQ(list->GetWorksheet(1)->GetMaxRow(), 1);

    EXPECT_EQ(sink.Label("Data!A1"), "Name");
    EXPECT_EQ(sink.Number("Data!B1"), 42.0);
    EXPECT_EQ(sink.Number("Data!C1"), -1.5);
    EXPECT_EQ(sink.Label("Data!A4"), "Merged, \"quoted\"");
    EXPECT_EQ(sink.Number("Other!A1"), 7.0);
    EXPECT_EQ(sink.Label("Other!B1"), "Gr\xC3\xBC\xC3\x9F" "e");
    if (GetParam().percent) {
        EXPECT_EQ(sink.Number("Data!D1"), 0.125);
    }
}

TEST_P(LibreOfficeFileTest, StylesResolveThroughTheStyleManager) {
    DStyleMgr* mgr = workbook.GetStyleMgr();
    DCellAttr* fill = mgr->GetCellAttrByStyleID(sink.Style("Data!C1"));
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(fill->GetBGColor(), nullptr);
    EXPECT_EQ(fill->GetBGColor()->GetStoredRGB(), 0xFFFF00UL);

    DBorder* border = mgr->GetBorderByStyleID(sink.Style("Data!B1"));
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->GetBottomBorder()->GetBorder(), GetParam().border);
    EXPECT_FALSE(border->GetTopBorder()->HasBorder());

    if (GetParam().bold) {
        DTextAttr* text = mgr->GetTextAttrByStyleID(sink.Style("Data!A1"));
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->IsBold());
        DTextAttr* plain = mgr->GetTextAttrByStyleID(sink.Style("Data!B1"));
        ASSERT_NE(plain, nullptr);
        EXPECT_FALSE(plain->IsBold());
    }
    if (GetParam().percent) {
        DNumFmt* fmt = mgr->GetNumFmtByStyleID(sink.Style("Data!D1"));
        ASSERT_NE(fmt, nullptr);
        EXPECT_EQ(fmt->GetNumberFormatA(), "0.00%");
    }
}

TEST_P(LibreOfficeFileTest, FormulasAsTokensAndText) {
    if (!GetParam().formulas) {
        // Without formula text the cells keep their results as values.
        EXPECT_EQ(sink.Number("Data!A2"), 85.0);
        return;
    }
    WorkbookFormulaContext ctx(workbook);
    struct Expect {
        const char* cell;
        long root;
        const char* text;
        double value;
    };
    const Expect formulas[] = {
        {"Data!A2", KPL_ADD, "B1*2+1", 85},
        {"Data!B2", KPL_SUM_FUNC, "SUM(B1:C1)", 40.5},
        {"Data!D2", KPL_SUB, "Other!$A$1-$B$1", -35},
        {"Data!E2", KPL_SUM_FUNC, "SUM(MyRange)", 81},
        {"Data!C3", KPL_POWER, "-B1^2", 1764},
    };
    for (const Expect& e : formulas) {
        SCOPED_TRACE(e.cell);
        if (!GetParam().names && std::string(e.text).find("MyRange") != std::string::npos) continue;
        DFormulaCell* f = sink.Formula(e.cell);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->GetFormula()->GetNumTokens(), 1);
        EXPECT_EQ(f->GetFormula()->GetLast()->GetType(), e.root);
        EXPECT_EQ(sink.Rendered(e.cell, ctx), e.text);
        EXPECT_EQ(f->GetFloatValue(), e.value);
    }
    DFormulaCell* c2 = sink.Formula("Data!C2");
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(sink.Rendered("Data!C2", ctx), "IF(B1>10,\"big\",\"small\")");
    if (GetParam().textResults) {
        EXPECT_TRUE(c2->IsValueSTR());
        EXPECT_EQ(DStringToUtf8(c2->GetStringValue()), "big");
    }
    EXPECT_EQ(result.invalidFormulas, GetParam().names ? 0 : 1);
}

TEST_P(LibreOfficeFileTest, NamedRangeColumnWidthsAndMerges) {
    if (GetParam().names) {
        DRange* range = workbook.GetRangeList()->GetRange(Utf8ToDString("MyRange"));
        ASSERT_NE(range, nullptr);
        DSSDimension* d = range->GetDimension();
        ASSERT_NE(d->GetStart(), nullptr);
        ASSERT_NE(d->GetEnd(), nullptr);
        EXPECT_EQ(d->GetStart()->GetSheet(), 0);
        EXPECT_EQ(d->GetStart()->GetColumn(), 1);
        EXPECT_EQ(d->GetStart()->GetRow(), 0);
        EXPECT_EQ(d->GetEnd()->GetColumn(), 2);
        EXPECT_EQ(d->GetEnd()->GetRow(), 1);
    }
    // 3 cm and 2 cm in the source. xlsx keeps widths in digits of the default font, read as
    // 7 pixels a digit; LibreOffice counts its digits wider, so its 3 cm read back about a
    // sixth narrower: allow 20 %.
    ASSERT_TRUE(sink.columns.count("0:0"));
    EXPECT_NEAR(sink.columns["0:0"], 1701, 1701 * 0.20);
    EXPECT_NEAR(sink.columns["0:1"], 1134, 1134 * 0.20);
    if (GetParam().merged) {
        ASSERT_EQ(sink.merges.size(), 1u);
        EXPECT_EQ(sink.merges[0], "0:A4:B4");
    }
}

// Rich text: the runs of "plain bold" give the positions of "bold" a bold text attribute.
TEST_P(LibreOfficeFileTest, RichTextBecomesFormatRuns) {
    EXPECT_EQ(sink.Label("Other!C1"), "plain bold");
    if (std::string(GetParam().file) != "basic.xlsx") return;  // the other importers drop the formatting
    ASSERT_TRUE(sink.runsByName.count("Other!C1"));
    DFormatRunList* runs = sink.runsByName["Other!C1"];
    DStyleMgr* mgr = workbook.GetStyleMgr();
    DTextAttr* bold = mgr->GetTextAttrByIndex(runs->GetValue(6, 9));
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->IsBold());
    DTextAttr* plain = mgr->GetTextAttrByIndex(runs->GetValue(0, 5));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->IsBold());
}

TEST_P(LibreOfficeFileTest, DocumentProperties) {
    if (std::string(GetParam().file) == "basic.xml") {
        // LibreOffice writes no properties into SpreadsheetML.
        return;
    }
    DDocInfo* info = workbook.GetDocInfo();
    EXPECT_EQ(DStringToUtf8(info->GetTitle()), "Reader test book");
    EXPECT_EQ(DStringToUtf8(info->GetSubject()), "Module tests");
    EXPECT_EQ(DStringToUtf8(info->GetAuthor()), "Test Author");
    EXPECT_EQ(DStringToUtf8(info->GetKeywords()), "");
}

INSTANTIATE_TEST_SUITE_P(Formats, LibreOfficeFileTest, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                             std::string n = info.param.file;
                             return n.substr(n.find('.') + 1);
                         });

// Equal cell formats collapse to one style; every reader ID still resolves.
TEST(ReaderStyleTest, EqualCellFormatsShareOneStyle) {
    if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed (scripts/deps.sh modules installs it)";
    DWorkbook workbook;
    CollectingSink sink;
    ReadResult r = ReadSpreadsheet(std::string(SSMOD_CONVERTED) + "/basic.xlsx", ReadOptions(), workbook, sink);
    ASSERT_EQ(r.error, ReadError::NONE) << r.message;
    DStyleMgr* mgr = workbook.GetStyleMgr();
    long plain = mgr->GetStyleIndexByID(0);
    ASSERT_GE(plain, 0);
    EXPECT_EQ(mgr->GetStyleIndexByID(sink.Style("Data!A4")), plain);  // a second default format
    EXPECT_NE(mgr->GetStyleIndexByID(sink.Style("Data!A1")), plain);
    EXPECT_EQ(r.activeSheet, 0);
}

class HandWrittenTest : public ::testing::Test {
protected:
    void SetUp() override {
        result = ReadSpreadsheet(std::string(SSMOD_TEST_DATA) + "/panes.xml", ReadOptions(), workbook, sink);
        ASSERT_EQ(result.error, ReadError::NONE) << result.message;
    }
    DWorkbook workbook;
    CollectingSink sink;
    ReadResult result;
};

TEST_F(HandWrittenTest, FrozenPanesAndActiveSheet) {
    DWorksheet* ws = workbook.GetWorksheetList()->GetWorksheet(0);
    ASSERT_NE(ws->GetViewInfo(), nullptr);
    DSplitInfo* split = ws->GetViewInfo()->GetSplitInfo();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->GetMode(), DSplitInfo::FREEZE);
    EXPECT_EQ(split->GetNumColFromLeft(), 1);
    EXPECT_EQ(split->GetNumRowsFromTop(), 1);
    ASSERT_NE(split->GetBottomRightPaneCoord(), nullptr);
    EXPECT_EQ(split->GetBottomRightPaneCoord()->GetRow(), 1);
    EXPECT_EQ(result.activeSheet, 0);
}

TEST_F(HandWrittenTest, DocumentPropertiesOfTheWorkbook) {
    DDocInfo* info = workbook.GetDocInfo();
    EXPECT_EQ(DStringToUtf8(info->GetTitle()), "Frozen panes");
    EXPECT_EQ(DStringToUtf8(info->GetAuthor()), "Hand & Written");
    EXPECT_EQ(DStringToUtf8(info->GetKeywords()), "panes, R1C1");
    EXPECT_EQ(DStringToUtf8(info->GetSubject()), "");
}

TEST_F(HandWrittenTest, R1C1FormulasNamesAndStyles) {
    WorkbookFormulaContext ctx(workbook);
    EXPECT_EQ(sink.Rendered("Frozen!C2", ctx), "B2*2");
    EXPECT_EQ(sink.Rendered("Frozen!C3", ctx), "SUM($B$2:$B$3)+C2");
    EXPECT_EQ(sink.Rendered("Frozen!C4", ctx), "SUM(Totals)");
    EXPECT_EQ(sink.Formula("Frozen!C3")->GetFloatValue(), 35.0);
    DRange* totals = workbook.GetRangeList()->GetRange(Utf8ToDString("Totals"));
    ASSERT_NE(totals, nullptr);
    ASSERT_NE(totals->GetDimension()->GetEnd(), nullptr);
    EXPECT_EQ(totals->GetDimension()->GetStart()->GetRow(), 1);
    EXPECT_EQ(totals->GetDimension()->GetEnd()->GetRow(), 2);
    DStyleMgr* mgr = workbook.GetStyleMgr();
    DTextAttr* bold = mgr->GetTextAttrByStyleID(sink.Style("Frozen!A1"));
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->IsBold());
    DBorder* line = mgr->GetBorderByStyleID(sink.Style("Frozen!B1"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetBottomBorder()->GetBorder(), DBorderLine::DOUBLE);
}

// A formula with a function the model has no token for keeps its cached result.
TEST_F(HandWrittenTest, UnknownFunctionKeepsTheCachedValue) {
    DFormulaCell* f = sink.Formula("Frozen!C5");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->GetFormula()->GetNumTokens(), 1);
    EXPECT_EQ(f->GetFormula()->GetLast()->GetType(), KPL_INVALID_FUNC);
    EXPECT_EQ(f->GetFloatValue(), 7.0);
    EXPECT_EQ(result.invalidFormulas, 1);
}

// Gnumeric files are gzip-compressed XML; the source is kept as plain text and packed here.
TEST(GnumericReaderTest, ValuesAndA1Formulas) {
    TempDir dir;
    std::string path = dir.path + "/small.gnumeric";
    ASSERT_EQ(std::system(("gzip -c '" + std::string(SSMOD_TEST_DATA) + "/small.gnumeric.xml' > '" + path + "'").c_str()), 0);
    DWorkbook workbook;
    CollectingSink sink;
    ReadResult r = ReadSpreadsheet(path, ReadOptions(), workbook, sink);
    ASSERT_EQ(r.error, ReadError::NONE) << r.message;
    EXPECT_EQ(sink.Number("First!A1"), 5.0);
    EXPECT_EQ(sink.Label("First!A2"), "text");
    WorkbookFormulaContext ctx(workbook);
    EXPECT_EQ(sink.Rendered("First!B1", ctx), "A1*3");
}

TEST(CsvReaderTest, GuessesNumbersLogicalValuesAndLabels) {
    TempDir dir;
    std::string path = dir.path + "/t.csv";
    WriteFile(path, "a,1,TRUE\r\n\"x,\"\"y\"\"\",2.5,\r\n");
    DWorkbook workbook;
    CollectingSink sink;
    ReadResult r = ReadSpreadsheet(path, ReadOptions(), workbook, sink);
    ASSERT_EQ(r.error, ReadError::NONE) << r.message;
    ASSERT_EQ(workbook.GetWorksheetList()->GetNumOfWorksheets(), 1);
    std::string sheet = DStringToUtf8(*workbook.GetWorksheetList()->GetWorksheet(0)->GetName()) + "!";
    EXPECT_EQ(sink.Label(sheet + "A1"), "a");
    EXPECT_EQ(sink.Number(sheet + "B1"), 1.0);
    EXPECT_TRUE(sink.Logical(sheet + "C1"));
    EXPECT_EQ(sink.Label(sheet + "A2"), "x,\"y\"");
    EXPECT_EQ(sink.Number(sheet + "B2"), 2.5);
}

// A sink that refuses a cell stops the read, and the reader reports the sink's status.
TEST(ReaderSinkTest, RefusalStopsTheRead) {
    struct Refusing : CollectingSink {
        long Cell(DCell& cell, const DFormatRunList* runs) override {
            if (cells.size() == 2) return SSR_VALUE_OUT_OF_RANGE_ERR;
            return CollectingSink::Cell(cell, runs);
        }
    } sink;
    DWorkbook workbook;
    ReadResult r = ReadSpreadsheet(std::string(SSMOD_TEST_DATA) + "/panes.xml", ReadOptions(), workbook, sink);
    EXPECT_EQ(r.error, ReadError::SINK);
    EXPECT_EQ(r.status, SSR_VALUE_OUT_OF_RANGE_ERR);
    EXPECT_EQ(sink.cells.size(), 2u);
}

}  // namespace
