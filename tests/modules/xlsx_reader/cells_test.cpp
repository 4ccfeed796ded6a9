// Cell values of every type, strings and their escapes, and formulas with their cached results.
#include "ReaderFixture.h"

#include "format/DFormatRunList.h"
#include "format/DStyleMgr.h"
#include "format/DTextAttr.h"
#include "formula/DFormulaStream.h"
#include "formula/DToken.h"
#include "model/DValueCell.h"

using namespace ssmodtest;
using namespace xlsxtest;

namespace {

// Whether a formula cell holds the invalid marker instead of a formula.
bool Invalid(DFormulaCell* f) {
    DFormulaStream* s = f->GetFormula();
    return !s->IsValidStream() || (s->GetNumTokens() == 1 && s->GetLast()->GetType() == KPL_INVALID_FUNC);
}

const char* kStrings =
    "<si><t>first</t></si>"
    "<si><t/></si>"
    "<si><t>tab_x0009_and_x005F_x0041_</t></si>"
    "<si><t xml:space=\"preserve\">plain </t><r><rPr><b/></rPr><t>bold</t></r></si>"
    "<si><t>kanji</t><rPh sb=\"0\" eb=\"1\"><t>KANA</t></rPh><phoneticPr fontId=\"1\"/></si>";

TEST_F(XlsxReaderTest, EveryCellType) {
    XlsxBuilder b = OneSheet(
        "<row r=\"1\">"
        "<c r=\"A1\"><v>1.5</v></c>"
        "<c r=\"B1\" t=\"n\"><v>-2e3</v></c>"
        "<c r=\"C1\" t=\"s\"><v>0</v></c>"
        "<c r=\"D1\" t=\"str\"><v>direct</v></c>"
        "<c r=\"E1\" t=\"inlineStr\"><is><t>inline</t></is></c>"
        "<c r=\"F1\" t=\"b\"><v>1</v></c>"
        "<c r=\"G1\" t=\"e\"><v>#N/A</v></c>"
        "<c r=\"H1\" t=\"e\"><v>#DIV/0!</v></c>"
        "<c r=\"I1\" t=\"d\"><v>2024-02-29T12:00:00</v></c>"
        "<c r=\"J1\" t=\"n\"><v/></c>"
        "<c r=\"K1\" t=\"s\"><v/></c>"
        "</row>");
    b.sharedStrings = kStrings;
    ReadOk(b);
    EXPECT_EQ(sink->Number("S!A1"), 1.5);
    EXPECT_EQ(sink->Number("S!B1"), -2000.0);
    EXPECT_EQ(sink->Label("S!C1"), "first");
    EXPECT_EQ(sink->Label("S!D1"), "direct");
    EXPECT_EQ(sink->Label("S!E1"), "inline");
    EXPECT_TRUE(sink->Logical("S!F1"));
    auto* na = static_cast<DValueCell*>(sink->Find("S!G1"));
    ASSERT_NE(na, nullptr);
    ASSERT_EQ(na->GetType(), DCell::CELL_VALUE);
    EXPECT_TRUE(na->IsValueNA());
    auto* err = static_cast<DValueCell*>(sink->Find("S!H1"));
    ASSERT_NE(err, nullptr);
    EXPECT_TRUE(err->IsValueERR());
    // 2024-02-29 is day 45351 counted from 1899-12-30.
    EXPECT_DOUBLE_EQ(sink->Number("S!I1"), 45351.5);
    // Empty values are no value at all: no number, and not shared string 0.
    EXPECT_EQ(sink->Find("S!J1"), nullptr);
    EXPECT_EQ(sink->Find("S!K1"), nullptr);
    EXPECT_EQ(result.cells, 9);
}

TEST_F(XlsxReaderTest, SharedStringsEscapesRunsAndPhonetics) {
    XlsxBuilder b = OneSheet(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c><c r=\"B1\" t=\"s\"><v>2</v></c>"
        "<c r=\"C1\" t=\"s\"><v>3</v></c><c r=\"D1\" t=\"s\"><v>4</v></c><c r=\"E1\" t=\"s\"><v>5</v></c></row>");
    b.sharedStrings = kStrings;
    ReadOk(b);
    // An empty shared string is an empty label, not another string.
    ASSERT_NE(sink->Find("S!A1"), nullptr);
    EXPECT_EQ(sink->Label("S!A1"), "");
    // _xHHHH_ decoded; _x005F_ escapes the underscore of a literal "_x0041_".
    EXPECT_EQ(sink->Label("S!B1"), "tab\tand_x0041_");
    // Plain text before the first run is kept, and the run is bold.
    EXPECT_EQ(sink->Label("S!C1"), "plain bold");
    ASSERT_TRUE(sink->runsByName.count("S!C1"));
    DTextAttr* bold = workbook->GetStyleMgr()->GetTextAttrByIndex(sink->runsByName["S!C1"]->GetValue(6, 9));
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->IsBold());
    // Phonetic runs are no part of the text.
    EXPECT_EQ(sink->Label("S!D1"), "kanji");
    // An index past the table leaves the cell out, the rest is read.
    EXPECT_EQ(sink->Find("S!E1"), nullptr);
}

