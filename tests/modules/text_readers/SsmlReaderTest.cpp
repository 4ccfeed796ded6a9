// The SpreadsheetML 2003 reader on the hand-written source, on LibreOffice's output of the
// test sources, and on damaged and hostile workbooks assembled here.
#include "TextReaderSupport.h"

#include "SSStatus.h"
#include "format/DBorder.h"
#include "format/DBorderLine.h"
#include "format/DCellAttr.h"
#include "format/DColor.h"
#include "format/DStyleMgr.h"
#include "format/DTextAttr.h"
#include "formula/DToken.h"
#include "model/DDefaults.h"
#include "model/DNote.h"
#include "model/DRange.h"
#include "model/DRangeList.h"
#include "numfmt/DNumFmt.h"
#include "settings/DCaption.h"
#include "settings/DDocInfo.h"
#include "settings/DMargins.h"
#include "settings/DPrintData.h"
#include "settings/DSplitInfo.h"
#include "settings/DViewInfo.h"
#include "ssml_reader/SsmlReader.h"

#include <gtest/gtest.h>

using namespace ssmod;
using namespace ssmodtest;

namespace {

std::string Book(const std::string& table, const std::string& before = "") {
    return "<?xml version=\"1.0\"?><Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
           "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">" +
           before + "<Worksheet ss:Name=\"S\"><Table>" + table + "</Table></Worksheet></Workbook>";
}

class SsmlHandWrittenTest : public ::testing::Test {
protected:
    void SetUp() override {
        read = std::make_unique<Read>(ReadSsml, ReadFile(std::string(SSMOD_TEST_DATA) + "/panes.xml"), "panes.xml");
        ASSERT_EQ(read->result.error, ReadError::NONE) << read->result.message;
    }
    std::unique_ptr<Read> read;
};

TEST_F(SsmlHandWrittenTest, FrozenPanesAndActiveSheet) {
    DWorksheet* ws = read->workbook.GetWorksheetList()->GetWorksheet(0);
    ASSERT_NE(ws->GetViewInfo(), nullptr);
    DSplitInfo* split = ws->GetViewInfo()->GetSplitInfo();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->GetMode(), DSplitInfo::FREEZE);
    EXPECT_EQ(split->GetNumColFromLeft(), 1);
    EXPECT_EQ(split->GetNumRowsFromTop(), 1);
    ASSERT_NE(split->GetBottomRightPaneCoord(), nullptr);
    EXPECT_EQ(split->GetBottomRightPaneCoord()->GetRow(), 1);
    EXPECT_EQ(read->result.activeSheet, 0);
}

TEST_F(SsmlHandWrittenTest, DocumentPropertiesOfTheWorkbook) {
    DDocInfo* info = read->workbook.GetDocInfo();
    EXPECT_EQ(DStringToUtf8(info->GetTitle()), "Frozen panes");
    EXPECT_EQ(DStringToUtf8(info->GetAuthor()), "Hand & Written");
    EXPECT_EQ(DStringToUtf8(info->GetKeywords()), "panes, R1C1");
    EXPECT_EQ(DStringToUtf8(info->GetSubject()), "");
}

TEST_F(SsmlHandWrittenTest, R1C1FormulasNamesAndStyles) {
    CollectingSink& sink = read->sink;
    WorkbookFormulaContext ctx(read->workbook);
    EXPECT_EQ(sink.Rendered("Frozen!C2", ctx), "B2*2");
    EXPECT_EQ(sink.Rendered("Frozen!C3", ctx), "SUM($B$2:$B$3)+C2");
    EXPECT_EQ(sink.Rendered("Frozen!C4", ctx), "SUM(Totals)");
    EXPECT_EQ(sink.Formula("Frozen!C3")->GetFloatValue(), 35.0);
    DRange* totals = read->workbook.GetRangeList()->GetRange(Utf8ToDString("Totals"));
    ASSERT_NE(totals, nullptr);
    ASSERT_NE(totals->GetDimension()->GetEnd(), nullptr);
    EXPECT_EQ(totals->GetDimension()->GetStart()->GetRow(), 1);
    EXPECT_EQ(totals->GetDimension()->GetEnd()->GetRow(), 2);
    DStyleMgr* mgr = read->workbook.GetStyleMgr();
    DTextAttr* bold = mgr->GetTextAttrByStyleID(sink.Style("Frozen!A1"));
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->IsBold());
    DBorder* line = mgr->GetBorderByStyleID(sink.Style("Frozen!B1"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetBottomBorder()->GetBorder(), DBorderLine::DOUBLE);
    // Cells that name no style have none; styles without a parent build on the Default style.
    EXPECT_EQ(sink.Style("Frozen!A2"), -1);
    DTextAttr* lineText = mgr->GetTextAttrByStyleID(sink.Style("Frozen!B1"));
    ASSERT_NE(lineText, nullptr);
    ASSERT_NE(lineText->GetSize(), nullptr);
    EXPECT_EQ(lineText->GetSize()->GetTwips(), 200);
    EXPECT_EQ(sink.columns["0:0"], 1200);
}

