// The xlsx writer module: files checked by LibreOffice (values and recomputed formulas as
// its csv shows them), the written styles, one-sheet flattening, output paths, the report.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "LibreOffice.h"
#include "WorkbookBuilder.h"
#include "format/DBorderLine.h"
#include "format/DColor.h"
#include "format/DStyleMgr.h"
#include "format/DTextAttr.h"
#include "formula/DFormulaStream.h"
#include "formula/DTokenStream.h"
#include "formula/DToken.h"
#include "foundation/DString.h"
#include "model/DCoord.h"
#include "model/DNote.h"
#include "model/DRange.h"
#include "model/DValueCell.h"
#include "model/DRangeList.h"
#include "model/DSSDimension.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"
#include "formula/DStringToken.h"
#include "foundation/DTwip.h"
#include "settings/DCaption.h"
#include "settings/DChart.h"
#include "settings/DDocInfo.h"
#include "settings/DMargins.h"
#include "settings/DChartList.h"
#include "settings/DChartSeries.h"
#include "settings/DChartSeriesList.h"
#include "settings/DPageBreakList.h"
#include "settings/DPrintData.h"
#include "settings/DSplitInfo.h"
#include "settings/DViewInfo.h"
#include "xlsx_writer/XlsxWriter.h"

namespace {

using sstest::LibreOffice;
using sstest::StyleDesc;
using sstest::TempDir;
using sstest::WorkbookBuilder;
using ssxlsx::XlsxWriter;
using ssxlsx::XlsxWriterOptions;

enum { BOLD_RED = 1, DOUBLE_FILL = 2, THOUSANDS = 3, DATE = 4 };

// A two-sheet workbook with the styles a round trip must keep.
class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        if (!LibreOffice::Available()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
        StyleDesc boldRed;
        boldRed.bold = true;
        boldRed.textRGB = 0xFF0000;
        builder.AddStyle(BOLD_RED, boldRed);
        StyleDesc doubleFill;
        doubleFill.bottomLine = DBorderLine::DOUBLE;
        doubleFill.lineRGB = 0x000000;  // black, which the xlsx library spells apart
        doubleFill.fillRGB = 0xFFFF00;
        builder.AddStyle(DOUBLE_FILL, doubleFill);
        StyleDesc thousands;
        thousands.numberFormat = "#,##0.00";
        builder.AddStyle(THOUSANDS, thousands);
        StyleDesc date;
        date.numberFormat = "yyyy-mm-dd";
        builder.AddStyle(DATE, date);
        builder.AddSheet("Data", 5, 3);
        builder.AddSheet("Sums", 2, 2);
    }

    // Writes the cells through `writer` and finishes the file.
    void Fill(XlsxWriter& writer) {
        builder.Label(writer, 0, 0, 0, "Item", BOLD_RED);
        builder.Label(writer, 0, 0, 1, "Amount");
        builder.Label(writer, 0, 1, 0, "north");
        builder.Number(writer, 0, 1, 1, 1234.5, THOUSANDS);
        builder.Label(writer, 0, 2, 0, "south");
        builder.Number(writer, 0, 2, 1, -20.25, THOUSANDS);
        builder.Label(writer, 0, 3, 0, "date");
        builder.Number(writer, 0, 3, 1, 45352, DATE);
        builder.Boolean(writer, 0, 4, 0, true);
        // Cached results that differ from the true ones: the csv shows what LibreOffice computed.
        builder.Formula(writer, 0, 4, 1, "SUM(B2:B3)", 0, THOUSANDS);
        // xlsx has no CTERM: the cell keeps its cached value.
        builder.FunctionFormula(writer, 0, 4, 2, KPL_CTERM_FUNC, 3, 7);
        builder.Formula(writer, 1, 0, 0, "Data!B2*2", 0);
        builder.Number(writer, 1, 0, 1, 5, DOUBLE_FILL);
        builder.Formula(writer, 1, 1, 0, "IF(Data!A5,10,20)+$B$1", 0);
    }

