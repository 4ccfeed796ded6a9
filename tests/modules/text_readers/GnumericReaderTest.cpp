// The Gnumeric reader on files Gnumeric wrote (from LibreOffice's ods of the test sources), on
// the hand-written source, and on damaged and hostile workbooks assembled here.
#include "TextReaderSupport.h"

#include "format/DBorder.h"
#include "format/DBorderLine.h"
#include "format/DCellAttr.h"
#include "format/DColor.h"
#include "format/DStyleMgr.h"
#include "format/DTextAttr.h"
#include "formula/DToken.h"
#include "gnumeric_reader/GnumericReader.h"
#include "model/DDefaults.h"
#include "model/DNote.h"
#include "model/DRange.h"
#include "model/DRangeList.h"
#include "numfmt/DNumFmt.h"
#include "reader_common/SheetDelivery.h"
#include "settings/DCaption.h"
#include "settings/DDocInfo.h"
#include "settings/DMargins.h"
#include "settings/DPrintData.h"
#include "settings/DSplitInfo.h"
#include "settings/DViewInfo.h"

#include <gtest/gtest.h>

using namespace ssmod;
using namespace ssmodtest;

namespace {

const char kHead[] =
    "<?xml version=\"1.0\"?><gnm:Workbook xmlns:gnm=\"http://www.gnumeric.org/v10.dtd\">"
    "<gnm:SheetNameIndex><gnm:SheetName>S</gnm:SheetName></gnm:SheetNameIndex><gnm:Sheets><gnm:Sheet>"
    "<gnm:Name>S</gnm:Name>";
const char kTail[] = "</gnm:Sheet></gnm:Sheets></gnm:Workbook>";

std::string Book(const std::string& sheetBody) { return kHead + sheetBody + kTail; }
std::string Cells(const std::string& cells) { return Book("<gnm:Cells>" + cells + "</gnm:Cells>"); }

TEST(GnumericTest, HandWrittenSourcePlainAndCompressed) {
    std::string xml = ReadFile(std::string(SSMOD_TEST_DATA) + "/small.gnumeric.xml");
    for (const std::string& bytes : {xml, Gzip(xml)}) {
        EXPECT_EQ(RecognizeGnumeric(bytes), Recognition::CERTAIN);
        Read r(ReadGnumeric, bytes);
        ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
        EXPECT_EQ(r.sink.Number("First!A1"), 5.0);
        EXPECT_EQ(r.sink.Label("First!A2"), "text");
        WorkbookFormulaContext ctx(r.workbook);
        EXPECT_EQ(r.sink.Rendered("First!B1", ctx), "A1*3");
    }
}

TEST(GnumericTest, OtherContentIsNotGnumeric) {
    const std::string others[] = {
        "<?xml version=\"1.0\"?><Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"/>",
        Gzip("just text"),
        "a,b\n",
        std::string("PK\x03\x04", 4),
    };
    for (const std::string& o : others) EXPECT_EQ(RecognizeGnumeric(o), Recognition::NO) << o;
}

// Cell types, shared expressions, rich text, error values, a value's own number format;
// cells out of order come sorted.
TEST(GnumericTest, CellKindsInRowOrder) {
    Read r(ReadGnumeric,
           Cells("<gnm:Cell Row=\"1\" Col=\"0\" ValueType=\"20\">TRUE</gnm:Cell>"
                 "<gnm:Cell Row=\"0\" Col=\"1\" ValueType=\"50\">#DIV/0!</gnm:Cell>"
                 "<gnm:Cell Row=\"0\" Col=\"0\" ValueType=\"40\">2.5</gnm:Cell>"
                 "<gnm:Cell Row=\"2\" Col=\"0\" ExprID=\"1\">=A1*2</gnm:Cell>"
                 "<gnm:Cell Row=\"3\" Col=\"0\" ExprID=\"1\"/>"
                 "<gnm:Cell Row=\"4\" Col=\"0\" ValueType=\"60\" ValueFormat=\"@[bold=1:6:10]\">plain bold</gnm:Cell>"
                 "<gnm:Cell Row=\"5\" Col=\"0\" ValueType=\"60\">=not a formula</gnm:Cell>"
                 "<gnm:Cell Row=\"6\" Col=\"0\" ValueType=\"50\">#N/A</gnm:Cell>"
                 "<gnm:Cell Row=\"7\" Col=\"0\" ValueType=\"40\" ValueFormat=\"yyyy-mm-dd\">45000</gnm:Cell>"));
    ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
    EXPECT_EQ(r.sink.Number("S!A1"), 2.5);
    EXPECT_TRUE(r.sink.Logical("S!A2"));
    auto* err = static_cast<DValueCell*>(r.sink.Find("S!B1"));
    ASSERT_NE(err, nullptr);
    EXPECT_TRUE(err->IsValueERR());
    auto* na = static_cast<DValueCell*>(r.sink.Find("S!A7"));
    ASSERT_NE(na, nullptr);
    EXPECT_TRUE(na->IsValueNA());
    WorkbookFormulaContext ctx(r.workbook);
    EXPECT_EQ(r.sink.Rendered("S!A3", ctx), "A1*2");
    EXPECT_EQ(r.sink.Rendered("S!A4", ctx), "A2*2");  // the shared expression, one row down
    EXPECT_EQ(r.sink.Label("S!A6"), "=not a formula");
    ASSERT_TRUE(r.sink.runsByName.count("S!A5"));
    DStyleMgr* mgr = r.workbook.GetStyleMgr();
    DTextAttr* bold = mgr->GetTextAttrByIndex(r.sink.runsByName["S!A5"]->GetValue(6, 9));
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->IsBold());
    DTextAttr* plain = mgr->GetTextAttrByIndex(r.sink.runsByName["S!A5"]->GetValue(0, 5));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->IsBold());
    // A value's own number format.
    DNumFmt* date = mgr->GetNumFmtByStyleID(r.sink.Style("S!A8"));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->GetNumberFormatA(), "yyyy-mm-dd");
    // Row order within the sheet, whatever the file's order.
    for (size_t i = 1; i < r.sink.places.size(); ++i) {
        const auto& a = r.sink.places[i - 1];
        const auto& b = r.sink.places[i];
        EXPECT_TRUE(a.row < b.row || (a.row == b.row && a.col < b.col)) << i;
    }
    EXPECT_EQ(r.result.invalidFormulas, 0);
}