TEST_F(XlsxReaderTest, InlineRichTextAndRowOrder) {
    XlsxBuilder b = OneSheet(
        "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>a</t><r><rPr><i/><sz val=\"14\"/></rPr><t>b</t></r></is></c>"
        "<c r=\"C2\"><f>B3+1</f><v>3</v></c><c r=\"D2\"><v>4</v></c></row>"
        "<row r=\"3\"><c><v>5</v></c><c><v>6</v></c></row>");
    ReadOk(b);
    EXPECT_EQ(sink->Label("S!B2"), "ab");
    ASSERT_TRUE(sink->runsByName.count("S!B2"));
    DTextAttr* italic = workbook->GetStyleMgr()->GetTextAttrByIndex(sink->runsByName["S!B2"]->GetValue(1, 1));
    ASSERT_NE(italic, nullptr);
    EXPECT_TRUE(italic->IsItalic());
    // Cells without a reference follow the one before them.
    EXPECT_EQ(sink->Number("S!A3"), 5.0);
    EXPECT_EQ(sink->Number("S!B3"), 6.0);
    // Formula cells arrive in place, in row order.
    ASSERT_EQ(sink->places.size(), 5u);
    const long expect[][2] = {{1, 1}, {1, 2}, {1, 3}, {2, 0}, {2, 1}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(sink->places[i].row, expect[i][0]);
        EXPECT_EQ(sink->places[i].col, expect[i][1]);
    }
    EXPECT_EQ(workbook->GetWorksheetList()->GetWorksheet(0)->GetMaxRow(), 3);
    EXPECT_EQ(workbook->GetWorksheetList()->GetWorksheet(0)->GetMaxCol(), 4);
}

TEST_F(XlsxReaderTest, FormulaResultsOfEveryType) {
    XlsxBuilder b = OneSheet(
        "<row r=\"1\"><c r=\"A1\"><v>2</v></c>"
        "<c r=\"B1\"><f>A1*3</f><v>6</v></c>"
        "<c r=\"C1\" t=\"str\"><f>IF(A1&gt;1,\"big\",\"small\")</f><v>big</v></c>"
        "<c r=\"D1\" t=\"b\"><f>A1&gt;1</f><v>1</v></c>"
        "<c r=\"E1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
        "<c r=\"F1\" t=\"e\"><f>NA()</f><v>#N/A</v></c>"
        "<c r=\"G1\"><f>A1</f></c>"
        "<c r=\"H1\"><f>_xlfn.STDEV(A1,B1)</f><v>2.8</v></c>"
        "<c r=\"I1\"><f>NOSUCHFUNCTION(A1)</f><v>9</v></c></row>");
    ReadOk(b);
    struct Expect {
        const char* cell;
        const char* text;
    };
    const Expect formulas[] = {
        {"S!B1", "A1*3"}, {"S!C1", "IF(A1>1,\"big\",\"small\")"}, {"S!D1", "A1>1"},
        {"S!E1", "1/0"},  {"S!F1", "NA()"},                         {"S!G1", "A1"},
        {"S!H1", "STDEV(A1,B1)"},
    };
    for (const Expect& e : formulas) {
        SCOPED_TRACE(e.cell);
        ASSERT_NE(sink->Formula(e.cell), nullptr);
        EXPECT_EQ(Rendered(e.cell), e.text);
    }
    EXPECT_EQ(sink->Formula("S!B1")->GetFloatValue(), 6.0);
    EXPECT_TRUE(sink->Formula("S!C1")->IsValueSTR());
    EXPECT_EQ(ssmod::DStringToUtf8(sink->Formula("S!C1")->GetStringValue()), "big");
    EXPECT_TRUE(sink->Formula("S!D1")->IsValueBOOLEAN());
    EXPECT_EQ(sink->Formula("S!D1")->GetFloatValue(), 1.0);
    EXPECT_TRUE(sink->Formula("S!E1")->IsValueERR());
    EXPECT_TRUE(sink->Formula("S!F1")->IsValueNA());
    // Without a cached result the cell holds an empty text, no made-up number.
    EXPECT_TRUE(sink->Formula("S!G1")->IsValueSTR());
    // An unknown function invalidates the formula; the cell keeps its result.
    ASSERT_NE(sink->Formula("S!I1"), nullptr);
    EXPECT_TRUE(Invalid(sink->Formula("S!I1")));
    EXPECT_EQ(sink->Formula("S!I1")->GetFloatValue(), 9.0);
    EXPECT_EQ(result.invalidFormulas, 1);
}