    WorkbookBuilder builder;
    TempDir dir;
};

TEST_F(RoundTrip, LibreOfficeReadsValuesAndRecomputesFormulas) {
    std::string out = dir.File("out.xlsx");
    XlsxWriter writer(&builder.Book(), XlsxWriterOptions());
    ASSERT_TRUE(writer.Open(out)) << writer.Error();
    Fill(writer);
    ASSERT_EQ(0, writer.Finish(builder.Book())) << writer.Error();

    LibreOffice office;
    std::map<std::string, std::string> sheets = office.SheetsAsCsv(out);
    ASSERT_EQ(2u, sheets.size());
    EXPECT_EQ("Item,Amount,\n"
              "north,\"1,234.50\",\n"
              "south,-20.25,\n"
              "date,2024-03-01,\n"
              "TRUE,\"1,214.25\",7\n",
              sheets["Data"]);
    EXPECT_EQ("2469,5\n"
              "15,\n",
              sheets["Sums"]);
    EXPECT_EQ(1, writer.Explain().RejectedFormulas());
    EXPECT_EQ(3, writer.Explain().WrittenFormulas());
}

TEST_F(RoundTrip, StylesAreWrittenAsXlsxFormats) {
    std::string out = dir.File("styles.xlsx");
    XlsxWriter writer(&builder.Book(), XlsxWriterOptions());
    ASSERT_TRUE(writer.Open(out)) << writer.Error();
    Fill(writer);
    ASSERT_EQ(0, writer.Finish(builder.Book())) << writer.Error();
    std::string styles = sstest::ZipMember(out, "xl/styles.xml");
    ASSERT_FALSE(styles.empty());
    EXPECT_NE(std::string::npos, styles.find("<b/>"));
    EXPECT_NE(std::string::npos, styles.find("<color rgb=\"FFFF0000\"/>"));
    EXPECT_NE(std::string::npos, styles.find("<bottom style=\"double\"><color rgb=\"FF000000\"/></bottom>"));
    EXPECT_NE(std::string::npos, styles.find("<fgColor rgb=\"FFFFFF00\"/>"));
    // "#,##0.00" is built-in 4; "yyyy-mm-dd" has no built-in and is written as it stands.
    EXPECT_NE(std::string::npos, styles.find("numFmtId=\"4\""));
    EXPECT_NE(std::string::npos, styles.find("formatCode=\"yyyy-mm-dd\""));
}