std::string NoteOf(CollectingSink& sink, const std::string& cell) {
    DCell* c = sink.Find(cell);
    if (c == nullptr || c->GetNote() == nullptr) return "<no note at " + cell + ">";
    return DStringToUtf8(c->GetNote()->GetNoteText());
}

// Cell comments become notes; a comment on a cell without a value comes on an empty label.
TEST(GnumericTest, CommentsBecomeNotes) {
    Read r(ReadGnumeric,
           Book("<gnm:Objects><gnm:CellComment ObjectBound=\"A1\" Author=\"T\" Text=\"on a value\"/>"
                "<gnm:CellComment ObjectBound=\"C3\" Text=\"alone\"/></gnm:Objects><gnm:Cells>"
                "<gnm:Cell Row=\"0\" Col=\"0\" ValueType=\"40\">1</gnm:Cell>"
                "<gnm:Cell Row=\"5\" Col=\"0\" ValueType=\"40\">2</gnm:Cell></gnm:Cells>"));
    ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
    EXPECT_EQ(NoteOf(r.sink, "S!A1"), "on a value");
    EXPECT_EQ(NoteOf(r.sink, "S!C3"), "alone");
    EXPECT_EQ(r.sink.Label("S!C3"), "");
    EXPECT_EQ(r.sink.Find("S!A6")->GetNote(), nullptr);
    EXPECT_EQ(r.sink.places[1].row, 2);  // the empty label in its row's place
}

