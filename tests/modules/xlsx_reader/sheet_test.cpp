// Sheet settings: lines, merges, views and panes, tab colours, page setup and print ranges,
// notes from comments and threaded comments, charts from drawings.
#include "ReaderFixture.h"

#include "format/DColor.h"
#include "formula/DFormulaStream.h"
#include "formula/DStringToken.h"
#include "formula/DTokenStream.h"
#include "model/DCoord.h"
#include "model/DNote.h"
#include "settings/DCaption.h"
#include "settings/DChart.h"
#include "settings/DChartList.h"
#include "settings/DChartSeries.h"
#include "settings/DChartSeriesList.h"
#include "settings/DMargins.h"
#include "settings/DPageBreakList.h"
#include "settings/DPrintData.h"
#include "settings/DSplitInfo.h"
#include "settings/DViewInfo.h"

using namespace ssmodtest;
using namespace xlsxtest;
using ssmod::DStringToUtf8;
using ssmod::Utf8ToDString;

namespace {

std::string CaptionText(DTokenStream* s) {
    std::string out;
    for (DToken* t = s->GetFirst(); t != nullptr; t = s->GetNext()) {
        if (t->GetType() == KPL_STRING) out += DStringToUtf8(static_cast<DStringToken*>(t)->GetString());
        else if (t->GetType() == KPL_PAGE_NUMBER) out += "<page>";
        else if (t->GetType() == KPL_NUM_PAGES) out += "<pages>";
        else out += "<field>";
    }
    return out;
}

TEST_F(XlsxReaderTest, LinesMergesViewsAndPageSetup) {
    XlsxBuilder b;
    b.sheets.push_back({"First", "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>", "", {}});
    b.sheets.push_back(
        {"Second",
         "<sheetPr><tabColor rgb=\"FFFF0000\"/></sheetPr><dimension ref=\"A1:XFD1048576\"/>"
         "<sheetViews><sheetView tabSelected=\"1\" showGridLines=\"0\" zoomScale=\"150\" workbookViewId=\"0\">"
         "<pane xSplit=\"1\" ySplit=\"2\" topLeftCell=\"B3\" activePane=\"bottomRight\" state=\"frozen\"/></sheetView></sheetViews>"
         "<sheetFormatPr defaultRowHeight=\"15\"/>"
         "<cols><col min=\"1\" max=\"1\" width=\"20\" customWidth=\"1\"/><col min=\"3\" max=\"4\" width=\"9\" hidden=\"1\"/>"
         "<col min=\"6\" max=\"1000000000000000000\" width=\"5\" customWidth=\"1\"/></cols>"
         "<sheetData><row r=\"1\" ht=\"30\" customHeight=\"1\"><c r=\"A1\"><v>1</v></c></row>"
         "<row r=\"2\" hidden=\"1\"><c r=\"A2\"><v>2</v></c></row><row r=\"3\" ht=\"15\"><c r=\"A3\"><v>3</v></c></row></sheetData>"
         "<mergeCells count=\"2\"><mergeCell ref=\"A4:B5\"/><mergeCell ref=\"C1:C1\"/></mergeCells>"
         "<printOptions horizontalCentered=\"1\" gridLines=\"1\"/>"
         "<pageMargins left=\"0.5\" right=\"0.75\" top=\"1\" bottom=\"1.25\" header=\"0.3\" footer=\"0.4\"/>"
         "<pageSetup paperSize=\"9\" orientation=\"landscape\" scale=\"80\"/>"
         "<headerFooter><oddHeader>&amp;L&amp;\"Arial,Bold\"Left &amp;&amp; more&amp;CPage &amp;P of &amp;N</oddHeader>"
         "<oddFooter>&amp;R&amp;12Right</oddFooter></headerFooter>"
         "<rowBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"10\" max=\"16383\" man=\"1\"/></rowBreaks>"
         "<colBreaks count=\"1\"><brk id=\"3\" max=\"1048575\" man=\"1\"/></colBreaks>",
         "",
         {}});
    b.definedNames = "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"1\">Second!$A$1:$D$20</definedName>"
                     "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"1\">Second!$A:$B,Second!$1:$2</definedName>";
    ReadOk(b);
    EXPECT_EQ(result.activeSheet, 1);
    // Lines: a custom width, hidden columns, a span clipped to the sheet, row heights and a
    // hidden row; a row at the default height is no line of its own.
    const RecordingSink::LineRecord* a = sink->FindLine(1, true, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->twips, 20 * 7 * 15);
    ASSERT_NE(sink->FindLine(1, true, 3), nullptr);
    EXPECT_TRUE(sink->FindLine(1, true, 3)->hidden);
    EXPECT_EQ(sink->FindLine(1, true, 1), nullptr);
    ASSERT_NE(sink->FindLine(1, true, 16383), nullptr);
    EXPECT_EQ(sink->FindLine(1, false, 0)->twips, 600);
    ASSERT_NE(sink->FindLine(1, false, 1), nullptr);
    EXPECT_TRUE(sink->FindLine(1, false, 1)->hidden);
    EXPECT_EQ(sink->FindLine(1, false, 2), nullptr);
    ASSERT_EQ(sink->merges.size(), 1u);
    EXPECT_EQ(sink->merges[0], "1:A4:B5");

    DWorksheet* ws = workbook->GetWorksheetList()->GetWorksheet(1);
    EXPECT_EQ(ws->GetTabColor()->GetStoredRGB(), 0xFF0000ul);
    DViewInfo* view = ws->GetViewInfo();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetZoom(), 150);
    EXPECT_EQ(view->GetGrids(), DViewInfo::NO_GRIDS);
    DSplitInfo* split = view->GetSplitInfo();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->GetMode(), DSplitInfo::FREEZE);
    EXPECT_EQ(split->GetNumColFromLeft(), 1);
    EXPECT_EQ(split->GetNumRowsFromTop(), 2);
    EXPECT_EQ(split->GetBottomRightPaneCoord()->GetRow(), 2);
    EXPECT_EQ(split->GetBottomRightPaneCoord()->GetColumn(), 1);

    DPrintData* print = ws->GetPrintData();
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->GetOrientation(), DPrintData::LANDSCAPE);
    EXPECT_EQ(print->GetStdWinPaperType(), 9);
    EXPECT_EQ(print->GetCompression(), 80);
    EXPECT_EQ(print->GetCentering(), DPrintData::LEFT_TO_RIGHT);
    EXPECT_EQ(print->GetGrids(), DPrintData::BOTH_GRIDS);
    ASSERT_NE(print->GetMargins(), nullptr);
    EXPECT_EQ(print->GetMargins()->GetLeft()->GetTwips(), 720);
    EXPECT_EQ(print->GetMargins()->GetBottom()->GetTwips(), 1800);
    ASSERT_NE(print->GetHeader(), nullptr);
    DCaption header(*print->GetHeader());
    EXPECT_EQ(CaptionText(header.GetLeftPrintStream()), "Left & more");
    EXPECT_EQ(CaptionText(header.GetCenterPrintStream()), "Page <page> of <pages>");
    EXPECT_EQ(header.GetHeight()->GetTwips(), 432);
    DCaption footer(*print->GetFooter());
    EXPECT_EQ(CaptionText(footer.GetRightPrintStream()), "Right");
    ASSERT_NE(print->GetRowPageBreakList(), nullptr);
    EXPECT_EQ(print->GetRowPageBreakList()->GetPageBreak(0), 10);
    EXPECT_EQ(print->GetColumnPageBreakList()->GetPageBreak(0), 3);
    ASSERT_NE(print->GetPrintArea(), nullptr);
    EXPECT_EQ(print->GetPrintArea()->GetEnd()->GetRow(), 19);
    EXPECT_EQ(print->GetPrintArea()->GetEnd()->GetColumn(), 3);
    ASSERT_NE(print->GetRowTitles(), nullptr);
    EXPECT_EQ(print->GetRowTitles()->GetStart()->GetRow(), 0);
    EXPECT_EQ(print->GetRowTitles()->GetEnd()->GetRow(), 1);
    ASSERT_NE(print->GetColumnTitles(), nullptr);
    EXPECT_EQ(print->GetColumnTitles()->GetEnd()->GetColumn(), 1);
    // The first sheet has no settings of its own.
    EXPECT_EQ(workbook->GetWorksheetList()->GetWorksheet(0)->GetPrintData(), nullptr);
}

