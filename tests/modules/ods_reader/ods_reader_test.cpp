// The ods reader on files LibreOffice wrote from the flat-ODS sources in data/ (and on those
// sources themselves), and on small packages assembled here for each case it must read.
#include "ModuleTestSupport.h"
#include "OdsTestSupport.h"

#include "SSStatus.h"
#include "format/DBorder.h"
#include "format/DBorderLine.h"
#include "format/DCellAttr.h"
#include "format/DColor.h"
#include "format/DFont.h"
#include "format/DFormatList.h"
#include "format/DFormatRun.h"
#include "format/DStyle.h"
#include "format/DStyleMgr.h"
#include "format/DTextAttr.h"
#include "formula/DFormulaStream.h"
#include "formula/DStringToken.h"
#include "formula/DToken.h"
#include "formula/DTokenStream.h"
#include "model/DNote.h"
#include "model/DRange.h"
#include "model/DRangeList.h"
#include "numfmt/DNumFmt.h"
#include "ods_reader/OdsReader.h"
#include "registry/Reader.h"
#include "settings/DCaption.h"
#include "settings/DDocInfo.h"
#include "settings/DMargins.h"
#include "settings/DPageBreakList.h"
#include "settings/DPrintData.h"
#include "settings/DSplitInfo.h"
#include "settings/DViewInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace ssmod;
using namespace ssmodtest;
using namespace odstest;

namespace {

// Also keeps row descriptions and hidden columns.
class LineSink : public CollectingSink {
public:
    long Line(long sheet, bool isColumn, DCellLine& line) override {
        std::string key = std::to_string(sheet) + ":" + std::to_string(line.GetIndex());
        if (isColumn) {
            if (line.GetSize()->GetTwips() >= 0) columns[key] = line.GetSize()->GetTwips();
            if (line.IsHidden()) hiddenColumns.push_back(key);
        } else {
            rows[key] = line.GetSize()->GetTwips();
            if (line.IsHidden()) hiddenRows.push_back(key);
        }
        return 0;
    }
    std::map<std::string, long> rows;
    std::vector<std::string> hiddenColumns, hiddenRows;
};

// Counts cells without keeping them, for reads that hand over a million.
class CountingSink : public CellSink {
public:
    long Cell(DCell& cell, const DFormatRunList*) override {
        const DCoord* at = cell.GetCellLocation();
        inOrder = inOrder && (at->GetRow() > lastRow || (at->GetRow() == lastRow && at->GetColumn() > lastCol));
        lastRow = at->GetRow();
        lastCol = at->GetColumn();
        maxRow = std::max(maxRow, lastRow);
        maxCol = std::max(maxCol, lastCol);
        ++cells;
        return 0;
    }
    long Line(long, bool, DCellLine&) override {
        ++lines;
        return 0;
    }
    long cells = 0, lines = 0, lastRow = -1, lastCol = -1, maxRow = -1, maxCol = -1;
    bool inOrder = true;
};

std::string Cell(const std::string& attributes, const std::string& content = "") {
    return "<table:table-cell " + attributes + ">" + content + "</table:table-cell>";
}
std::string Row(const std::string& cells, const std::string& attributes = "") {
    return "<table:table-row" + (attributes.empty() ? "" : " " + attributes) + ">" + cells + "</table:table-row>";
}
std::string P(const std::string& text) { return "<text:p>" + text + "</text:p>"; }
std::string Float(double v) {
    std::string s = NumberText(v);
    return Cell("office:value-type=\"float\" office:value=\"" + s + "\"", P(s));
}
std::string Str(const std::string& text) { return Cell("office:value-type=\"string\"", P(text)); }

class OdsRead : public ::testing::Test {
protected:
    ReadResult Read(const std::string& bytes) {
        data = bytes;
        ReadOptions options;
        options.name = "test.ods";
        result = ReadOds(data, options, workbook, sink);
        return result;
    }
    ReadResult ReadParts(const Parts& p) { return Read(MakeOds(p)); }
    std::string Formula(const std::string& key) {
        WorkbookFormulaContext ctx(workbook);
        return sink.Rendered(key, ctx);
    }
    DStyleMgr* Mgr() { return workbook.GetStyleMgr(); }
    std::string NumFmt(const std::string& key) {
        DNumFmt* f = Mgr()->GetNumFmtByStyleID(sink.Style(key));
        return f == nullptr ? "<none>" : f->GetNumberFormatA();
    }
    std::string data;
    DWorkbook workbook;
    LineSink sink;
    ReadResult result;
};

// --- LibreOffice's own files --------------------------------------------------------------

class LibreOfficeOds : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::string file = GetParam();
        std::string path = file.size() > 5 && file.compare(file.size() - 5, 5, ".fods") == 0
                               ? std::string(SSMOD_TEST_DATA) + "/" + file
                               : std::string(SSMOD_CONVERTED) + "/" + file;
        if (file.compare(file.size() - 4, 4, ".ods") == 0) {
            if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed (scripts/deps.sh modules installs it)";
#ifndef SSMOD_CONVERTS_SOURCES
            GTEST_SKIP() << "this build has no fixture converting the sources (it needs ssconv)";
#endif
        }
        ASSERT_TRUE(FileExists(path)) << path << " was not written by LibreOffice";
        data = ReadFile(path);
        ReadOptions options;
        options.name = path;
        ASSERT_EQ(RecognizeOds(data), Recognition::CERTAIN);
        result = ReadOds(data, options, workbook, sink);
        ASSERT_EQ(result.error, ReadError::NONE) << result.message;
    }
    std::string NumFmtOf(const std::string& key) {
        DNumFmt* f = workbook.GetStyleMgr()->GetNumFmtByStyleID(sink.Style(key));
        return f == nullptr ? "<none>" : f->GetNumberFormatA();
    }
    std::string data;
    DWorkbook workbook;
    LineSink sink;
    ReadResult result;
};

TEST_P(LibreOfficeOds, SheetsValuesAndFormulas) {
    DWorksheetList* list = workbook.GetWorksheetList();
    ASSERT_EQ(list->GetNumOfWorksheets(), 2);
    EXPECT_EQ(DStringToUtf8(*list->GetWorksheet(0)->GetName()), "Data");
    EXPECT_EQ(DStringToUtf8(*list->GetWorksheet(1)->GetName()), "Other");
    EXPECT_EQ(list->GetWorksheet(0)->GetMaxRow(), 4);
    EXPECT_EQ(list->GetWorksheet(0)->GetMaxCol(), 5);
    EXPECT_EQ(sink.Label("Data!A1"), "Name");
    EXPECT_EQ(sink.Number("Data!B1"), 42.0);
    EXPECT_EQ(sink.Number("Data!C1"), -1.5);
    EXPECT_EQ(sink.Number("Data!D1"), 0.125);
    EXPECT_TRUE(sink.Logical("Data!E1"));
    EXPECT_EQ(sink.Label("Data!A4"), "Merged, \"quoted\"");
    EXPECT_EQ(sink.Number("Other!A1"), 7.0);
    EXPECT_EQ(sink.Label("Other!B1"), "Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(sink.Label("Other!C1"), "plain bold");
    ASSERT_NE(sink.runsByName["Other!C1"], nullptr);
    DFormatRunList* runs = sink.runsByName["Other!C1"];
    long attr = runs->GetValue(6, 9);
    ASSERT_GE(attr, 0);
    EXPECT_TRUE(workbook.GetStyleMgr()->GetTextAttrByIndex(attr)->IsBold());
    EXPECT_EQ(runs->GetValue(0, 5), -1);

    WorkbookFormulaContext ctx(workbook);
    EXPECT_EQ(sink.Rendered("Data!A2", ctx), "B1*2+1");
    EXPECT_EQ(sink.Rendered("Data!B2", ctx), "SUM(B1:C1)");
    EXPECT_EQ(sink.Rendered("Data!C2", ctx), "IF(B1>10,\"big\",\"small\")");
    EXPECT_EQ(sink.Rendered("Data!D2", ctx), "Other!$A$1-$B$1");
    EXPECT_EQ(sink.Rendered("Data!E2", ctx), "SUM(MyRange)");
    EXPECT_EQ(sink.Formula("Data!A2")->GetFloatValue(), 85.0);
    EXPECT_EQ(DStringToUtf8(sink.Formula("Data!C2")->GetStringValue()), "big");
    EXPECT_TRUE(sink.Formula("Data!E3")->IsValueBOOLEAN());
    EXPECT_EQ(result.invalidFormulas, 0);
    ASSERT_EQ(sink.merges.size(), 1u);
    EXPECT_EQ(sink.merges[0], "0:A4:B4");
    DRange* range = workbook.GetRangeList()->GetRange(Utf8ToDString("MyRange"));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->GetDimension()->GetStart()->GetColumn(), 1);
    EXPECT_EQ(range->GetDimension()->GetEnd()->GetRow(), 1);
}