// The sheet's view (frozen panes, zoom, tab colour, the selected sheet) and print area.
TEST(GnumericTest, ViewAndPrintArea) {
    std::string book = kHead;
    book.replace(book.find("<gnm:Sheet>"), 11, "<gnm:Sheet TabColor=\"FFFF:8080:0\">");
    book += "<gnm:Names><gnm:Name><gnm:name>Print_Area</gnm:name><gnm:value>$A$1:$B$3</gnm:value></gnm:Name>"
            "</gnm:Names><gnm:Zoom>1.5</gnm:Zoom><gnm:Cells><gnm:Cell Row=\"0\" Col=\"0\" ValueType=\"40\">1</gnm:Cell></gnm:Cells>"
            "<gnm:SheetLayout TopLeft=\"A1\"><gnm:FreezePanes FrozenTopLeft=\"A1\" UnfrozenTopLeft=\"C2\"/>"
            "</gnm:SheetLayout></gnm:Sheet></gnm:Sheets><gnm:UIData SelectedTab=\"0\"/></gnm:Workbook>";
    Read r(ReadGnumeric, book);
    ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
    EXPECT_EQ(r.result.activeSheet, 0);
    DWorksheet* ws = r.workbook.GetWorksheetList()->GetWorksheet(0);
    ASSERT_NE(ws->GetViewInfo(), nullptr);
    EXPECT_EQ(ws->GetViewInfo()->GetZoom(), 150);
    DSplitInfo* split = ws->GetViewInfo()->GetSplitInfo();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->GetMode(), DSplitInfo::FREEZE);
    EXPECT_EQ(split->GetNumColFromLeft(), 2);
    EXPECT_EQ(split->GetNumRowsFromTop(), 1);
    ASSERT_NE(ws->GetTabColor(), nullptr);
    EXPECT_EQ(ws->GetTabColor()->GetStoredRGB(), 0xFF8000UL);
    ASSERT_NE(ws->GetPrintData(), nullptr);
    DSSDimension* area = ws->GetPrintData()->GetPrintArea();
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area->GetEnd(), nullptr);
    EXPECT_EQ(area->GetEnd()->GetRow(), 2);
    EXPECT_EQ(area->GetEnd()->GetColumn(), 1);
    EXPECT_EQ(r.workbook.GetRangeList()->GetRange(Utf8ToDString("Print_Area")), nullptr);
}

// A workbook counting from 1904 keeps its dates: date cells are moved to the model's origin.
TEST(GnumericTest, DatesOfThe1904System) {
    for (const char* convention : {"<gnm:DateConvention>1904</gnm:DateConvention>",
                                   "<gnm:Calculation gnm:DateConvention=\"Apple:1904\"/>", ""}) {
        SCOPED_TRACE(convention);
        std::string book = std::string(kHead).insert(std::string(kHead).find("<gnm:SheetNameIndex>"), convention);
        book += "<gnm:Styles><gnm:StyleRegion startCol=\"0\" startRow=\"0\" endCol=\"0\" endRow=\"0\">"
                "<gnm:Style Format=\"yyyy-mm-dd\"/></gnm:StyleRegion></gnm:Styles><gnm:Cells>"
                "<gnm:Cell Row=\"0\" Col=\"0\" ValueType=\"40\">1</gnm:Cell>"
                "<gnm:Cell Row=\"0\" Col=\"1\" ValueType=\"40\">1</gnm:Cell></gnm:Cells>";
        book += kTail;
        Read r(ReadGnumeric, book);
        ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
        EXPECT_EQ(r.sink.Number("S!A1"), *convention ? 1463.0 : 1.0);
        EXPECT_EQ(r.sink.Number("S!B1"), 1.0);
    }
}