TEST_F(RoundTrip, SheetSettingsSurvive) {
    DWorksheet* data = builder.Book().GetWorksheetList()->GetWorksheet(0);
    DSplitInfo split;
    split.SetMode(DSplitInfo::FREEZE);
    split.SetNumRowsFromTop(1);
    split.SetNumColFromLeft(1);
    DViewInfo view;
    view.SetSplitInfo(&split);
    data->SetViewInfo(&view);
    DPrintData print;
    print.SetOrientation(DPrintData::LANDSCAPE);
    print.SetPaperType(DPrintData::PAPER_A4);
    DMargins margins;
    DTwip inch(1440), half(720);
    margins.SetLeft(&inch);
    margins.SetRight(&inch);
    margins.SetTop(&half);
    margins.SetBottom(&half);
    print.SetMargins(&margins);
    DCaption header;
    DStringToken title;
    title.SetString(DString("Sales & costs"));
    header.GetCenterPrintStream()->PushToken(&title);
    DToken page;
    page.SetType(KPL_PAGE_NUMBER);
    header.GetRightPrintStream()->PushToken(&page);
    print.SetHeader(&header);
    DSSDimension area;
    DCoord a1, c5;
    a1.SetSheet(0);
    a1.SetColumn(0);
    a1.SetRow(0);
    c5.SetSheet(0);
    c5.SetColumn(2);
    c5.SetRow(4);
    area.SetStart(&a1);
    area.SetEnd(&c5);
    DSSDimension titleRow;
    titleRow.SetStart(&a1);
    DPageBreakList breaks;
    breaks.SetPageBreak(3);
    print.SetRowPageBreakList(&breaks);
    data->SetPrintData(&print);
    // Copying print data leaves print area and titles out: they are set on the sheet's own.
    data->GetPrintData()->SetPrintArea(&area);
    data->GetPrintData()->SetRowTitles(&titleRow);
    DColor tab;
    tab.SetRGB(0x00FF00, builder.Book().GetColorPalette());
    data->SetTabColor(&tab);

    std::string out = dir.File("settings.xlsx");
    XlsxWriter writer(&builder.Book(), XlsxWriterOptions());
    ASSERT_TRUE(writer.Open(out)) << writer.Error();
    Fill(writer);
    ASSERT_EQ(0, writer.Finish(builder.Book())) << writer.Error();
    std::string sheet = sstest::ZipMember(out, "xl/worksheets/sheet1.xml");
    EXPECT_NE(std::string::npos, sheet.find("<pane xSplit=\"1\" ySplit=\"1\" topLeftCell=\"B2\""));
    EXPECT_NE(std::string::npos, sheet.find("paperSize=\"9\""));  // A4's Windows paper code
    EXPECT_NE(std::string::npos, sheet.find("orientation=\"landscape\""));
    EXPECT_NE(std::string::npos, sheet.find("<tabColor rgb=\"FF00FF00\"/>"));
    EXPECT_NE(std::string::npos, sheet.find("<pageMargins left=\"1\" right=\"1\" top=\"0.5\" bottom=\"0.5\""));
    EXPECT_NE(std::string::npos, sheet.find("<oddHeader>&amp;CSales &amp;&amp; costs&amp;R&amp;P</oddHeader>"));
    EXPECT_NE(std::string::npos, sheet.find("<brk id=\"3\""));
    std::string book = sstest::ZipMember(out, "xl/workbook.xml");
    EXPECT_NE(std::string::npos, book.find("name=\"_xlnm.Print_Area\" localSheetId=\"0\">Data!$A$1:$C$5<"));
    EXPECT_NE(std::string::npos, book.find("name=\"_xlnm.Print_Titles\" localSheetId=\"0\">Data!$1:$1<"));
    EXPECT_NE(std::string::npos, book.find("name=\"Data\""));
    EXPECT_NE(std::string::npos, book.find("name=\"Sums\""));
}

TEST_F(RoundTrip, MergedBlocksKeepTheirFirstCell) {
    std::string out = dir.File("merged.xlsx");
    XlsxWriter writer(&builder.Book(), XlsxWriterOptions());
    ASSERT_TRUE(writer.Open(out)) << writer.Error();
    Fill(writer);
    DSSDimension block;
    DCoord a, b;
    a.SetSheet(1);
    a.SetColumn(0);
    a.SetRow(2);
    b.SetSheet(1);
    b.SetColumn(1);
    b.SetRow(3);
    block.SetStart(&a);
    block.SetEnd(&b);
    builder.Label(writer, 1, 2, 0, "merged");
    ASSERT_EQ(0, writer.Merge(1, block));
    ASSERT_EQ(0, writer.Finish(builder.Book())) << writer.Error();
    EXPECT_NE(std::string::npos, sstest::ZipMember(out, "xl/worksheets/sheet2.xml").find("<mergeCell ref=\"A3:B4\"/>"));
    LibreOffice office;
    // Only the first cell of the block holds content.
    EXPECT_EQ("2469,5\n15,\nmerged,\n", office.SheetsAsCsv(out)["Sums"]);
}