TEST_F(XlsxReaderTest, SharedArrayAndDynamicArrayFormulas) {
    XlsxBuilder b = OneSheet(
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f t=\"shared\" ref=\"B1:B3\" si=\"0\">A1*2</f><v>2</v></c>"
        "<c r=\"C1\"><f t=\"array\" ref=\"C1:C2\">A1:A2*10</f><v>10</v></c>"
        "<c r=\"D1\" cm=\"1\"><f t=\"array\" ref=\"D1:D2\">_xlfn._xlws.SORT(A1:A2)</f><v>1</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>2</v></c><c r=\"B2\"><f t=\"shared\" si=\"0\"/><v>4</v></c>"
        "<c r=\"C2\"><v>20</v></c><c r=\"D2\"><v>2</v></c></row>"
        "<row r=\"3\"><c r=\"A3\"><v>3</v></c><c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>6</v></c>"
        "<c r=\"E3\"><f t=\"shared\" si=\"7\"/><v>5</v></c></row>");
    ReadOk(b);
    // A shared formula is expanded per cell, its references moving with the cell.
    EXPECT_EQ(Rendered("S!B1"), "A1*2");
    EXPECT_EQ(Rendered("S!B2"), "A2*2");
    EXPECT_EQ(Rendered("S!B3"), "A3*2");
    EXPECT_EQ(sink->Formula("S!B3")->GetFloatValue(), 6.0);
    // An array formula stands on its anchor; the other cells keep their cached values.
    EXPECT_EQ(Rendered("S!C1"), "A1:A2*10");
    EXPECT_EQ(sink->Number("S!C2"), 20.0);
    // A dynamic array's anchor keeps its result and the spilled values arrive.
    ASSERT_NE(sink->Formula("S!D1"), nullptr);
    EXPECT_EQ(sink->Formula("S!D1")->GetFloatValue(), 1.0);
    EXPECT_EQ(sink->Number("S!D2"), 2.0);
    // A shared formula whose anchor the file lacks is invalid; the value stays.
    ASSERT_NE(sink->Formula("S!E3"), nullptr);
    EXPECT_TRUE(Invalid(sink->Formula("S!E3")));
    EXPECT_EQ(sink->Formula("S!E3")->GetFloatValue(), 5.0);
}

// A large sheet is read on several threads: every cell arrives, in row order, formulas in place,
// and notes and row descriptions in between.
TEST_F(XlsxReaderTest, LargeSheetsArriveWholeAndInOrder) {
    std::string data;
    const int rows = 6000;
    for (int r = 1; r <= rows; ++r) {
        std::string n = std::to_string(r);
        data += "<row r=\"" + n + "\"" + (r % 1000 == 0 ? " ht=\"30\" customHeight=\"1\"" : "") + "><c r=\"A" + n + "\"><v>" + n +
                "</v></c><c r=\"B" + n + "\" t=\"s\"><v>" + std::to_string(r % 2) + "</v></c><c r=\"C" + n +
                "\"><f>A" + n + "*2</f><v>" + std::to_string(2 * r) + "</v></c><c r=\"D" + n +
                "\" t=\"inlineStr\"><is><t>x</t><r><rPr><b/></rPr><t>y</t></r></is></c></row>";
    }
    XlsxBuilder b = OneSheet(data);
    b.sharedStrings = "<si><t>even</t></si><si><t>odd</t></si>";
    b.sheets[0].related.push_back({"comments", "xl/comments1.xml",
                                   "<comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><commentList>"
                                   "<comment ref=\"E3000\"><text><t>middle</t></text></comment></commentList></comments>",
                                   {}});
    ASSERT_GT(b.sheets[0].body.size(), 256u * 1024u);
    ReadOk(b);
    EXPECT_EQ(result.cells, rows * 4 + 1);
    ASSERT_EQ(sink->places.size(), static_cast<size_t>(rows * 4 + 1));
    for (size_t i = 1; i < sink->places.size(); ++i) {
        const auto& p = sink->places[i - 1];
        const auto& q = sink->places[i];
        ASSERT_TRUE(p.row < q.row || (p.row == q.row && p.col < q.col)) << i;
    }
    EXPECT_EQ(sink->Number("S!A5999"), 5999.0);
    EXPECT_EQ(sink->Label("S!B5999"), "odd");
    EXPECT_EQ(Rendered("S!C5999"), "A5999*2");
    EXPECT_EQ(sink->Formula("S!C5999")->GetFloatValue(), 11998.0);
    EXPECT_EQ(sink->Label("S!D5999"), "xy");
    ASSERT_TRUE(sink->runsByName.count("S!D5999"));
    ASSERT_NE(sink->Find("S!E3000"), nullptr);
    ASSERT_NE(sink->Find("S!E3000")->GetNote(), nullptr);
    ASSERT_NE(sink->FindLine(0, false, 5999), nullptr);
    EXPECT_EQ(sink->FindLine(0, false, 5999)->twips, 600);
    EXPECT_EQ(workbook->GetWorksheetList()->GetWorksheet(0)->GetMaxRow(), rows);
}