TEST_P(LibreOfficeOds, StylesResolve) {
    DStyleMgr* mgr = workbook.GetStyleMgr();
    DTextAttr* bold = mgr->GetTextAttrByStyleID(sink.Style("Data!A1"));
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->IsBold());
    DCellAttr* fill = mgr->GetCellAttrByStyleID(sink.Style("Data!C1"));
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(fill->GetBGColor(), nullptr);
    EXPECT_EQ(fill->GetBGColor()->GetStoredRGB(), 0xFFFF00UL);
    DBorder* border = mgr->GetBorderByStyleID(sink.Style("Data!B1"));
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->GetBottomBorder()->GetBorder(), DBorderLine::THIN_DASH);
    DNumFmt* percent = mgr->GetNumFmtByStyleID(sink.Style("Data!D1"));
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(percent->GetNumberFormatA(), "0.00%");
}

INSTANTIATE_TEST_SUITE_P(Files, LibreOfficeOds, ::testing::Values("basic.fods", "basic.ods"));

// The writing side's round-trip source: named styles over the default, a double border, data
// styles for thousands and dates, formulas across sheets.
class LibreOfficeStyles : public LibreOfficeOds {};

TEST_P(LibreOfficeStyles, CellStylesAndDataStylesArrive) {
    DStyleMgr* mgr = workbook.GetStyleMgr();
    DTextAttr* head = mgr->GetTextAttrByStyleID(sink.Style("Sales!A1"));
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(head->IsBold());
    ASSERT_NE(head->GetColor(), nullptr);
    EXPECT_EQ(head->GetColor()->GetStoredRGB(), 0xFF0000UL);
    DBorder* border = mgr->GetBorderByStyleID(sink.Style("Sales!B1"));
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->GetBottomBorder()->GetBorder(), DBorderLine::DOUBLE);
    DCellAttr* fill = mgr->GetCellAttrByStyleID(sink.Style("Sales!C1"));
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(fill->GetBGColor(), nullptr);
    EXPECT_EQ(fill->GetBGColor()->GetStoredRGB(), 0xFFFF00UL);
    EXPECT_EQ(mgr->GetNumFmtByStyleID(sink.Style("Sales!B2"))->GetNumberFormatA(), "#,##0.00");
    EXPECT_EQ(mgr->GetNumFmtByStyleID(sink.Style("Sales!C2"))->GetNumberFormatA(), "yyyy-mm-dd");
    EXPECT_EQ(sink.Number("Sales!C2"), 45352.0);  // 2024-03-01
    WorkbookFormulaContext ctx(workbook);
    EXPECT_EQ(sink.Rendered("Summary!A1", ctx), "Sales!B4*2");
    EXPECT_EQ(sink.Rendered("Summary!B1", ctx), "COUNTA(Sales!A1:A4)");
    EXPECT_EQ(DStringToUtf8(sink.Formula("Sales!D4")->GetStringValue()), "high");
    EXPECT_EQ(result.invalidFormulas, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, LibreOfficeStyles, ::testing::Values("writer_roundtrip.fods", "writer_roundtrip.ods"));

// A source with each case the reader must read, and LibreOffice's own ods of it.
class LibreOfficeFeatures : public LibreOfficeOds {};

TEST_P(LibreOfficeFeatures, EachCaseArrivesCellByCell) {
    // A merge followed by more cells, and the covered cell's value.
    EXPECT_EQ(sink.Label("Features!A1"), "merged");
    EXPECT_EQ(sink.Number("Features!B1"), 5.0);
    EXPECT_EQ(sink.Number("Features!C1"), 3.0);
    EXPECT_EQ(sink.Label("Features!D1"), "after");
    ASSERT_FALSE(sink.merges.empty());
    EXPECT_EQ(sink.merges[0], "0:A1:B1");
    // A repeated row with repeated cells; the empty cells between are not handed over.
    for (const char* row : {"2", "3", "4"}) {
        EXPECT_EQ(sink.Number(std::string("Features!A") + row), 7.0) << row;
        EXPECT_EQ(sink.Label(std::string("Features!D") + row), "rep") << row;
        EXPECT_EQ(sink.Label(std::string("Features!E") + row), "rep") << row;
        EXPECT_EQ(sink.Find(std::string("Features!B") + row), nullptr) << row;
    }
    // Dates, durations and the other value types, with their data styles.
    EXPECT_EQ(sink.Number("Features!A5"), 45351.0);
    EXPECT_EQ(NumFmtOf("Features!A5"), "dd.mm.yyyy");
    EXPECT_NEAR(sink.Number("Features!B5"), 36.5 / 24, 1e-12);
    EXPECT_EQ(NumFmtOf("Features!B5"), "[h]:MM");
    EXPECT_NEAR(sink.Number("Features!C5"), 45352.75, 1e-9);
    EXPECT_EQ(sink.Number("Features!D5"), 1234.5);
    EXPECT_EQ(NumFmtOf("Features!D5"), "#,##0.00 [$\xE2\x82\xAC]");
    EXPECT_EQ(sink.Number("Features!E5"), 0.25);
    ASSERT_NE(sink.Find("Features!F5"), nullptr);
    EXPECT_EQ(sink.Find("Features!F5")->GetType(), DCell::CELL_INT);
    EXPECT_FALSE(sink.Logical("Features!F5"));
    // Paragraphs and spaces; a style over a named parent.
    EXPECT_EQ(sink.Label("Features!A6").substr(0, 21), "line one\ntwo   spaces");
    DStyleMgr* mgr = workbook.GetStyleMgr();
    DTextAttr* text = mgr->GetTextAttrByStyleID(sink.Style("Features!A6"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->IsBold());
    EXPECT_TRUE(text->IsItalic());
    ASSERT_NE(text->GetColor(), nullptr);
    EXPECT_EQ(text->GetColor()->GetStoredRGB(), 0x0000FFUL);
    DCellAttr* cell = mgr->GetCellAttrByStyleID(sink.Style("Features!A6"));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetAlignment(), DCellAttr::RIGHT);
    EXPECT_EQ(cell->GetVerticalAlignment(), DCellAttr::TOP);
    EXPECT_TRUE(cell->IsWrap());
    // A span as a run, link text, a note.
    EXPECT_EQ(sink.Label("Features!B6"), "plain bold link");
    ASSERT_NE(sink.runsByName["Features!B6"], nullptr);
    long bold = sink.runsByName["Features!B6"]->GetValue(6, 9);
    ASSERT_GE(bold, 0);
    EXPECT_TRUE(mgr->GetTextAttrByIndex(bold)->IsBold());
    ASSERT_NE(sink.Find("Features!C6"), nullptr);
    ASSERT_NE(sink.Find("Features!C6")->GetNote(), nullptr);
    EXPECT_EQ(DStringToUtf8(sink.Find("Features!C6")->GetNote()->GetNoteText()), "a note");
    WorkbookFormulaContext ctx(workbook);
    EXPECT_EQ(sink.Rendered("Features!D6", ctx), "A2+D1");
    EXPECT_EQ(sink.Rendered("Features!E6", ctx), "C3>A3");
    EXPECT_TRUE(sink.Formula("Features!E6")->IsValueBOOLEAN());
    // Lines: widths, heights, hidden ones.
    EXPECT_EQ(sink.columns["0:0"], 1440);
    EXPECT_EQ(sink.rows["0:0"], 720);
    EXPECT_NE(std::find(sink.hiddenColumns.begin(), sink.hiddenColumns.end(), "0:2"), sink.hiddenColumns.end());
    EXPECT_NE(std::find(sink.hiddenRows.begin(), sink.hiddenRows.end(), "0:5"), sink.hiddenRows.end());
    EXPECT_EQ(workbook.GetWorksheetList()->GetWorksheet(0)->GetMaxRow(), 6);
    EXPECT_EQ(DStringToUtf8(workbook.GetDocInfo()->GetTitle()), "Features");
}