// A column chart over the Data sheet's amounts, with its title and series name.
TEST_F(RoundTrip, ChartsOfKindsXlsxHasAreWritten) {
    DWorksheet* data = builder.Book().GetWorksheetList()->GetWorksheet(0);
    DChart* chart = data->GetChartList()->NewChart();
    chart->SetChartType('C');
    chart->SetChartTitle(DString("Amounts"));
    DChartSeries* series = chart->GetSeriesList()->NewChartSeries();
    series->SetValueFormula(sstest::ParseFormula(builder.Book(), 0, "Data!$B$2:$B$3"));
    chart->SetCategoryFormula(sstest::ParseFormula(builder.Book(), 0, "Data!$A$2:$A$3"));
    DChart* unknown = data->GetChartList()->NewChart();
    unknown->SetChartType('?');

    std::string out = dir.File("chart.xlsx");
    XlsxWriter writer(&builder.Book(), XlsxWriterOptions());
    ASSERT_TRUE(writer.Open(out)) << writer.Error();
    Fill(writer);
    ASSERT_EQ(0, writer.Finish(builder.Book())) << writer.Error();
    std::string xml = sstest::ZipMember(out, "xl/charts/chart1.xml");
    EXPECT_NE(std::string::npos, xml.find("<c:barDir val=\"col\"/>"));
    EXPECT_NE(std::string::npos, xml.find("<c:f>Data!$B$2:$B$3</c:f>"));
    EXPECT_NE(std::string::npos, xml.find("<c:f>Data!$A$2:$A$3</c:f>"));
    EXPECT_NE(std::string::npos, xml.find("Amounts"));
    EXPECT_TRUE(sstest::ZipMember(out, "xl/charts/chart2.xml").empty());
    std::ostringstream report;
    writer.Explain().Print(report);
    EXPECT_NE(std::string::npos, report.str().find("not written: chart of a kind xlsx has not: 1")) << report.str();
}

// Rich text: the run's characters in their text attribute, the rest in the cell's font.
TEST_F(RoundTrip, RichTextRunsBecomeFormattedFragments) {
    long bold = builder.Book().GetStyleMgr()->GetTextAttrIndexByID(BOLD_RED);
    std::string out = dir.File("rich.xlsx");
    XlsxWriter writer(&builder.Book(), XlsxWriterOptions());
    ASSERT_TRUE(writer.Open(out)) << writer.Error();
    Fill(writer);
    // "Grüße" takes 5 UTF-16 units (positions 6..10); the run covers "Grüße" and the space.
    builder.RichLabel(writer, 1, 2, 0, "plain Grüße end", 6, 11, bold);
    ASSERT_EQ(0, writer.Finish(builder.Book())) << writer.Error();
    std::string sheet = sstest::ZipMember(out, "xl/worksheets/sheet2.xml");
    EXPECT_NE(std::string::npos, sheet.find("<t xml:space=\"preserve\">plain </t>")) << sheet;
    EXPECT_NE(std::string::npos, sheet.find("<r><rPr><b/><sz val=\"8\"/><color rgb=\"FFFF0000\"/>")) << sheet;
    EXPECT_NE(std::string::npos, sheet.find("<t xml:space=\"preserve\">Grüße </t>")) << sheet;
    EXPECT_NE(std::string::npos, sheet.find("<t>end</t>")) << sheet;
    LibreOffice office;
    EXPECT_EQ("2469,5\n15,\nplain Grüße end,\n", office.SheetsAsCsv(out)["Sums"]);
}

DRange NamedBlock(const char* name, long id, long sheet, long row1, long col1, long row2, long col2) {
    DRange range;
    range.SetName(DString(name));
    range.SetID(id);
    DSSDimension block;
    DCoord a, b;
    a.SetSheet(sheet);
    a.SetColumn(col1);
    a.SetRow(row1);
    b.SetSheet(sheet);
    b.SetColumn(col2);
    b.SetRow(row2);
    block.SetStart(&a);
    block.SetEnd(&b);
    range.SetDimension(&block);
    return range;
}