TEST_F(XlsxReaderTest, CommentsBecomeNotesInRowOrder) {
    std::string comments =
        "<comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><authors><author>Ann</author></authors>"
        "<commentList><comment ref=\"B1\" authorId=\"0\"><text><r><rPr><b/></rPr><t>Ann:</t></r><r><t xml:space=\"preserve\"> on a value</t></r></text></comment>"
        "<comment ref=\"A1\" authorId=\"0\"><text><t>before any cell</t></text></comment>"
        "<comment ref=\"C5\" authorId=\"0\"><text><t>[Threaded comment] legacy text</t></text></comment>"
        "<comment ref=\"D9\" authorId=\"0\"><text><t>after every cell</t></text></comment></commentList></comments>";
    std::string threaded =
        "<ThreadedComments xmlns=\"http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments\">"
        "<threadedComment ref=\"C5\" id=\"{1}\"><text>Question?</text></threadedComment>"
        "<threadedComment ref=\"C5\" id=\"{2}\" parentId=\"{1}\"><text>Answer.</text></threadedComment></ThreadedComments>";
    XlsxBuilder b;
    b.sheets.push_back({"S",
                        "<sheetData><row r=\"1\"><c r=\"B1\"><v>1</v></c></row><row r=\"5\"><c r=\"C5\"><v>2</v></c></row></sheetData>",
                        "",
                        {{"comments", "xl/comments1.xml", comments, {}},
                         {"threadedComment", "xl/threadedComments/threadedComment1.xml", threaded, {}}}});
    ReadOk(b);
    auto note = [&](const char* key) -> std::string {
        DCell* c = sink->Find(key);
        if (c == nullptr || c->GetNote() == nullptr) return "<no note>";
        return DStringToUtf8(c->GetNote()->GetNoteText());
    };
    EXPECT_EQ(note("S!A1"), "before any cell");
    EXPECT_EQ(note("S!B1"), "Ann: on a value");
    EXPECT_EQ(sink->Number("S!B1"), 1.0);
    EXPECT_EQ(note("S!C5"), "Question?\nAnswer.");
    EXPECT_EQ(note("S!D9"), "after every cell");
    // Row order holds for cells made for notes alone.
    ASSERT_EQ(sink->places.size(), 4u);
    for (size_t i = 1; i < sink->places.size(); ++i) {
        const auto& p = sink->places[i - 1];
        const auto& q = sink->places[i];
        EXPECT_TRUE(p.row < q.row || (p.row == q.row && p.col < q.col));
    }
}