INSTANTIATE_TEST_SUITE_P(Files, LibreOfficeFeatures, ::testing::Values("ods_features.fods", "ods_features.ods"));

// --- repeats ------------------------------------------------------------------------------

TEST_F(OdsRead, RepeatedRowsAndColumnsWithContentAreExpandedEmptyOnesSkipped) {
    Parts p;
    p.tables = Table("S", Row(Float(1) + "<table:table-cell table:number-columns-repeated=\"5\"/>" +
                                  Cell("table:number-columns-repeated=\"3\" office:value-type=\"float\" office:value=\"2\""),
                              "table:number-rows-repeated=\"2\"") +
                              Row("<table:table-cell table:number-columns-repeated=\"1024\"/>",
                                  "table:number-rows-repeated=\"1000000\"") +
                              Row(Str("after")));
    ASSERT_EQ(ReadParts(p).error, ReadError::NONE) << result.message;
    EXPECT_EQ(result.cells, 9);
    for (const char* key : {"S!A1", "S!A2"}) EXPECT_EQ(sink.Number(key), 1.0) << key;
    for (const char* key : {"S!G1", "S!H1", "S!I1", "S!G2", "S!I2"}) EXPECT_EQ(sink.Number(key), 2.0) << key;
    EXPECT_EQ(sink.Find("S!B1"), nullptr);
    EXPECT_EQ(sink.Label("S!A1000003"), "after");
    EXPECT_EQ(workbook.GetWorksheetList()->GetWorksheet(0)->GetMaxRow(), 1000003);
    EXPECT_EQ(workbook.GetWorksheetList()->GetWorksheet(0)->GetMaxCol(), 9);
}

TEST_F(OdsRead, RepeatsBeyondTheSheetAreCutThere) {
    Parts p;
    p.tables = Table("S", Row(Cell("table:number-columns-repeated=\"1000000000\" office:value-type=\"float\" office:value=\"3\""),
                              "table:number-rows-repeated=\"2\"") +
                              Row("<table:table-cell/>", "table:number-rows-repeated=\"1000000000\"") +
                              Row(Str("never")));
    CountingSink counting;
    data = MakeOds(p);
    ReadResult r = ReadOds(data, ReadOptions(), workbook, counting);
    ASSERT_EQ(r.error, ReadError::NONE) << r.message;
    EXPECT_EQ(counting.cells, 2 * 16384);
    EXPECT_EQ(counting.maxCol, 16383);
    EXPECT_TRUE(counting.inOrder);
}

TEST_F(OdsRead, RowRepeatWithContentStopsAtTheLastRow) {
    Parts p;
    p.tables = Table("S", Row(Float(5), "table:number-rows-repeated=\"1000000000\""));
    CountingSink counting;
    data = MakeOds(p);
    ReadResult r = ReadOds(data, ReadOptions(), workbook, counting);
    ASSERT_EQ(r.error, ReadError::NONE) << r.message;
    EXPECT_EQ(counting.cells, 1048576);
    EXPECT_EQ(counting.maxRow, 1048575);
    EXPECT_TRUE(counting.inOrder);
}

TEST_F(OdsRead, RepeatsOfLongTextsAreCutByWhatTheyCarry) {
    // A cell of a million characters repeated across the sheet: its copies are cut long before
    // they would make a thousand times the input.
    Parts p;
    p.tables = Table("S", Row(Cell("table:number-columns-repeated=\"16384\" office:value-type=\"string\"",
                                   P(std::string(1000000, 'x'))),
                              "table:number-rows-repeated=\"1000\""));
    CountingSink counting;
    data = MakeOds(p);
    ReadResult r = ReadOds(data, ReadOptions(), workbook, counting);
    ASSERT_EQ(r.error, ReadError::NONE) << r.message;
    EXPECT_GT(counting.cells, 100);
    EXPECT_LT(counting.cells, 16384);
    EXPECT_TRUE(counting.inOrder);
}

// --- merges and covered cells ---------------------------------------------------------------

TEST_F(OdsRead, MergesKeepLaterCellsInTheirColumnsAndCoveredValues) {
    Parts p;
    p.tables = Table("S", Row(Cell("table:number-columns-spanned=\"2\" table:number-rows-spanned=\"2\" "
                                   "office:value-type=\"string\"",
                                   P("wide")) +
                              "<table:covered-table-cell office:value-type=\"float\" office:value=\"9\"><text:p>9</text:p>"
                              "</table:covered-table-cell>" +
                              Float(3) + Str("d")) +
                              Row("<table:covered-table-cell table:number-columns-repeated=\"2\"/>" + Float(4)));
    ASSERT_EQ(ReadParts(p).error, ReadError::NONE) << result.message;
    EXPECT_EQ(sink.Label("S!A1"), "wide");
    EXPECT_EQ(sink.Number("S!B1"), 9.0);
    EXPECT_EQ(sink.Number("S!C1"), 3.0);
    EXPECT_EQ(sink.Label("S!D1"), "d");
    EXPECT_EQ(sink.Number("S!C2"), 4.0);
    ASSERT_EQ(sink.merges.size(), 1u);
    EXPECT_EQ(sink.merges[0], "0:A1:B2");
}

// --- values -------------------------------------------------------------------------------

struct ValueCase {
    const char* attributes;
    int type;       // DCell type
    double number;  // value cells and logical cells
    const char* text;
};

const ValueCase kValues[] = {
    {"office:value-type=\"float\" office:value=\"-1.25e3\"", DCell::CELL_VALUE, -1250, ""},
    {"office:value-type=\"percentage\" office:value=\"0.5\"", DCell::CELL_VALUE, 0.5, ""},
    {"office:value-type=\"currency\" office:currency=\"EUR\" office:value=\"12.5\"", DCell::CELL_VALUE, 12.5, ""},
    {"office:value-type=\"date\" office:date-value=\"2024-02-29\"", DCell::CELL_VALUE, 45351, ""},
    {"office:value-type=\"date\" office:date-value=\"1899-12-30T12:00:00\"", DCell::CELL_VALUE, 0.5, ""},
    {"office:value-type=\"date\" office:date-value=\"1900-01-01T06:00:00.5\"", DCell::CELL_VALUE,
     2 + (6 * 3600 + 0.5) / 86400.0, ""},
    {"office:value-type=\"time\" office:time-value=\"PT12H30M00S\"", DCell::CELL_VALUE, 12.5 / 24, ""},
    {"office:value-type=\"time\" office:time-value=\"PT36H00M00.25S\"", DCell::CELL_VALUE, 1.5 + 0.25 / 86400, ""},
    {"office:value-type=\"time\" office:time-value=\"-P1DT6H\"", DCell::CELL_VALUE, -1.25, ""},
    {"office:value-type=\"boolean\" office:boolean-value=\"true\"", DCell::CELL_INT, 1, ""},
    {"office:value-type=\"boolean\" office:boolean-value=\"false\"", DCell::CELL_INT, 0, ""},
    {"office:value-type=\"string\" office:string-value=\"from attribute\"", DCell::CELL_LABEL, 0, "from attribute"},
    // Malformed values keep the text the cell shows.
    {"office:value-type=\"date\" office:date-value=\"2024-02-30\"", DCell::CELL_LABEL, 0, "shown"},
    {"office:value-type=\"date\" office:date-value=\"24-1-1\"", DCell::CELL_LABEL, 0, "shown"},
    {"office:value-type=\"time\" office:time-value=\"PT1H2X\"", DCell::CELL_LABEL, 0, "shown"},
    {"office:value-type=\"time\" office:time-value=\"P1Y\"", DCell::CELL_LABEL, 0, "shown"},
    {"office:value-type=\"time\" office:time-value=\"PT\"", DCell::CELL_LABEL, 0, "shown"},
    {"office:value-type=\"float\" office:value=\"1e999\"", DCell::CELL_LABEL, 0, "shown"},
};