// Named ranges become defined names that formulas use by name.
TEST_F(RoundTrip, NamedRangesAreDefinedAndUsable) {
    DRange amounts = NamedBlock("Amounts", 1, 0, 1, 1, 2, 1);
    builder.Book().GetRangeList()->AddRange(&amounts);
    std::string out = dir.File("names.xlsx");
    XlsxWriter writer(&builder.Book(), XlsxWriterOptions());
    ASSERT_TRUE(writer.Open(out)) << writer.Error();
    Fill(writer);
    builder.Formula(writer, 1, 2, 0, "SUM(Amounts)*2", 0);
    ASSERT_EQ(0, writer.Finish(builder.Book())) << writer.Error();
    EXPECT_NE(std::string::npos,
              sstest::ZipMember(out, "xl/workbook.xml").find("<definedName name=\"Amounts\">Data!$B$2:$B$3</definedName>"));
    LibreOffice office;
    EXPECT_EQ("2469,5\n15,\n2428.5,\n", office.SheetsAsCsv(out)["Sums"]);
}

// A cell's note becomes an xlsx comment on that cell.
TEST_F(RoundTrip, NotesBecomeComments) {
    std::string out = dir.File("notes.xlsx");
    XlsxWriter writer(&builder.Book(), XlsxWriterOptions());
    ASSERT_TRUE(writer.Open(out)) << writer.Error();
    Fill(writer);
    DValueCell cell;
    DCoord at;
    at.SetSheet(1);
    at.SetColumn(1);
    at.SetRow(1);
    cell.SetCellLocation(&at);
    cell.SetValue(8);
    DNote note;
    note.SetNoteText("checked & signed");
    cell.SetNote(&note);
    ASSERT_EQ(0, writer.Cell(cell, nullptr));
    ASSERT_EQ(0, writer.Finish(builder.Book())) << writer.Error();
    std::string comments = sstest::ZipMember(out, "xl/comments1.xml");
    EXPECT_NE(std::string::npos, comments.find("<comment ref=\"B2\"")) << comments;
    EXPECT_NE(std::string::npos, comments.find("checked &amp; signed")) << comments;
}

TEST_F(RoundTrip, DocumentInformationBecomesTheCoreProperties) {
    DDocInfo* info = builder.Book().GetDocInfo();
    info->SetTitle(DString("Quarterly figures"));
    info->SetAuthor(DString("Ann Author"));
    info->SetKeywords(DString("sales, 2024"));
    std::string out = dir.File("props.xlsx");
    XlsxWriter writer(&builder.Book(), XlsxWriterOptions());
    ASSERT_TRUE(writer.Open(out)) << writer.Error();
    Fill(writer);
    ASSERT_EQ(0, writer.Finish(builder.Book())) << writer.Error();
    std::string core = sstest::ZipMember(out, "docProps/core.xml");
    EXPECT_NE(std::string::npos, core.find("<dc:title>Quarterly figures</dc:title>")) << core;
    EXPECT_NE(std::string::npos, core.find("<dc:creator>Ann Author</dc:creator>")) << core;
    EXPECT_NE(std::string::npos, core.find("<cp:keywords>sales, 2024</cp:keywords>")) << core;
}