// Counts and spans a file claims are clipped to the sheet before anything is walked.
TEST(GnumericTest, HugeIndexesAndSpansAreClipped) {
    Read r(ReadGnumeric,
           Book("<gnm:Styles><gnm:StyleRegion startCol=\"0\" startRow=\"0\" endCol=\"4000000000\" "
                "endRow=\"4000000000\"><gnm:Style Fore=\"10000:0:0\" Back=\"FFFF:0:0\" Shade=\"1\">"
                "<gnm:Font Unit=\"10\" Bold=\"1\">Sans</gnm:Font></gnm:Style></gnm:StyleRegion></gnm:Styles>"
                "<gnm:Cols><gnm:ColInfo No=\"2\" Unit=\"30\" Count=\"4000000000\"/>"
                "<gnm:ColInfo No=\"0\" Unit=\"30\" Count=\"4000000000\"/></gnm:Cols>"
                "<gnm:Rows><gnm:RowInfo No=\"99999999999\" Unit=\"30\"/></gnm:Rows>"
                "<gnm:Cells><gnm:Cell Row=\"0\" Col=\"0\" ValueType=\"40\">1</gnm:Cell>"
                "<gnm:Cell Row=\"1048576\" Col=\"0\" ValueType=\"40\">2</gnm:Cell>"
                "<gnm:Cell Row=\"0\" Col=\"16384\" ValueType=\"40\">3</gnm:Cell>"
                "<gnm:Cell Row=\"-1\" Col=\"0\" ValueType=\"40\">4</gnm:Cell></gnm:Cells>"
                "<gnm:MergedRegions><gnm:Merge>A1:XFD1048576</gnm:Merge><gnm:Merge>A1:ZZZZ9</gnm:Merge>"
                "</gnm:MergedRegions>"));
    ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
    EXPECT_EQ(r.result.cells, 1);
    EXPECT_EQ(r.sink.columns.size(), 16382u);  // columns 2 to 16383; the second span goes back
    ASSERT_EQ(r.sink.merges.size(), 1u);
    EXPECT_EQ(r.sink.merges[0], "0:A1:XFD1048576");
    DStyleMgr* mgr = r.workbook.GetStyleMgr();
    DCellAttr* attr = mgr->GetCellAttrByStyleID(r.sink.Style("S!A1"));
    ASSERT_NE(attr, nullptr);
    ASSERT_NE(attr->GetBGColor(), nullptr);
    EXPECT_EQ(attr->GetBGColor()->GetStoredRGB(), 0xFF0000UL);
    // The font colour's component above FFFF is no colour at all.
    DTextAttr* text = mgr->GetTextAttrByStyleID(r.sink.Style("S!A1"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->IsBold());
    EXPECT_EQ(text->GetColor(), nullptr);
}

// Line descriptions are bounded for the whole workbook: repeats over whole sheets on many
// sheets end in bounded time.
TEST(GnumericTest, LineDescriptionsAreBoundedPerWorkbook) {
    std::string book = "<gnm:Workbook xmlns:gnm=\"http://www.gnumeric.org/v10.dtd\"><gnm:Sheets>";
    for (int i = 0; i < 8; ++i) {
        book += "<gnm:Sheet><gnm:Name>S" + std::to_string(i) +
                "</gnm:Name><gnm:Rows><gnm:RowInfo No=\"0\" Unit=\"20\" Count=\"99999999\"/></gnm:Rows></gnm:Sheet>";
    }
    book += "</gnm:Sheets></gnm:Workbook>";
    struct Counting : CollectingSink {
        long Line(long, bool, DCellLine&) override {
            ++lines;
            return 0;
        }
        long lines = 0;
    } sink;
    DWorkbook workbook;
    ReadOptions options;
    ReadResult r = ReadGnumeric(book, options, workbook, sink);
    ASSERT_EQ(r.error, ReadError::NONE) << r.message;
    EXPECT_EQ(workbook.GetWorksheetList()->GetNumOfWorksheets(), 8);
    EXPECT_EQ(sink.lines, SheetDelivery::kMaxLines);
}

// Damage is damage: each case ends with a clear message and no success.
TEST(GnumericTest, DamagedWorkbooks) {
    const std::string good = Cells("<gnm:Cell Row=\"0\" Col=\"0\" ValueType=\"40\">1</gnm:Cell>");
    std::string gz = Gzip(good);
    std::string badCrc = gz;
    badCrc[badCrc.size() - 6] = static_cast<char>(badCrc[badCrc.size() - 6] ^ 0x55);
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"unclosed document", good.substr(0, good.size() - 20), ""},
        {"truncated gzip", gz.substr(0, gz.size() / 2), ""},
        {"gzip CRC", badCrc, ""},
        {"malformed XML", Cells("<gnm:Cell Row=\"0\" Col=\"0\">1</gnm:Cel>"), ""},
        {"character reference to NUL", Cells("<gnm:Cell Row=\"0\" Col=\"0\" ValueType=\"60\">&#0;</gnm:Cell>"), ""},
        {"nesting 100,000 deep", Cells("<gnm:Cell Row=\"0\" Col=\"0\">" + [] {
             std::string deep;
             for (int i = 0; i < 100000; ++i) deep += "<a>";
             return deep;
         }()),
         ""},
        {"no sheet", "<gnm:Workbook xmlns:gnm=\"http://www.gnumeric.org/v10.dtd\"/>", "the workbook has no sheet"},
        {"another root", "<Workbook/>", "not a Gnumeric workbook"},
        {"empty", "", "the file is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read r(ReadGnumeric, c.bytes, "bad.gnumeric");
        EXPECT_EQ(r.result.error, ReadError::DAMAGED);
        EXPECT_EQ(r.result.message.rfind("'bad.gnumeric' is not a readable gnumeric file: ", 0), 0u) << r.result.message;
        EXPECT_NE(r.result.message.find(c.message), std::string::npos) << r.result.message;
    }
}