TEST_F(OdsRead, EveryValueType) {
    std::string cells;
    for (const ValueCase& c : kValues) cells += Row(Cell(c.attributes, P("shown")));
    Parts p;
    p.tables = Table("S", cells);
    ASSERT_EQ(ReadParts(p).error, ReadError::NONE) << result.message;
    for (size_t i = 0; i < sizeof kValues / sizeof kValues[0]; ++i) {
        const ValueCase& c = kValues[i];
        std::string key = "S!A" + std::to_string(i + 1);
        DCell* cell = sink.Find(key);
        ASSERT_NE(cell, nullptr) << c.attributes;
        ASSERT_EQ(cell->GetType(), c.type) << c.attributes;
        if (c.type == DCell::CELL_VALUE) {
            EXPECT_NEAR(sink.Number(key), c.number, 1e-9) << c.attributes;
        }
        if (c.type == DCell::CELL_INT) {
            EXPECT_TRUE(static_cast<DIntCell*>(cell)->IsBoolean());
            EXPECT_EQ(static_cast<DIntCell*>(cell)->GetValue(), static_cast<long>(c.number)) << c.attributes;
        }
        if (c.type == DCell::CELL_LABEL) {
            EXPECT_EQ(sink.Label(key), c.text) << c.attributes;
        }
    }
}

TEST_F(OdsRead, DatesCountFromTheDocumentsNullDate) {
    Parts p;
    p.tables = "<table:calculation-settings><table:null-date table:date-value=\"1904-01-01\"/>"
               "</table:calculation-settings>" +
               Table("S", Row(Cell("office:value-type=\"date\" office:date-value=\"1904-01-02\"", P("x"))));
    ASSERT_EQ(ReadParts(p).error, ReadError::NONE) << result.message;
    EXPECT_EQ(sink.Number("S!A1"), 1.0);
}

// --- text ---------------------------------------------------------------------------------

TEST_F(OdsRead, ParagraphsSpacesTabsBreaksAndLinks) {
    Parts p;
    p.automaticStyles = "<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties "
                        "fo:font-weight=\"bold\"/></style:style><style:style style:name=\"T2\" style:family=\"text\">"
                        "<style:text-properties fo:font-style=\"italic\" fo:color=\"#ff0000\"/></style:style>";
    p.tables = Table(
        "S", Row(Str("first") + Cell("office:value-type=\"string\"", P("one") + P("two") + P("")) +
                 Str("  a \n  b<text:s/>c<text:s text:c=\"3\"/>d e <text:s/>f ") +
                 Str("x<text:tab/>y<text:line-break/>z") +
                 Str("see <text:a xlink:href=\"http://example.org\">the site</text:a>.") +
                 Str("ab<text:span text:style-name=\"T1\">cd<text:span text:style-name=\"T2\">ef</text:span></text:span>g")));
    ASSERT_EQ(ReadParts(p).error, ReadError::NONE) << result.message;
    EXPECT_EQ(sink.Label("S!B1"), "one\ntwo\n");
    // Character data is kept as it stands, as LibreOffice writes and reads it.
    EXPECT_EQ(sink.Label("S!C1"), "  a \n  b c   d e  f ");
    EXPECT_EQ(sink.Label("S!D1"), "x\ty\nz");
    EXPECT_EQ(sink.Label("S!E1"), "see the site.");
    EXPECT_EQ(sink.Label("S!F1"), "abcdefg");
    DFormatRunList* runs = sink.runsByName["S!F1"];
    ASSERT_NE(runs, nullptr);
    ASSERT_EQ(runs->GetNumberOfRuns(), 2);
    DFormatRun* bold = runs->GetFormatRun(0L);
    DFormatRun* italic = runs->GetFormatRun(1L);
    EXPECT_EQ(bold->GetStart(), 2);
    EXPECT_EQ(bold->GetEnd(), 3);
    EXPECT_EQ(italic->GetStart(), 4);
    EXPECT_EQ(italic->GetEnd(), 5);
    DTextAttr* b = Mgr()->GetTextAttrByIndex(bold->GetValue());
    DTextAttr* i = Mgr()->GetTextAttrByIndex(italic->GetValue());
    ASSERT_NE(b, nullptr);
    ASSERT_NE(i, nullptr);
    EXPECT_TRUE(b->IsBold());
    EXPECT_TRUE(i->IsItalic());
    ASSERT_NE(i->GetColor(), nullptr);
    EXPECT_EQ(i->GetColor()->GetStoredRGB(), 0xFF0000UL);
    EXPECT_EQ(sink.runsByName.count("S!A1"), 0u);
}

TEST_F(OdsRead, AnnotationsBecomeNotes) {
    Parts p;
    p.tables = Table("S", Row(Cell("office:value-type=\"float\" office:value=\"1\"",
                                   "<office:annotation><dc:creator>me</dc:creator><dc:date>2024-01-01</dc:date>" +
                                       P("note one") + P("two") + "</office:annotation>" + P("1")) +
                              Cell("", "<office:annotation>" + P("on empty") + "</office:annotation>")));
    ASSERT_EQ(ReadParts(p).error, ReadError::NONE) << result.message;
    ASSERT_NE(sink.Find("S!A1"), nullptr);
    ASSERT_NE(sink.Find("S!A1")->GetNote(), nullptr);
    EXPECT_EQ(DStringToUtf8(sink.Find("S!A1")->GetNote()->GetNoteText()), "note one\ntwo");
    EXPECT_EQ(sink.Number("S!A1"), 1.0);
    ASSERT_NE(sink.Find("S!B1"), nullptr);
    ASSERT_NE(sink.Find("S!B1")->GetNote(), nullptr);
    EXPECT_EQ(DStringToUtf8(sink.Find("S!B1")->GetNote()->GetNoteText()), "on empty");
}

// --- formulas -----------------------------------------------------------------------------

TEST_F(OdsRead, FormulasWithCachedResultsOfEveryType) {
    Parts p;
    p.tables =
        Table("A", Row(Float(2) + Cell("table:formula=\"of:=[.A1]*[$B.A1]\" office:value-type=\"float\" office:value=\"6\"") +
                       Cell("table:formula=\"of:=&quot;x&quot;&amp;[.A1]\" office:value-type=\"string\" "
                            "office:string-value=\"x2\"") +
                       Cell("table:formula=\"of:=[.A1]&gt;1\" office:value-type=\"boolean\" office:boolean-value=\"true\"") +
                       Cell("table:formula=\"of:=1/0\" office:value-type=\"float\" office:value=\"0\" "
                            "calcext:value-type=\"error\"",
                            P("#DIV/0!")) +
                       Cell("table:formula=\"msoxl:=SUM(A1:B1)\" office:value-type=\"float\" office:value=\"8\"") +
                       Cell("table:formula=\"of:=NOSUCHFUNCTION(1)\" office:value-type=\"float\" office:value=\"1\"") +
                       Cell("table:number-columns-repeated=\"2\" table:formula=\"of:=[.A1]+1\" "
                            "office:value-type=\"float\" office:value=\"3\""))) +
        Table("B", Row(Float(3)));
    ASSERT_EQ(ReadParts(p).error, ReadError::NONE) << result.message;
    EXPECT_EQ(Formula("A!B1"), "A1*B!A1");
    EXPECT_EQ(sink.Formula("A!B1")->GetFloatValue(), 6.0);
    EXPECT_EQ(Formula("A!C1"), "\"x\"&A1");
    EXPECT_TRUE(sink.Formula("A!C1")->IsValueSTR());
    EXPECT_EQ(DStringToUtf8(sink.Formula("A!C1")->GetStringValue()), "x2");
    EXPECT_TRUE(sink.Formula("A!D1")->IsValueBOOLEAN());
    EXPECT_EQ(sink.Formula("A!D1")->GetFloatValue(), 1.0);
    EXPECT_TRUE(sink.Formula("A!E1")->IsValueERR());
    EXPECT_EQ(Formula("A!F1"), "SUM(A1:B1)");
    ASSERT_NE(sink.Formula("A!G1"), nullptr);
    EXPECT_EQ(sink.Formula("A!G1")->GetFloatValue(), 1.0);
    EXPECT_EQ(result.invalidFormulas, 1);
    // A repeated formula keeps its relative reference at each cell.
    EXPECT_EQ(Formula("A!H1"), "A1+1");
    EXPECT_EQ(Formula("A!I1"), "B1+1");
}