// A formula with a function the model has no token for keeps its cached result.
TEST_F(SsmlHandWrittenTest, UnknownFunctionKeepsTheCachedValue) {
    DFormulaCell* f = read->sink.Formula("Frozen!C5");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->GetFormula()->GetNumTokens(), 1);
    EXPECT_EQ(f->GetFormula()->GetLast()->GetType(), KPL_INVALID_FUNC);
    EXPECT_EQ(f->GetFloatValue(), 7.0);
    EXPECT_EQ(read->result.invalidFormulas, 1);
}

TEST(SsmlTest, RecognisedByRootOrProcessingInstruction) {
    EXPECT_EQ(RecognizeSsml(ReadFile(std::string(SSMOD_TEST_DATA) + "/panes.xml")), Recognition::CERTAIN);
    EXPECT_EQ(RecognizeSsml(Book("")), Recognition::CERTAIN);
    EXPECT_EQ(RecognizeSsml("<?xml version=\"1.0\"?><?mso-application progid=\"Excel.Sheet\"?><Workbook/>"),
              Recognition::CERTAIN);
    EXPECT_EQ(RecognizeSsml("<?xml version=\"1.0\"?><Workbook/>"), Recognition::NO);
    EXPECT_EQ(RecognizeSsml("<gnm:Workbook xmlns:gnm=\"http://www.gnumeric.org/v10.dtd\"/>"), Recognition::NO);
    EXPECT_EQ(RecognizeSsml("a,b\n"), Recognition::NO);
}

// Every data type, dates as serials, error values, rich text, spans and merges.
TEST(SsmlTest, CellTypesSpansAndMerges) {
    Read r(ReadSsml,
           Book("<Column ss:Span=\"2\" ss:Width=\"30\"/>"
                "<Row><Cell><Data ss:Type=\"DateTime\">2024-03-01T12:00:00.000</Data></Cell>"
                "<Cell><Data ss:Type=\"Error\">#N/A</Data></Cell>"
                "<Cell ss:MergeAcross=\"1\" ss:MergeDown=\"1\"><Data ss:Type=\"Boolean\">0</Data></Cell>"
                "<Cell><Data ss:Type=\"String\">after</Data></Cell></Row>"
                "<Row ss:Index=\"4\" ss:Span=\"2\" ss:Height=\"20\"><Cell ss:Index=\"3\"><ss:Data ss:Type=\"String\" "
                "xmlns=\"http://www.w3.org/TR/REC-html40\">a <B>b<I>c</I></B></ss:Data></Cell></Row>"
                "<Row><Cell><Data ss:Type=\"Number\">1e2</Data></Cell></Row>"));
    ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
    EXPECT_EQ(r.sink.Number("S!A1"), 45352.5);
    auto* na = static_cast<DValueCell*>(r.sink.Find("S!B1"));
    ASSERT_NE(na, nullptr);
    EXPECT_TRUE(na->IsValueNA());
    ASSERT_NE(r.sink.Find("S!C1"), nullptr);
    EXPECT_FALSE(r.sink.Logical("S!C1"));
    EXPECT_EQ(r.sink.Label("S!E1"), "after");  // the merge across covers D1
    ASSERT_EQ(r.sink.merges.size(), 1u);
    EXPECT_EQ(r.sink.merges[0], "0:C1:D2");
    EXPECT_EQ(r.sink.Label("S!C4"), "a bc");
    EXPECT_EQ(r.sink.Number("S!A7"), 100.0);  // after rows 4 to 6 of the span
    EXPECT_EQ(r.sink.columns.size(), 3u);
    ASSERT_TRUE(r.sink.runsByName.count("S!C4"));
    DStyleMgr* mgr = r.workbook.GetStyleMgr();
    DFormatRunList* runs = r.sink.runsByName["S!C4"];
    EXPECT_FALSE(mgr->GetTextAttrByIndex(runs->GetValue(0, 1))->IsBold());
    EXPECT_TRUE(mgr->GetTextAttrByIndex(runs->GetValue(2, 2))->IsBold());
    EXPECT_FALSE(mgr->GetTextAttrByIndex(runs->GetValue(2, 2))->IsItalic());
    EXPECT_TRUE(mgr->GetTextAttrByIndex(runs->GetValue(3, 3))->IsItalic());
    EXPECT_TRUE(mgr->GetTextAttrByIndex(runs->GetValue(3, 3))->IsBold());
}