// A sink that refuses a cell stops the read, on one thread or several.
class RefusingSink : public RecordingSink {
public:
    explicit RefusingSink(long after) : after_(after) {}
    long Cell(DCell& cell, const DFormatRunList* runs) override {
        if (static_cast<long>(places.size()) >= after_) return 0x80220401;
        return RecordingSink::Cell(cell, runs);
    }

private:
    long after_;
};

TEST(XlsxSinkRefusal, StopsTheRead) {
    for (int rows : {10, 20000}) {
        SCOPED_TRACE(rows);
        std::string data;
        for (int r = 1; r <= rows; ++r) data += "<row r=\"" + std::to_string(r) + "\"><c><v>1</v></c><c><v>2</v></c></row>";
        XlsxBuilder b = XlsxReaderTest::OneSheet(data);
        DWorkbook workbook;
        RefusingSink sink(7);
        ssmod::ReadOptions options;
        options.name = "t.xlsx";
        ssmod::ReadResult r = ssmod::ReadXlsx(b.Build(), options, workbook, sink);
        EXPECT_EQ(r.error, ssmod::ReadError::SINK);
        EXPECT_EQ(r.status, 0x80220401L);
        EXPECT_EQ(r.cells, 7);
        EXPECT_EQ(sink.places.size(), 7u);
    }
}

// Table parts resolve structured references to the ranges they cover.
TEST_F(XlsxReaderTest, StructuredReferencesResolveThroughTables) {
    std::string table =
        "<table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" id=\"1\" name=\"Table1\" "
        "displayName=\"Sales\" ref=\"A1:C5\" totalsRowCount=\"1\"><tableColumns count=\"3\">"
        "<tableColumn id=\"1\" name=\"Item\"/><tableColumn id=\"2\" name=\"Unit Price\"/>"
        "<tableColumn id=\"3\" name=\"Twice\"/></tableColumns></table>";
    XlsxBuilder b;
    b.sheets.push_back({"Data",
                        "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Item</t></is></c></row>"
                        "<row r=\"2\"><c r=\"B2\"><v>3</v></c><c r=\"C2\"><f>[@[Unit Price]]*2</f><v>6</v></c>"
                        "<c r=\"D2\"><f>Sales[[#This Row],[Unit Price]]+1</f><v>4</v></c></row>"
                        "<row r=\"5\"><c r=\"B5\"><f>SUBTOTAL(109,[Unit Price])</f><v>3</v></c></row></sheetData>",
                        "",
                        {{"table", "xl/tables/table1.xml", table, {}}}});
    b.sheets.push_back({"Other",
                        "<sheetData><row r=\"1\"><c r=\"A1\"><f>SUM(Sales[Unit Price])</f><v>3</v></c>"
                        "<c r=\"B1\"><f>ROWS(Sales[#All])</f><v>5</v></c>"
                        "<c r=\"C1\"><f>SUM(Sales[#Totals])</f><v>3</v></c>"
                        "<c r=\"D1\"><f>COUNTA(Sales[[#Headers],[Item]:[Unit Price]])</f><v>2</v></c></row></sheetData>",
                        "",
                        {}});
    ReadOk(b);
    EXPECT_EQ(Rendered("Data!C2"), "$B2*2");
    EXPECT_EQ(Rendered("Data!D2"), "$B2+1");
    EXPECT_EQ(Rendered("Data!B5"), "SUBTOTAL(109,$B$2:$B$4)");
    EXPECT_EQ(Rendered("Other!A1"), "SUM(Data!$B$2:$B$4)");
    EXPECT_EQ(Rendered("Other!B1"), "ROWS(Data!$A$1:$C$5)");
    EXPECT_EQ(Rendered("Other!C1"), "SUM(Data!$A$5:$C$5)");
    EXPECT_EQ(Rendered("Other!D1"), "COUNTA(Data!$A$1:$B$1)");
    EXPECT_EQ(result.invalidFormulas, 0);
}

}  // namespace