// --- styles -------------------------------------------------------------------------------

TEST_F(OdsRead, CellStylesResolveThroughTheirParents) {
    Parts p;
    p.styles =
        "<style:default-style style:family=\"table-cell\"><style:text-properties fo:font-size=\"10pt\" "
        "style:font-name=\"Face\"/></style:default-style>"
        "<style:style style:name=\"Base\" style:family=\"table-cell\"><style:text-properties fo:font-weight=\"bold\" "
        "fo:color=\"#0000ff\"/><style:table-cell-properties fo:border=\"0.06pt solid #000000\"/></style:style>"
        "<style:style style:name=\"Mid\" style:display-name=\"Middle\" style:family=\"table-cell\" "
        "style:parent-style-name=\"Base\"><style:table-cell-properties fo:background-color=\"#00ff00\" "
        "fo:wrap-option=\"wrap\" style:vertical-align=\"middle\" style:cell-protect=\"none\"/>"
        "<style:paragraph-properties fo:text-align=\"center\"/></style:style>";
    p.automaticStyles =
        "<style:style style:name=\"ce1\" style:family=\"table-cell\" style:parent-style-name=\"Mid\">"
        "<style:text-properties fo:font-style=\"italic\" style:text-underline-style=\"solid\" "
        "style:text-underline-type=\"double\" fo:font-size=\"14pt\"/>"
        "<style:table-cell-properties fo:border-bottom=\"2.5pt double #ff0000\" fo:border-left=\"1.8pt dashed #000000\" "
        "fo:border-top=\"none\"/></style:style>"
        "<style:style style:name=\"loop\" style:family=\"table-cell\" style:parent-style-name=\"loop\"/>";
    p.tables = Table("S", Row(Cell("table:style-name=\"ce1\" office:value-type=\"float\" office:value=\"1\"") +
                              Cell("table:style-name=\"Mid\" office:value-type=\"float\" office:value=\"1\"") +
                              Cell("table:style-name=\"loop\" office:value-type=\"float\" office:value=\"1\"") +
                              Float(1)));
    p.masterStyles = "";
    p.stylesAutomatic = "";
    std::string pkg = MakeOds(p);
    // The font face is declared in content.xml's font-face-decls in real files; styles.xml here.
    ASSERT_EQ(Read(pkg).error, ReadError::NONE) << result.message;
    DTextAttr* text = Mgr()->GetTextAttrByStyleID(sink.Style("S!A1"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->IsBold());
    EXPECT_TRUE(text->IsItalic());
    EXPECT_EQ(text->GetUnderline(), DTextAttr::DOUBLE);
    EXPECT_EQ(text->GetSize()->GetTwips(), 280);
    ASSERT_NE(text->GetColor(), nullptr);
    EXPECT_EQ(text->GetColor()->GetStoredRGB(), 0x0000FFUL);
    DCellAttr* cell = Mgr()->GetCellAttrByStyleID(sink.Style("S!A1"));
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->GetBGColor(), nullptr);
    EXPECT_EQ(cell->GetBGColor()->GetStoredRGB(), 0x00FF00UL);
    EXPECT_TRUE(cell->IsWrap());
    EXPECT_EQ(cell->GetVerticalAlignment(), DCellAttr::VERTICAL_CENTER);
    EXPECT_EQ(cell->GetAlignment(), DCellAttr::CENTER);
    EXPECT_EQ(cell->GetLock(), 0);
    DBorder* border = Mgr()->GetBorderByStyleID(sink.Style("S!A1"));
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->GetBottomBorder()->GetBorder(), DBorderLine::DOUBLE);
    ASSERT_NE(border->GetBottomBorder()->GetColor(), nullptr);
    EXPECT_EQ(border->GetBottomBorder()->GetColor()->GetStoredRGB(), 0xFF0000UL);
    EXPECT_EQ(border->GetLeftBorder()->GetBorder(), DBorderLine::THICK_DASH);
    EXPECT_EQ(border->GetTopBorder()->GetBorder(), DBorderLine::NONE);
    EXPECT_EQ(border->GetRightBorder()->GetBorder(), DBorderLine::THIN_SINGLE);
    // The common style itself carries its shown name.
    DStyle* mid = Mgr()->GetStyleByID(sink.Style("S!B1"));
    ASSERT_NE(mid, nullptr);
    EXPECT_EQ(DStringToUtf8(mid->GetName()), "Middle");
    DTextAttr* midText = Mgr()->GetTextAttrByStyleID(sink.Style("S!B1"));
    EXPECT_FALSE(midText->IsItalic());
    EXPECT_EQ(midText->GetSize()->GetTwips(), 200);
    // Named styles no cell uses join the style list with their names.
    bool baseListed = false;
    for (long i = 0; i < Mgr()->GetStyleList()->GetCount(); ++i) {
        if (DStringToUtf8(Mgr()->GetStyleByIndex(i)->GetName()) == "Base") baseListed = true;
    }
    EXPECT_TRUE(baseListed);
    // A style that names itself as its parent still resolves; a cell without a style has none.
    EXPECT_GE(sink.Style("S!C1"), 0);
    EXPECT_EQ(sink.Style("S!D1"), -1);
}

struct BorderCase {
    const char* value;
    long kind;
};

const BorderCase kBorders[] = {
    {"0.74pt solid #000000", DBorderLine::THIN_SINGLE},
    {"1.76pt solid #000000", DBorderLine::THICK_SINGLE},
    {"3.5pt solid #000000", DBorderLine::EXTRA_THICK},
    {"0.74pt dotted #000000", DBorderLine::THIN_DOT},
    {"2pt dashed #000000", DBorderLine::THICK_DASH},
    {"0.74pt dash-dot #000000", DBorderLine::THIN_DOT_DASH},
    {"0.000cm double #000000", DBorderLine::DOUBLE},
    {"0cm solid #000000", DBorderLine::THIN_SINGLE},
    {"thick solid", DBorderLine::EXTRA_THICK},
    {"0.06pt hidden #000000", DBorderLine::NONE},
    {"none", DBorderLine::NONE},
};

TEST_F(OdsRead, BorderLineKindsAndWidths) {
    std::string styles, rows;
    for (size_t i = 0; i < sizeof kBorders / sizeof kBorders[0]; ++i) {
        std::string n = std::to_string(i);
        styles += "<style:style style:name=\"b" + n + "\" style:family=\"table-cell\"><style:table-cell-properties "
                  "fo:border-top=\"0.74pt solid #000000\" fo:border-bottom=\"" + kBorders[i].value + "\"/></style:style>";
        rows += Row(Cell("table:style-name=\"b" + n + "\" office:value-type=\"float\" office:value=\"1\""));
    }
    Parts p;
    p.automaticStyles = styles;
    p.tables = Table("S", rows);
    ASSERT_EQ(ReadParts(p).error, ReadError::NONE) << result.message;
    for (size_t i = 0; i < sizeof kBorders / sizeof kBorders[0]; ++i) {
        DBorder* border = Mgr()->GetBorderByStyleID(sink.Style("S!A" + std::to_string(i + 1)));
        ASSERT_NE(border, nullptr) << kBorders[i].value;
        EXPECT_EQ(border->GetBottomBorder()->GetBorder(), kBorders[i].kind) << kBorders[i].value;
    }
}