// Comments become notes; a comment on a cell without data comes on an empty label.
TEST(SsmlTest, CommentsBecomeNotes) {
    Read r(ReadSsml,
           Book("<Row><Cell><Comment ss:Author=\"T\"><ss:Data>on <B>a</B> value</ss:Data></Comment>"
                "<Data ss:Type=\"Number\">1</Data></Cell><Cell><Comment><ss:Data>alone</ss:Data></Comment></Cell>"
                "<Cell><Data ss:Type=\"Number\">2</Data></Cell></Row>"));
    ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
    auto note = [&](const char* cell) {
        DCell* c = r.sink.Find(cell);
        return c != nullptr && c->GetNote() != nullptr ? DStringToUtf8(c->GetNote()->GetNoteText()) : std::string("-");
    };
    EXPECT_EQ(note("S!A1"), "on a value");
    EXPECT_EQ(r.sink.Number("S!A1"), 1.0);
    EXPECT_EQ(note("S!B1"), "alone");
    EXPECT_EQ(r.sink.Label("S!B1"), "");
    EXPECT_EQ(note("S!C1"), "-");
}

// Split (not frozen) panes keep their distances in twips; the zoom and the default sizes are kept.
TEST(SsmlTest, SplitPanesAndZoom) {
    std::string book = Book("<Row><Cell><Data ss:Type=\"Number\">1</Data></Cell></Row>");
    book.replace(book.find("<Table>"), 7, "<Table ss:DefaultColumnWidth=\"54\" ss:DefaultRowHeight=\"15\">");
    book.insert(book.find("</Worksheet>"),
                "<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\"><Zoom>75</Zoom>"
                "<SplitHorizontal>600</SplitHorizontal><TopRowBottomPane>3</TopRowBottomPane>"
                "<ActivePane>2</ActivePane></WorksheetOptions>");
    Read r(ReadSsml, book);
    ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
    DWorksheet* ws = r.workbook.GetWorksheetList()->GetWorksheet(0);
    ASSERT_NE(ws->GetViewInfo(), nullptr);
    EXPECT_EQ(ws->GetViewInfo()->GetZoom(), 75);
    DSplitInfo* split = ws->GetViewInfo()->GetSplitInfo();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->GetMode(), DSplitInfo::SPLIT);
    EXPECT_EQ(split->GetDistFromTop().GetTwips(), 600);
    EXPECT_EQ(split->GetBottomRightPaneCoord()->GetRow(), 3);
    EXPECT_EQ(split->GetActivePane(), DSplitInfo::BOTTOM_LEFT);
    ASSERT_NE(ws->GetDefaults(), nullptr);
    EXPECT_EQ(ws->GetDefaults()->GetColWidth()->GetTwips(), 1080);
    EXPECT_EQ(ws->GetDefaults()->GetRowHeight()->GetTwips(), 300);
}