TEST_F(XlsxReaderTest, ChartsFromDrawings) {
    std::string drawing =
        "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
        "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<xdr:twoCellAnchor><xdr:graphicFrame><a:graphic><a:graphicData><c:chart r:id=\"rId1\"/></a:graphicData></a:graphic>"
        "</xdr:graphicFrame></xdr:twoCellAnchor></xdr:wsDr>";
    std::string chart =
        "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><c:chart>"
        "<c:title><c:tx><c:rich><a:p><a:r><a:t>Sales</a:t></a:r></a:p></c:rich></c:tx></c:title><c:plotArea>"
        "<c:barChart><c:barDir val=\"bar\"/><c:ser><c:idx val=\"0\"/><c:tx><c:strRef><c:f>S!$B$1</c:f></c:strRef></c:tx>"
        "<c:cat><c:strRef><c:f>S!$A$2:$A$3</c:f></c:strRef></c:cat><c:val><c:numRef><c:f>S!$B$2:$B$3</c:f></c:numRef></c:val>"
        "</c:ser></c:barChart><c:valAx><c:title><c:tx><c:rich><a:p><a:r><a:t>Units</a:t></a:r></a:p></c:rich></c:tx></c:title></c:valAx>"
        "</c:plotArea></c:chart></c:chartSpace>";
    XlsxBuilder b;
    b.sheets.push_back({"S", "<sheetData><row r=\"2\"><c r=\"B2\"><v>1</v></c></row></sheetData><drawing r:id=\"rId1\"/>", "",
                        {{"drawing", "xl/drawings/drawing1.xml", drawing, {{"chart", "xl/charts/chart1.xml", chart, {}}}}}});
    ReadOk(b);
    DChartList* charts = workbook->GetWorksheetList()->GetWorksheet(0)->GetChartList();
    ASSERT_EQ(charts->GetNumOfCharts(), 1);
    DChart* c = charts->GetChart(0);
    EXPECT_EQ(c->GetChartType(), 'B');
    EXPECT_EQ(DStringToUtf8(c->GetChartTitle()), "Sales");
    EXPECT_EQ(DStringToUtf8(c->GetValueAxisLabel()), "Units");
    ASSERT_EQ(c->GetSeriesList()->GetNumOfChartSeries(), 1);
    ssmod::WorkbookFormulaContext ctx(*workbook);
    ssmod::FormulaRenderer renderer(&ctx);
    ssmod::FormulaPosition pos;
    pos.sheet = 0;
    std::string text;
    ASSERT_NE(c->GetSeriesList()->GetChartSeries(0)->GetValueFormula(), nullptr);
    renderer.Render(*c->GetSeriesList()->GetChartSeries(0)->GetValueFormula(), pos, text);
    EXPECT_EQ(text, "S!$B$2:$B$3");
    ASSERT_NE(c->GetCategoryFormula(), nullptr);
    renderer.Render(*c->GetCategoryFormula(), pos, text);
    EXPECT_EQ(text, "S!$A$2:$A$3");
}

}  // namespace