struct DataStyleCase {
    const char* xml;
    const char* code;
};

const DataStyleCase kDataStyles[] = {
    {"<number:number-style style:name=\"N\"><number:number number:decimal-places=\"2\" number:min-integer-digits=\"1\" "
     "number:grouping=\"true\"/></number:number-style>",
     "#,##0.00"},
    {"<number:number-style style:name=\"N\"><number:number number:decimal-places=\"0\" number:min-integer-digits=\"3\"/>"
     "</number:number-style>",
     "000"},
    {"<number:number-style style:name=\"N\"><number:scientific-number number:decimal-places=\"3\" "
     "number:min-integer-digits=\"1\" number:min-exponent-digits=\"2\"/></number:number-style>",
     "0.000E+00"},
    {"<number:number-style style:name=\"N\"><number:fraction number:min-integer-digits=\"0\" "
     "number:min-numerator-digits=\"1\" number:min-denominator-digits=\"2\"/></number:number-style>",
     "# ?/??"},
    {"<number:percentage-style style:name=\"N\"><number:number number:decimal-places=\"1\" "
     "number:min-integer-digits=\"1\"/><number:text>%</number:text></number:percentage-style>",
     "0.0%"},
    {"<number:currency-style style:name=\"N\"><number:currency-symbol number:language=\"de\" number:country=\"DE\">"
     "\xE2\x82\xAC</number:currency-symbol><number:text> </number:text><number:number number:decimal-places=\"2\" "
     "number:min-integer-digits=\"1\" number:grouping=\"true\"/></number:currency-style>",
     "[$\xE2\x82\xAC] #,##0.00"},
    {"<number:date-style style:name=\"N\"><number:year number:style=\"long\"/><number:text>-</number:text>"
     "<number:month number:style=\"long\"/><number:text>-</number:text><number:day number:style=\"long\"/>"
     "</number:date-style>",
     "yyyy-mm-dd"},
    {"<number:date-style style:name=\"N\"><number:day-of-week/><number:text>, </number:text><number:month "
     "number:textual=\"true\"/><number:text> </number:text><number:day/></number:date-style>",
     "ddd, mmm d"},
    {"<number:time-style style:name=\"N\"><number:hours number:style=\"long\"/><number:text>:</number:text>"
     "<number:minutes number:style=\"long\"/><number:text>:</number:text><number:seconds number:style=\"long\" "
     "number:decimal-places=\"2\"/></number:time-style>",
     "hh:MM:ss.00"},
    {"<number:time-style style:name=\"N\" number:truncate-on-overflow=\"false\"><number:hours/><number:text>:"
     "</number:text><number:minutes number:style=\"long\"/></number:time-style>",
     "[h]:MM"},
    {"<number:time-style style:name=\"N\"><number:hours/><number:text>:</number:text><number:minutes "
     "number:style=\"long\"/><number:text> </number:text><number:am-pm/></number:time-style>",
     "h:MM AM/PM"},
    {"<number:boolean-style style:name=\"N\"><number:boolean/></number:boolean-style>", "\"TRUE\";\"TRUE\";\"FALSE\""},
    {"<number:text-style style:name=\"N\"><number:text>n: </number:text><number:text-content/></number:text-style>",
     "\"n:\" @"},
    {"<number:number-style style:name=\"P\"><number:number number:decimal-places=\"2\" number:min-integer-digits=\"1\"/>"
     "</number:number-style><number:number-style style:name=\"N\"><style:text-properties fo:color=\"#ff0000\"/>"
     "<number:text>-</number:text><number:number number:decimal-places=\"2\" number:min-integer-digits=\"1\"/>"
     "<style:map style:condition=\"value()&gt;=0\" style:apply-style-name=\"P\"/></number:number-style>",
     "0.00;[RED]\"-\"0.00"},
};

TEST_F(OdsRead, EveryDataStyleKindBecomesAFormatCode) {
    std::string styles, cells, automatic;
    for (size_t i = 0; i < sizeof kDataStyles / sizeof kDataStyles[0]; ++i) {
        std::string n = std::to_string(i);
        std::string xml = kDataStyles[i].xml;
        // Each case's names made unique.
        for (const char* from : {"\"N\"", "\"P\""}) {
            std::string to = std::string(from).substr(0, 2) + n + "\"";
            for (size_t pos; (pos = xml.find(from)) != std::string::npos;) xml.replace(pos, 3, to);
        }
        automatic += xml + "<style:style style:name=\"ce" + n + "\" style:family=\"table-cell\" style:data-style-name=\"N" +
                     n + "\"/>";
        cells += Row(Cell("table:style-name=\"ce" + n + "\" office:value-type=\"float\" office:value=\"1\""));
    }
    Parts p;
    p.automaticStyles = automatic;
    p.tables = Table("S", cells);
    ASSERT_EQ(ReadParts(p).error, ReadError::NONE) << result.message;
    for (size_t i = 0; i < sizeof kDataStyles / sizeof kDataStyles[0]; ++i) {
        EXPECT_EQ(NumFmt("S!A" + std::to_string(i + 1)), kDataStyles[i].code) << kDataStyles[i].xml;
    }
}

TEST_F(OdsRead, ColumnWidthsRowHeightsHiddenLinesAndDefaultStyles) {
    Parts p;
    p.automaticStyles =
        "<style:style style:name=\"co1\" style:family=\"table-column\"><style:table-column-properties "
        "style:column-width=\"1in\"/></style:style><style:style style:name=\"ro1\" style:family=\"table-row\">"
        "<style:table-row-properties style:row-height=\"0.5in\" style:use-optimal-row-height=\"false\"/></style:style>"
        "<style:style style:name=\"ceB\" style:family=\"table-cell\"><style:text-properties fo:font-weight=\"bold\"/>"
        "</style:style>";
    p.tables = Table("S", "<table:table-column table:style-name=\"co1\" table:number-columns-repeated=\"2\" "
                          "table:default-cell-style-name=\"ceB\"/><table:table-column table:visibility=\"collapse\"/>" +
                              Row(Float(1) + Float(2) + Float(3), "table:style-name=\"ro1\"") +
                              Row("<table:table-cell/>", "table:visibility=\"collapse\" table:number-rows-repeated=\"2\""));
    ASSERT_EQ(ReadParts(p).error, ReadError::NONE) << result.message;
    EXPECT_EQ(sink.columns["0:0"], 1440);
    EXPECT_EQ(sink.columns["0:1"], 1440);
    EXPECT_EQ(sink.hiddenColumns, std::vector<std::string>{"0:2"});
    EXPECT_EQ(sink.rows["0:0"], 720);
    EXPECT_EQ(sink.hiddenRows, (std::vector<std::string>{"0:1", "0:2"}));
    // Cells without a style of their own take their column's default.
    DTextAttr* b = Mgr()->GetTextAttrByStyleID(sink.Style("S!B1"));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsBold());
    EXPECT_EQ(sink.Style("S!C1"), -1);
}

// --- workbook settings ----------------------------------------------------------------------