// Page layout, margins in inches, header and footer codes, paper, grid lines, print area,
// and the sheet's protection.
TEST(SsmlTest, PageSetup) {
    std::string book = Book("<Row><Cell><Data ss:Type=\"Number\">1</Data></Cell></Row>");
    book.insert(book.find("<Table>"), "<Names><NamedRange ss:Name=\"Print_Area\" ss:RefersTo=\"=S!R1C1:R3C2\"/></Names>");
    book.insert(book.find("</Worksheet>"),
                "<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\"><PageSetup>"
                "<Layout x:Orientation=\"Landscape\" x:CenterHorizontal=\"1\" "
                "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"/>"
                "<Header x:Margin=\"0.3\" x:Data=\"&amp;L&amp;A&amp;C&amp;&quot;Arial,Bold&quot;&amp;12Report &amp;&amp; more"
                "&amp;RPage &amp;P of &amp;N\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\"/>"
                "<PageMargins x:Bottom=\"0.75\" x:Left=\"0.5\" x:Right=\"0.5\" x:Top=\"1\" "
                "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"/></PageSetup>"
                "<Print><PaperSizeIndex>9</PaperSizeIndex><Gridlines/></Print>"
                "<ProtectContents>True</ProtectContents></WorksheetOptions>");
    Read r(ReadSsml, book);
    ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
    EXPECT_EQ(r.workbook.GetWorksheetList()->GetWorksheet(0)->GetProtection(), DWorksheet::PROTECTED);
    DPrintData* print = r.workbook.GetWorksheetList()->GetWorksheet(0)->GetPrintData();
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->GetOrientation(), DPrintData::LANDSCAPE);
    EXPECT_EQ(print->GetCentering(), DPrintData::LEFT_TO_RIGHT);
    EXPECT_EQ(print->GetPaperType(), DPrintData::PAPER_A4);
    EXPECT_EQ(print->GetGrids(), DPrintData::BOTH_GRIDS);
    ASSERT_NE(print->GetMargins(), nullptr);
    EXPECT_EQ(print->GetMargins()->GetTop()->GetTwips(), 1440);
    EXPECT_EQ(print->GetMargins()->GetLeft()->GetTwips(), 720);
    ASSERT_NE(print->GetHeader(), nullptr);
    EXPECT_EQ(CaptionText(print->GetHeader()->GetLeftPrintStream()), "S");
    EXPECT_EQ(CaptionText(print->GetHeader()->GetCenterPrintStream()), "Report & more");
    EXPECT_EQ(CaptionText(print->GetHeader()->GetRightPrintStream()), "Page {page} of {pages}");
    DSSDimension* area = print->GetPrintArea();
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area->GetEnd(), nullptr);
    EXPECT_EQ(area->GetEnd()->GetRow(), 2);
    EXPECT_EQ(area->GetEnd()->GetColumn(), 1);
}

// A workbook counting from 1904 keeps its dates: date-formatted numbers move to the model's
// origin, dates written as dates are what they say, other numbers stay.
TEST(SsmlTest, DatesOfThe1904System) {
    Read r(ReadSsml,
           Book("<Row><Cell ss:StyleID=\"d\"><Data ss:Type=\"Number\">1</Data></Cell>"
                "<Cell ss:StyleID=\"d\"><Data ss:Type=\"DateTime\">1904-01-02T00:00:00.000</Data></Cell>"
                "<Cell><Data ss:Type=\"Number\">1</Data></Cell></Row>",
                "<ExcelWorkbook xmlns=\"urn:schemas-microsoft-com:office:excel\"><Date1904/></ExcelWorkbook>"
                "<Styles><Style ss:ID=\"d\"><NumberFormat ss:Format=\"Short Date\"/></Style></Styles>"));
    ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
    EXPECT_EQ(r.sink.Number("S!A1"), 1463.0);
    EXPECT_EQ(r.sink.Number("S!B1"), 1463.0);
    EXPECT_EQ(r.sink.Number("S!C1"), 1.0);
}