// A compressed file that inflates past the cap is refused before it is all inflated.
TEST(GnumericTest, GzipBombPastTheCap) {
    std::string big = Book("<gnm:Cells>" + std::string(4 << 20, ' ') + "</gnm:Cells>");
    std::string gz = Gzip(big);
    ASSERT_LT(gz.size(), 64u * 1024);
    ReadOptions options;
    options.name = "bomb.gnumeric";
    DWorkbook workbook;
    CollectingSink sink;
    ReadResult r = ReadGnumericLimited(gz, options, workbook, sink, 1 << 20);
    EXPECT_EQ(r.error, ReadError::DAMAGED);
    EXPECT_NE(r.message.find("bomb.gnumeric"), std::string::npos) << r.message;
    Read whole(ReadGnumeric, gz);
    EXPECT_EQ(whole.result.error, ReadError::NONE) << whole.result.message;
}

// Files Gnumeric itself wrote.
class GnumericFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string path = std::string(SSMOD_GNUMERIC_FILES) + "/basic.gnumeric";
        if (!FileExists(path)) GTEST_SKIP() << "ssconvert or LibreOffice is not installed (scripts/deps.sh modules)";
        read = std::make_unique<Read>(ReadGnumeric, ReadFile(path), path);
        ASSERT_EQ(read->result.error, ReadError::NONE) << read->result.message;
    }
    std::unique_ptr<Read> read;
};

TEST_F(GnumericFileTest, SheetsValuesStylesAndFormulas) {
    DWorkbook& wb = read->workbook;
    CollectingSink& sink = read->sink;
    DWorksheetList* list = wb.GetWorksheetList();
    ASSERT_EQ(list->GetNumOfWorksheets(), 2);
    EXPECT_EQ(DStringToUtf8(*list->GetWorksheet(0)->GetName()), "Data");
    EXPECT_EQ(DStringToUtf8(*list->GetWorksheet(1)->GetName()), "Other");
    EXPECT_EQ(sink.Label("Data!A1"), "Name");
    EXPECT_EQ(sink.Number("Data!B1"), 42.0);
    EXPECT_EQ(sink.Number("Data!C1"), -1.5);
    EXPECT_EQ(sink.Number("Data!D1"), 0.125);
    EXPECT_TRUE(sink.Logical("Data!E1"));
    EXPECT_EQ(sink.Label("Data!A4"), "Merged, \"quoted\"");
    EXPECT_EQ(sink.Number("Other!A1"), 7.0);
    EXPECT_EQ(sink.Label("Other!B1"), "Gr\xC3\xBC\xC3\x9F" "e");

    DStyleMgr* mgr = wb.GetStyleMgr();
    DCellAttr* fill = mgr->GetCellAttrByStyleID(sink.Style("Data!C1"));
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(fill->GetBGColor(), nullptr);
    EXPECT_EQ(fill->GetBGColor()->GetStoredRGB(), 0xFFFF00UL);
    DBorder* border = mgr->GetBorderByStyleID(sink.Style("Data!B1"));
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->GetBottomBorder()->GetBorder(), DBorderLine::THIN_DASH);
    EXPECT_FALSE(border->GetTopBorder()->HasBorder());
    DTextAttr* bold = mgr->GetTextAttrByStyleID(sink.Style("Data!A1"));
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->IsBold());
    EXPECT_FALSE(mgr->GetTextAttrByStyleID(sink.Style("Data!B1"))->IsBold());
    DNumFmt* fmt = mgr->GetNumFmtByStyleID(sink.Style("Data!D1"));
    ASSERT_NE(fmt, nullptr);
    EXPECT_EQ(fmt->GetNumberFormatA(), "0.00%");

    WorkbookFormulaContext ctx(wb);
    struct Expect {
        const char* cell;
        long root;
        const char* text;
    };
    const Expect formulas[] = {
        {"Data!A2", KPL_ADD, "B1*2+1"},
        {"Data!B2", KPL_SUM_FUNC, "SUM(B1:C1)"},
        {"Data!C2", KPL_IF_FUNC, "IF(B1>10,\"big\",\"small\")"},
        {"Data!D2", KPL_SUB, "Other!$A$1-$B$1"},
        {"Data!E2", KPL_SUM_FUNC, "SUM(MyRange)"},
        {"Data!C3", KPL_POWER, "(-B1)^2"},
    };
    for (const Expect& e : formulas) {
        SCOPED_TRACE(e.cell);
        DFormulaCell* f = sink.Formula(e.cell);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->GetFormula()->GetNumTokens(), 1);
        EXPECT_EQ(f->GetFormula()->GetLast()->GetType(), e.root);
        EXPECT_EQ(sink.Rendered(e.cell, ctx), e.text);
    }
    EXPECT_EQ(read->result.invalidFormulas, 0);
    EXPECT_EQ(read->result.activeSheet, 0);
    // Page setup as Gnumeric wrote it from LibreOffice's page style.
    DPrintData* print = list->GetWorksheet(0)->GetPrintData();
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->GetPaperType(), DPrintData::PAPER_A4);
    EXPECT_EQ(print->GetOrientation(), DPrintData::PORTRAIT);
    ASSERT_NE(print->GetMargins(), nullptr);
    EXPECT_EQ(print->GetMargins()->GetLeft()->GetTwips(), 1440);
    ASSERT_NE(print->GetHeader(), nullptr);
    EXPECT_EQ(CaptionText(print->GetHeader()->GetCenterPrintStream()), "Data");
    ASSERT_NE(print->GetFooter(), nullptr);
    EXPECT_EQ(CaptionText(print->GetFooter()->GetCenterPrintStream()), "Page {page}");
    DDefaults* defaults = list->GetWorksheet(0)->GetDefaults();
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->GetColWidth()->GetTwips(), 1215);  // 60.75 pt
    EXPECT_EQ(defaults->GetRowHeight()->GetTwips(), 270);   // 13.5 pt
}