TEST_F(OdsRead, NamesPrintRangesPagesSettingsAndProperties) {
    Parts p;
    p.automaticStyles = "<style:style style:name=\"ta1\" style:family=\"table\" style:master-page-name=\"PM\">"
                        "<style:table-properties table:display=\"true\"/></style:style>";
    p.stylesAutomatic =
        "<style:page-layout style:name=\"pm1\"><style:page-layout-properties fo:page-width=\"297mm\" "
        "fo:page-height=\"210mm\" style:print-orientation=\"landscape\" fo:margin-top=\"1in\" fo:margin-bottom=\"0.5in\" "
        "fo:margin-left=\"2cm\" fo:margin-right=\"1cm\"/><style:header-style><style:header-footer-properties "
        "fo:min-height=\"0.25in\"/></style:header-style></style:page-layout>";
    p.masterStyles =
        "<style:master-page style:name=\"PM\" style:page-layout-name=\"pm1\"><style:header><style:region-left>"
        "<text:p>Left &amp; <text:page-number>1</text:page-number></text:p></style:region-left><style:region-right>"
        "<text:p><text:date>2024</text:date></text:p></style:region-right></style:header><style:footer>"
        "<text:p>Page <text:page-number>1</text:page-number> of <text:page-count>2</text:page-count></text:p>"
        "</style:footer></style:master-page>";
    p.tables = Table("First", Row(Float(1) + Float(2)), " table:style-name=\"ta1\" table:protected=\"true\" table:print-ranges=\"First.A1:First.B2\"") +
               Table("Second", Row(Cell("table:formula=\"of:=SUM(Total)+Twice\" office:value-type=\"float\" "
                                        "office:value=\"3\""))) +
               "<table:named-expressions><table:named-range table:name=\"Total\" table:base-cell-address=\"$First.$A$1\" "
               "table:cell-range-address=\"$First.$A$1:.$B$1\"/><table:named-expression table:name=\"Twice\" "
               "table:base-cell-address=\"$First.$A$1\" table:expression=\"of:=2*[$First.$A$1]\"/></table:named-expressions>";
    p.settings =
        "<config:config-item-set config:name=\"ooo:view-settings\"><config:config-item-map-indexed config:name=\"Views\">"
        "<config:config-item-map-entry><config:config-item config:name=\"ActiveTable\" config:type=\"string\">Second"
        "</config:config-item><config:config-item-map-named config:name=\"Tables\"><config:config-item-map-entry "
        "config:name=\"First\"><config:config-item config:name=\"HorizontalSplitMode\" config:type=\"short\">2"
        "</config:config-item><config:config-item config:name=\"VerticalSplitMode\" config:type=\"short\">2"
        "</config:config-item><config:config-item config:name=\"HorizontalSplitPosition\" config:type=\"int\">1"
        "</config:config-item><config:config-item config:name=\"VerticalSplitPosition\" config:type=\"int\">2"
        "</config:config-item><config:config-item config:name=\"ActiveSplitRange\" config:type=\"short\">3"
        "</config:config-item><config:config-item config:name=\"PositionRight\" config:type=\"int\">1"
        "</config:config-item><config:config-item config:name=\"PositionBottom\" config:type=\"int\">2"
        "</config:config-item><config:config-item config:name=\"ZoomValue\" config:type=\"int\">150"
        "</config:config-item><config:config-item config:name=\"ShowGrid\" config:type=\"boolean\">false"
        "</config:config-item><config:config-item config:name=\"TabColor\" config:type=\"int\">16711680"
        "</config:config-item></config:config-item-map-entry></config:config-item-map-named></config:config-item-map-entry>"
        "</config:config-item-map-indexed></config:config-item-set>";
    p.meta = "<dc:title>The title</dc:title><dc:subject>Subj</dc:subject><meta:initial-creator>Ann</meta:initial-creator>"
             "<dc:creator>Bob</dc:creator><meta:keyword>k1</meta:keyword><meta:keyword>k2</meta:keyword>"
             "<dc:description>Desc</dc:description>";
    for (bool flat : {false, true}) {
        SCOPED_TRACE(flat ? "flat" : "package");
        DWorkbook wb;
        LineSink s;
        std::string bytes = flat ? MakeFods(p) : MakeOds(p);
        ReadOptions options;
        ReadResult r = ReadOds(bytes, options, wb, s);
        ASSERT_EQ(r.error, ReadError::NONE) << r.message;
        EXPECT_EQ(r.activeSheet, 1);
        EXPECT_EQ(r.invalidFormulas, 0);
        WorkbookFormulaContext ctx(wb);
        EXPECT_EQ(s.Rendered("Second!A1", ctx), "SUM(Total)+Twice");
        DRange* total = wb.GetRangeList()->GetRange(Utf8ToDString("Total"));
        ASSERT_NE(total, nullptr);
        EXPECT_EQ(total->GetDimension()->GetStart()->GetSheet(), 0);
        EXPECT_EQ(total->GetDimension()->GetEnd()->GetColumn(), 1);
        DRange* twice = wb.GetRangeList()->GetRange(Utf8ToDString("Twice"));
        ASSERT_NE(twice, nullptr);
        EXPECT_EQ(DStringToUtf8(twice->GetDescription()), "of:=2*[$First.$A$1]");

        DWorksheet* first = wb.GetWorksheetList()->GetWorksheet(0);
        DPrintData* print = first->GetPrintData();
        ASSERT_NE(print, nullptr);
        EXPECT_EQ(print->GetOrientation(), DPrintData::LANDSCAPE);
        EXPECT_EQ(print->GetPaperType(), DPrintData::PAPER_A4);
        ASSERT_NE(print->GetMargins(), nullptr);
        EXPECT_EQ(print->GetMargins()->GetTop()->GetTwips(), 1440);
        EXPECT_EQ(print->GetMargins()->GetLeft()->GetTwips(), 1134);
        ASSERT_NE(print->GetPrintArea(), nullptr);
        EXPECT_EQ(print->GetPrintArea()->GetEnd()->GetRow(), 1);
        ASSERT_NE(print->GetHeader(), nullptr);
        EXPECT_EQ(print->GetHeader()->GetHeight()->GetTwips(), 360);
        DTokenStream* left = print->GetHeader()->GetLeftPrintStream();
        ASSERT_EQ(left->GetNumTokens(), 2);
        DToken* t = left->GetFirst();
        ASSERT_EQ(t->GetType(), KPL_STRING);
        EXPECT_EQ(DStringToUtf8(static_cast<DStringToken*>(t)->GetString()), "Left & ");
        EXPECT_EQ(left->GetNext()->GetType(), KPL_PAGE_NUMBER);
        EXPECT_EQ(print->GetHeader()->GetRightPrintStream()->GetFirst()->GetType(), KPL_DATE);
        ASSERT_NE(print->GetFooter(), nullptr);
        EXPECT_EQ(print->GetFooter()->GetCenterPrintStream()->GetNumTokens(), 4);

        DViewInfo* view = first->GetViewInfo();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetZoom(), 150);
        EXPECT_EQ(view->GetGrids(), DViewInfo::NO_GRIDS);
        DSplitInfo* split = view->GetSplitInfo();
        ASSERT_NE(split, nullptr);
        EXPECT_EQ(split->GetMode(), DSplitInfo::FREEZE);
        EXPECT_EQ(split->GetNumColFromLeft(), 1);
        EXPECT_EQ(split->GetNumRowsFromTop(), 2);
        EXPECT_EQ(split->GetActivePane(), DSplitInfo::BOTTOM_RIGHT);
        EXPECT_EQ(split->GetBottomRightPaneCoord()->GetRow(), 2);
        EXPECT_EQ(first->GetTabColor()->GetStoredRGB(), 0xFF0000UL);
        EXPECT_EQ(first->GetProtection(), DWorksheet::PROTECTED);
        EXPECT_EQ(wb.GetWorksheetList()->GetWorksheet(1)->GetProtection(), DWorksheet::NOTPROTECTED);

        DDocInfo* info = wb.GetDocInfo();
        EXPECT_EQ(DStringToUtf8(info->GetTitle()), "The title");
        EXPECT_EQ(DStringToUtf8(info->GetSubject()), "Subj");
        EXPECT_EQ(DStringToUtf8(info->GetAuthor()), "Ann");
        EXPECT_EQ(DStringToUtf8(info->GetLastRevisor()), "Bob");
        EXPECT_EQ(DStringToUtf8(info->GetKeywords()), "k1, k2");
        EXPECT_EQ(DStringToUtf8(info->GetDescription()), "Desc");
    }
}