// A sheet name xlsx refuses is changed, and formulas naming the sheet follow it.
TEST(SheetNames, FormulasFollowARenamedSheet) {
    if (!LibreOffice::Available()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    WorkbookBuilder builder;
    builder.AddSheet("Plan: 2025/26", 1, 1);
    builder.AddSheet("Use", 1, 1);
    TempDir dir;
    std::string out = dir.File("renamed.xlsx");
    XlsxWriter writer(&builder.Book(), XlsxWriterOptions());
    ASSERT_TRUE(writer.Open(out)) << writer.Error();
    builder.Number(writer, 0, 0, 0, 21);
    builder.Formula(writer, 1, 0, 0, "'Plan: 2025/26'!A1*2", 0);
    ASSERT_EQ(0, writer.Finish(builder.Book())) << writer.Error();
    EXPECT_NE(std::string::npos, sstest::ZipMember(out, "xl/workbook.xml").find("name=\"Plan_ 2025_26\""));
    LibreOffice office;
    EXPECT_EQ("42\n", office.SheetsAsCsv(out)["Use"]);
}

// Three sheets laid out on one: rows at the flattening's offsets, references moved with them.
TEST(OneSheet, SheetsStandAtTheirOffsetsAndCrossSheetFormulasAgree) {
    if (!LibreOffice::Available()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    WorkbookBuilder builder;
    builder.AddSheet("A", 2, 2);
    builder.AddSheet("B", 3, 2);
    builder.AddSheet("C", 1, 2);
    DRange onC = NamedBlock("OnC", 1, 2, 0, 0, 0, 1);
    builder.Book().GetRangeList()->AddRange(&onC);
    DPrintData print;
    DPageBreakList breaks;
    breaks.SetPageBreak(1);
    print.SetRowPageBreakList(&breaks);
    builder.Book().GetWorksheetList()->GetWorksheet(0)->SetPrintData(&print);
    TempDir dir;
    std::string out = dir.File("flat.xlsx");
    XlsxWriterOptions options;
    options.oneSheet = true;
    XlsxWriter writer(&builder.Book(), options);
    ASSERT_TRUE(writer.Open(out)) << writer.Error();
    builder.Number(writer, 0, 0, 0, 1);
    builder.Formula(writer, 0, 0, 1, "C!A1", 0);  // a later sheet
    builder.Number(writer, 0, 1, 0, 2);
    builder.Number(writer, 1, 0, 0, 10);
    builder.Formula(writer, 1, 0, 1, "A!A2*3", 0);  // an earlier sheet
    builder.Number(writer, 1, 1, 0, 20);
    builder.Number(writer, 1, 2, 0, 30);
    builder.Formula(writer, 2, 0, 0, "SUM(A!A1:A2)+SUM(B!A1:A3)", 0);
    builder.Formula(writer, 2, 0, 1, "$A$1+1", 0);  // its own sheet, absolute
    ASSERT_EQ(0, writer.Finish(builder.Book())) << writer.Error();

    // Offsets: A at 0, B at 0 + 2 + 4 = 6, C at 6 + 3 + 4 = 13.
    std::vector<std::string> rows(14, ",");
    rows[0] = "1,63";
    rows[1] = "2,";
    rows[6] = "10,6";
    rows[7] = "20,";
    rows[8] = "30,";
    rows[13] = "63,64";
    std::string expected;
    for (const std::string& r : rows) expected += r + "\n";
    LibreOffice office;
    std::map<std::string, std::string> sheets = office.SheetsAsCsv(out);
    ASSERT_EQ(1u, sheets.size());
    EXPECT_EQ(expected, sheets.begin()->second);
    EXPECT_EQ(0, writer.Explain().RejectedFormulas());
    // A's break at row 1 stays; B and C each start a page at their offsets.
    std::string sheet = sstest::ZipMember(out, "xl/worksheets/sheet1.xml");
    for (const char* brk : {"<brk id=\"1\"", "<brk id=\"6\"", "<brk id=\"13\""}) {
        EXPECT_NE(std::string::npos, sheet.find(brk)) << brk << "\n" << sheet;
    }
    // The named range on C moved with C's rows to row 14.
    EXPECT_NE(std::string::npos,
              sstest::ZipMember(out, "xl/workbook.xml").find("<definedName name=\"OnC\">A!$A$14:$B$14</definedName>"));
}

// Output paths that cannot be written fail at Open with a message naming the path, before
// anything is read, and leave nothing behind.
TEST(OutputPath, UnwritablePlacesFailWithAClearMessage) {
    TempDir dir;
    std::ofstream(dir.File("file.txt")) << "not a directory";
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {dir.File("missing/out.xlsx"), "does not exist"},
        {dir.File("file.txt/out.xlsx"), "is not a directory"},
    };
    for (const Case& c : cases) {
        WorkbookBuilder builder;
        XlsxWriter writer(&builder.Book(), XlsxWriterOptions());
        EXPECT_FALSE(writer.Open(c.path)) << c.path;
        EXPECT_NE(std::string::npos, writer.Error().find(c.path)) << writer.Error();
        EXPECT_NE(std::string::npos, writer.Error().find(c.message)) << writer.Error();
        EXPECT_EQ(std::vector<std::string>{"file.txt"}, dir.List());
    }
}

// Root may write into a read-only directory, so this case only shows for other users.
TEST(OutputPath, ReadOnlyDirectoryFailsForOrdinaryUsers) {
    if (geteuid() == 0) GTEST_SKIP() << "running as root: a read-only directory is still writable";
    TempDir dir;
    std::string locked = dir.File("locked");
    ASSERT_EQ(0, mkdir(locked.c_str(), 0555));
    WorkbookBuilder builder;
    XlsxWriter writer(&builder.Book(), XlsxWriterOptions());
    EXPECT_FALSE(writer.Open(locked + "/out.xlsx"));
    EXPECT_NE(std::string::npos, writer.Error().find("Permission denied")) << writer.Error();
    chmod(locked.c_str(), 0755);
    EXPECT_EQ(std::vector<std::string>{"locked"}, dir.List());
}

TEST(OutputPath, AnUnfinishedConversionLeavesNothing) {
    TempDir dir;
    WorkbookBuilder builder;
    builder.AddSheet("S", 1, 1);
    {
        XlsxWriter writer(&builder.Book(), XlsxWriterOptions());
        ASSERT_TRUE(writer.Open(dir.File("out.xlsx")));
        builder.Number(writer, 0, 0, 0, 1);
        EXPECT_FALSE(dir.List().empty());  // the temporary file beside the output
    }
    EXPECT_TRUE(dir.List().empty());
}

TEST(OutputPath, AFinishedConversionLeavesOnlyTheOutput) {
    TempDir dir;
    WorkbookBuilder builder;
    builder.AddSheet("S", 1, 1);
    XlsxWriter writer(&builder.Book(), XlsxWriterOptions());
    ASSERT_TRUE(writer.Open(dir.File("out.xlsx")));
    builder.Number(writer, 0, 0, 0, 1);
    ASSERT_EQ(0, writer.Finish(builder.Book())) << writer.Error();
    EXPECT_EQ(std::vector<std::string>{"out.xlsx"}, dir.List());
}

// The report names each fallback and rejection with its count.
TEST(Explain, ReportsFallbacksFormatsAndRejectedFormulas) {
    WorkbookBuilder builder;
    builder.AddSheet("S", 3, 2);
    StyleDesc thickDot;
    thickDot.bottomLine = DBorderLine::THICK_DOT;
    thickDot.underline = DTextAttr::WIDE_UNDERLINE;
    builder.AddStyle(1, thickDot);
    StyleDesc builtIn;
    builtIn.numberFormat = "0.00";
    builder.AddStyle(2, builtIn);
    StyleDesc custom;
    custom.numberFormat = "0.000";
    builder.AddStyle(3, custom);
    TempDir dir;
    XlsxWriter writer(&builder.Book(), XlsxWriterOptions());
    ASSERT_TRUE(writer.Open(dir.File("x.xlsx")));
    builder.Number(writer, 0, 0, 0, 1, 1);
    builder.Number(writer, 0, 1, 0, 1, 2);
    builder.Number(writer, 0, 2, 0, 1, 3);
    builder.FunctionFormula(writer, 0, 0, 1, KPL_CTERM_FUNC, 3, 1);
    builder.FunctionFormula(writer, 0, 1, 1, KPL_CTERM_FUNC, 3, 1);
    builder.FunctionFormula(writer, 0, 2, 1, KPL_S_FUNC, 1, 1);
    ASSERT_EQ(0, writer.Finish(builder.Book())) << writer.Error();
    std::ostringstream report;
    writer.Explain().Print(report);
    const char* const lines[] = {
        "  border line THICK_DOT -> THIN_DOT: 1\n",
        "  underline WIDE_UNDERLINE -> DOUBLE: 1\n",
        "  number formats: 1 built-in, 1 custom, 0 replaced\n",
        "  formulas: 0 written, 3 rejected (cached value kept)\n",
        "  rejected formula, function CTERM: 2\n",
        "  rejected formula, function S: 1\n",
    };
    for (const char* line : lines) EXPECT_NE(std::string::npos, report.str().find(line)) << line << report.str();
}

}  // namespace