TEST_F(GnumericFileTest, NamesWidthsMergesRichTextAndProperties) {
    DWorkbook& wb = read->workbook;
    CollectingSink& sink = read->sink;
    DRange* range = wb.GetRangeList()->GetRange(Utf8ToDString("MyRange"));
    ASSERT_NE(range, nullptr);
    ASSERT_NE(range->GetDimension()->GetEnd(), nullptr);
    EXPECT_EQ(range->GetDimension()->GetStart()->GetColumn(), 1);
    EXPECT_EQ(range->GetDimension()->GetEnd()->GetColumn(), 2);
    EXPECT_EQ(range->GetDimension()->GetEnd()->GetRow(), 1);
    // 3 cm and 2 cm in the source.
    EXPECT_NEAR(sink.columns["0:0"], 1701, 20);
    EXPECT_NEAR(sink.columns["0:1"], 1134, 20);
    ASSERT_EQ(sink.merges.size(), 1u);
    EXPECT_EQ(sink.merges[0], "0:A4:B4");
    EXPECT_EQ(sink.Label("Other!C1"), "plain bold");
    ASSERT_TRUE(sink.runsByName.count("Other!C1"));
    DTextAttr* bold = wb.GetStyleMgr()->GetTextAttrByIndex(sink.runsByName["Other!C1"]->GetValue(6, 9));
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->IsBold());
    DDocInfo* info = wb.GetDocInfo();
    EXPECT_EQ(DStringToUtf8(info->GetTitle()), "Reader test book");
    std::string international = std::string(SSMOD_GNUMERIC_FILES) + "/xls_international.gnumeric";
    if (FileExists(international)) {
        Read intl(ReadGnumeric, ReadFile(international), international);
        ASSERT_EQ(intl.result.error, ReadError::NONE) << intl.result.message;
        std::string sheet = DStringToUtf8(*intl.workbook.GetWorksheetList()->GetWorksheet(0)->GetName());
        EXPECT_EQ(NoteOf(intl.sink, sheet + "!B3"), "Anmerkung: pr\xC3\xBC" "fen");
        EXPECT_EQ(intl.sink.Number(sheet + "!B3"), 12.5);
    }
    EXPECT_EQ(DStringToUtf8(info->GetSubject()), "Module tests");
    EXPECT_EQ(DStringToUtf8(info->GetAuthor()), "Test Author");
}

}  // namespace