TEST_F(OdsRead, HeaderRowsAndColumnsListsAndStructureProtection) {
    Parts p;
    p.tables = Table("S", "<table:table-header-columns><table:table-column table:number-columns-repeated=\"2\"/>"
                          "</table:table-header-columns><table:table-column/><table:table-header-rows>" +
                              Row(Str("head")) + "</table:table-header-rows>" +
                              Row(Cell("office:value-type=\"string\"",
                                       "<text:list><text:list-item>" + P("one") + "</text:list-item><text:list-item>" +
                                           P("two") + "</text:list-item></text:list>")));
    std::string content = ContentXml(p);
    content.replace(content.find("<office:spreadsheet>"), 20, "<office:spreadsheet table:structure-protected=\"true\">");
    ZipBuilder zip;
    zip.Add("mimetype", p.mimetype, true);
    zip.Add("content.xml", content);
    ASSERT_EQ(Read(zip.Finish()).error, ReadError::NONE) << result.message;
    EXPECT_EQ(sink.Label("S!A2"), "one\ntwo");
    EXPECT_EQ(workbook.GetProtection(), DWorkbook::PROTECTED);
    DPrintData* print = workbook.GetWorksheetList()->GetWorksheet(0)->GetPrintData();
    ASSERT_NE(print, nullptr);
    ASSERT_NE(print->GetRowTitles(), nullptr);
    EXPECT_EQ(print->GetRowTitles()->GetStart()->GetRow(), 0);
    EXPECT_EQ(print->GetRowTitles()->GetEnd()->GetRow(), 0);
    ASSERT_NE(print->GetColumnTitles(), nullptr);
    EXPECT_EQ(print->GetColumnTitles()->GetStart()->GetColumn(), 0);
    EXPECT_EQ(print->GetColumnTitles()->GetEnd()->GetColumn(), 1);
}

TEST_F(OdsRead, ManualPageBreaksOfRowAndColumnStyles) {
    Parts p;
    p.automaticStyles = "<style:style style:name=\"roB\" style:family=\"table-row\"><style:table-row-properties "
                        "fo:break-before=\"page\"/></style:style><style:style style:name=\"coB\" "
                        "style:family=\"table-column\"><style:table-column-properties fo:break-before=\"page\"/>"
                        "</style:style>";
    p.tables = Table("S", "<table:table-column table:number-columns-repeated=\"2\"/><table:table-column "
                          "table:style-name=\"coB\"/>" +
                              Row(Float(1)) + Row(Float(2), "table:number-rows-repeated=\"2\"") +
                              Row(Float(3), "table:style-name=\"roB\""));
    ASSERT_EQ(ReadParts(p).error, ReadError::NONE) << result.message;
    DPrintData* print = workbook.GetWorksheetList()->GetWorksheet(0)->GetPrintData();
    ASSERT_NE(print, nullptr);
    ASSERT_NE(print->GetRowPageBreakList(), nullptr);
    EXPECT_EQ(print->GetRowPageBreakList()->GetPageBreak(0), 3);
    ASSERT_NE(print->GetColumnPageBreakList(), nullptr);
    EXPECT_EQ(print->GetColumnPageBreakList()->GetPageBreak(0), 2);
}

// --- recognition and bad input --------------------------------------------------------------

TEST_F(OdsRead, RecognisesPackagesAndFlatDocumentsByContent) {
    Parts p;
    p.tables = Table("S", Row(Float(1)));
    EXPECT_EQ(RecognizeOds(MakeOds(p)), Recognition::CERTAIN);
    EXPECT_EQ(RecognizeOds(MakeFods(p)), Recognition::CERTAIN);
    Parts tmpl = p;
    tmpl.mimetype = "application/vnd.oasis.opendocument.spreadsheet-template";
    EXPECT_EQ(RecognizeOds(MakeOds(tmpl)), Recognition::CERTAIN);
    Parts text = p;
    text.mimetype = "application/vnd.oasis.opendocument.text";
    EXPECT_EQ(RecognizeOds(MakeOds(text)), Recognition::NO);
    EXPECT_EQ(RecognizeOds(MakeFods(text)), Recognition::NO);
    EXPECT_EQ(RecognizeOds("a,b\n1,2\n"), Recognition::NO);
    // The built-in registry picks the reader by content whatever the name says.
    ReaderRegistry registry;
    RegisterOdsReader(registry);
    const ReaderModule* m = registry.Choose(MakeOds(p), "misnamed.xlsx");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, "ods");
    EXPECT_NE(registry.ByExtension("x.fods"), nullptr);
    EXPECT_NE(registry.ByExtension("x.ots"), nullptr);
}

struct BadCase {
    const char* what;
    std::string bytes;
    const char* message;  // part of the message
};

std::vector<BadCase> BadCases() {
    std::vector<BadCase> cases;
    Parts ok;
    ok.tables = Table("S", Row(Float(1)));
    Parts noContent = ok;
    noContent.content = false;
    cases.push_back({"no content.xml", MakeOds(noContent), "no content.xml"});
    Parts wrong = ok;
    wrong.mimetype = "application/vnd.oasis.opendocument.text";
    cases.push_back({"wrong mimetype", MakeOds(wrong), "mimetype"});
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<text:span>";
    Parts nested = ok;
    nested.tables = Table("S", Row(Cell("office:value-type=\"string\"", "<text:p>" + deep + "</text:p>")));
    cases.push_back({"nesting 100000 deep", MakeOds(nested), "content.xml"});
    std::string doctype = MakeFods(ok);
    doctype.insert(doctype.find('\n') + 1, "<!DOCTYPE office:document [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]>\n");
    cases.push_back({"DOCTYPE with entities", doctype, "DOCTYPE"});
    ZipBuilder doctypeZip;
    doctypeZip.Add("mimetype", "application/vnd.oasis.opendocument.spreadsheet", true);
    std::string content = ContentXml(ok);
    content.insert(content.find('\n') + 1, "<!DOCTYPE x [<!ENTITY a \"aaaa\">]>\n");
    doctypeZip.Add("content.xml", content);
    cases.push_back({"DOCTYPE in content.xml", doctypeZip.Finish(), "content.xml"});
    std::string truncated = MakeFods(ok);
    truncated.resize(truncated.size() - 40);
    cases.push_back({"truncated flat document", truncated, "document"});
    Parts noTable;
    cases.push_back({"no table", MakeOds(noTable), "no table"});
    cases.push_back({"not a package", std::string("PK\x03\x04garbage", 11), "ods"});
    return cases;
}

TEST_F(OdsRead, BadInputIsDamageWithAReason) {
    for (const BadCase& c : BadCases()) {
        SCOPED_TRACE(c.what);
        DWorkbook wb;
        CountingSink s;
        ReadOptions options;
        options.name = "bad.ods";
        ReadResult r = ReadOds(c.bytes, options, wb, s);
        EXPECT_EQ(r.error, ReadError::DAMAGED);
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        EXPECT_EQ(r.message.find('\n'), std::string::npos) << r.message;
    }
}

TEST_F(OdsRead, ARefusingSinkStopsTheRead) {
    class Refusing : public CellSink {
    public:
        long Cell(DCell&, const DFormatRunList*) override { return ++n == 2 ? 0x80220401L : 0; }
        int n = 0;
    } refusing;
    Parts p;
    p.tables = Table("S", Row(Float(1) + Float(2) + Float(3)));
    data = MakeOds(p);
    ReadResult r = ReadOds(data, ReadOptions(), workbook, refusing);
    EXPECT_EQ(r.error, ReadError::SINK);
    EXPECT_EQ(r.status, 0x80220401L);
    EXPECT_EQ(refusing.n, 2);
}

}  // namespace