// A formula may name a sheet that comes later; the workbook's active sheet wins over a sheet
// marked selected.
TEST(SsmlTest, LaterSheetsAndTheActiveSheet) {
    Read r(ReadSsml,
           "<?xml version=\"1.0\"?><Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
           "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">"
           "<ExcelWorkbook xmlns=\"urn:schemas-microsoft-com:office:excel\"><ActiveSheet>1</ActiveSheet></ExcelWorkbook>"
           "<Worksheet ss:Name=\"First\"><Table><Row><Cell ss:Formula=\"=Later!R1C1*2\"><Data ss:Type=\"Number\">6"
           "</Data></Cell></Row></Table><WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\"><Selected/>"
           "</WorksheetOptions></Worksheet>"
           "<Worksheet ss:Name=\"Later\"><Table><Row><Cell><Data ss:Type=\"Number\">3</Data></Cell></Row></Table>"
           "</Worksheet></Workbook>");
    ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
    WorkbookFormulaContext ctx(r.workbook);
    EXPECT_EQ(r.sink.Rendered("First!A1", ctx), "Later!$A$1*2");
    EXPECT_EQ(r.result.invalidFormulas, 0);
    EXPECT_EQ(r.result.activeSheet, 1);
}

// Indexes and spans are clipped to the sheet before anything is walked.
TEST(SsmlTest, HugeIndexesAndSpansAreClipped) {
    Read r(ReadSsml,
           Book("<Column ss:Span=\"4000000000\" ss:Width=\"30\"/><Column ss:Index=\"99999999999\" ss:Width=\"9\"/>"
                "<Row ss:Span=\"99999999999999999999\"><Cell ss:Index=\"16384\" ss:MergeAcross=\"4000000000\" "
                "ss:MergeDown=\"4000000000\"><Data ss:Type=\"Number\">1</Data></Cell>"
                "<Cell><Data ss:Type=\"Number\">2</Data></Cell></Row>"
                "<Row><Cell><Data ss:Type=\"Number\">3</Data></Cell></Row>"
                "<Row ss:Index=\"4000000000\"><Cell><Data ss:Type=\"Number\">4</Data></Cell></Row>"));
    ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
    EXPECT_EQ(r.result.cells, 1);
    EXPECT_EQ(r.sink.Number("S!XFD1"), 1.0);
    EXPECT_EQ(r.sink.columns.size(), 16384u);
    ASSERT_EQ(r.sink.merges.size(), 1u);
    EXPECT_EQ(r.sink.merges[0], "0:XFD1:XFD1048576");
}

TEST(SsmlTest, DamagedWorkbooks) {
    const std::string good = Book("<Row><Cell><Data ss:Type=\"Number\">1</Data></Cell></Row>");
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"unclosed document", good.substr(0, good.size() - 12), ""},
        {"cut inside an attribute", good.substr(0, good.find("Number") + 3), ""},
        {"malformed XML", Book("<Row><Cell><Data ss:Type=\"Number\">1</Data></Cel></Row>"), ""},
        {"character reference to NUL", Book("<Row><Cell><Data ss:Type=\"String\">&#0;</Data></Cell></Row>"), ""},
        {"row going back", Book("<Row ss:Index=\"3\"/><Row ss:Index=\"2\"/>"), "row index goes back"},
        {"cell going back", Book("<Row><Cell ss:Index=\"3\"/><Cell ss:Index=\"1\"/></Row>"), "cell index goes back"},
        {"no worksheet",
         "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"><Styles/></Workbook>",
         "no worksheet"},
        {"nesting 100,000 deep",
         Book("<Row><Cell><Data ss:Type=\"String\">" + [] {
             std::string deep;
             for (int i = 0; i < 100000; ++i) deep += "<B>";
             return deep;
         }()),
         ""},
        {"another root", "<Workbook/>", "not a SpreadsheetML workbook"},
        {"empty", "", "the file is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read r(ReadSsml, c.bytes, "bad.xml");
        EXPECT_EQ(r.result.error, ReadError::DAMAGED);
        EXPECT_EQ(r.result.message.rfind("'bad.xml' is not a readable xls-xml file: ", 0), 0u) << r.result.message;
        EXPECT_NE(r.result.message.find(c.message), std::string::npos) << r.result.message;
    }
}

// A sink that refuses a cell stops the read, and the reader reports the sink's status.
TEST(SsmlTest, SinkRefusalStopsTheRead) {
    struct Refusing : CollectingSink {
        long Cell(DCell& cell, const DFormatRunList* runs) override {
            if (cells.size() == 2) return SSR_VALUE_OUT_OF_RANGE_ERR;
            return CollectingSink::Cell(cell, runs);
        }
    } sink;
    DWorkbook workbook;
    ReadOptions options;
    options.name = "panes.xml";
    ReadResult r = ReadSsml(ReadFile(std::string(SSMOD_TEST_DATA) + "/panes.xml"), options, workbook, sink);
    EXPECT_EQ(r.error, ReadError::SINK);
    EXPECT_EQ(r.status, SSR_VALUE_OUT_OF_RANGE_ERR);
    EXPECT_EQ(sink.cells.size(), 2u);
}

// LibreOffice's SpreadsheetML output of the test source.
class LibreOfficeXmlTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed (scripts/deps.sh modules installs it)";
        std::string path = std::string(SSMOD_CONVERTED) + "/basic.xml";
        ASSERT_TRUE(FileExists(path)) << path << " was not written by LibreOffice";
        read = std::make_unique<Read>(ReadSsml, ReadFile(path), path);
        ASSERT_EQ(read->result.error, ReadError::NONE) << read->result.message;
    }
    std::unique_ptr<Read> read;
};

TEST_F(LibreOfficeXmlTest, SheetsValuesAndStyles) {
    CollectingSink& sink = read->sink;
    DWorksheetList* list = read->workbook.GetWorksheetList();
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
    EXPECT_EQ(sink.Label("Other!B1"), "Gr\xC3\xBC\xC3\x9F" "e");
    DStyleMgr* mgr = read->workbook.GetStyleMgr();
    DCellAttr* fill = mgr->GetCellAttrByStyleID(sink.Style("Data!C1"));
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(fill->GetBGColor(), nullptr);
    EXPECT_EQ(fill->GetBGColor()->GetStoredRGB(), 0xFFFF00UL);
    DBorder* border = mgr->GetBorderByStyleID(sink.Style("Data!B1"));
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->GetBottomBorder()->GetBorder(), DBorderLine::THIN_SINGLE);
    EXPECT_FALSE(border->GetTopBorder()->HasBorder());
    DNumFmt* fmt = mgr->GetNumFmtByStyleID(sink.Style("Data!D1"));
    ASSERT_NE(fmt, nullptr);
    EXPECT_EQ(fmt->GetNumberFormatA(), "0.00%");
    EXPECT_NEAR(sink.columns["0:0"], 1701, 20);
    EXPECT_NEAR(sink.columns["0:1"], 1134, 20);
    ASSERT_EQ(sink.merges.size(), 1u);
    EXPECT_EQ(sink.merges[0], "0:A4:B4");
}

// LibreOffice writes its formulas in OpenFormula with an "of:" prefix; they are read as such,
// with their cached results. The file carries no names, so SUM(MyRange) cannot be read.
TEST_F(LibreOfficeXmlTest, OpenFormulaFormulasAndRichText) {
    CollectingSink& sink = read->sink;
    WorkbookFormulaContext ctx(read->workbook);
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
        {"Data!C3", KPL_POWER, "-B1^2", 1764},
    };
    for (const Expect& e : formulas) {
        SCOPED_TRACE(e.cell);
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
    EXPECT_TRUE(c2->IsValueSTR());
    EXPECT_EQ(DStringToUtf8(c2->GetStringValue()), "big");
    DFormulaCell* e3 = sink.Formula("Data!E3");
    ASSERT_NE(e3, nullptr);
    EXPECT_TRUE(e3->IsValueBOOLEAN());
    EXPECT_EQ(read->result.invalidFormulas, 1);

    EXPECT_EQ(sink.Label("Other!C1"), "plain bold");
    ASSERT_TRUE(sink.runsByName.count("Other!C1"));
    DStyleMgr* mgr = read->workbook.GetStyleMgr();
    EXPECT_TRUE(mgr->GetTextAttrByIndex(sink.runsByName["Other!C1"]->GetValue(6, 9))->IsBold());
    EXPECT_FALSE(mgr->GetTextAttrByIndex(sink.runsByName["Other!C1"]->GetValue(0, 5))->IsBold());
}

}  // namespace
