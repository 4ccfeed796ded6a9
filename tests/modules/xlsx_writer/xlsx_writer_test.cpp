// The xlsx writer module: files checked by LibreOffice (values and recomputed formulas as
// its csv shows them), the written styles, one-sheet flattening, output paths, the report.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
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
#include "format/DFormatRunList.h"
#include "model/DLabelCell.h"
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
    // A short name, and one at the file system's name limit (the temporary name is longer).
    for (const std::string& name : {std::string("out.xlsx"), std::string(250, 'n') + ".xlsx"}) {
        SCOPED_TRACE(name.size());
        TempDir dir;
        WorkbookBuilder builder;
        builder.AddSheet("S", 1, 1);
        XlsxWriter writer(&builder.Book(), XlsxWriterOptions());
        ASSERT_TRUE(writer.Open(dir.File(name))) << writer.Error();
        builder.Number(writer, 0, 0, 0, 1);
        ASSERT_EQ(0, writer.Finish(builder.Book())) << writer.Error();
        EXPECT_EQ(std::vector<std::string>{name}, dir.List());
    }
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


// ---- bounded, well-formed output whatever the model holds (no LibreOffice needed) ----

// True when `xml` parses as XML (through xmllint); a test without xmllint skips the check.
bool WellFormed(const TempDir& dir, const std::string& name, const std::string& xml) {
    std::string path = dir.File(name);
    std::ofstream(path, std::ios::binary) << xml;
    return std::system(("xmllint --noout '" + path + "' 2>/dev/null").c_str()) == 0;
}

bool HaveXmllint() { return std::system("xmllint --version >/dev/null 2>&1") == 0; }

// A merged block of sheet `sheet` from (r1, c1) to (r2, c2).
long MergeBlock(XlsxWriter& writer, long sheet, long r1, long c1, long r2, long c2) {
    DSSDimension block;
    DCoord a, b;
    a.SetSheet(sheet);
    a.SetColumn(c1);
    a.SetRow(r1);
    b.SetSheet(sheet);
    b.SetColumn(c2);
    b.SetRow(r2);
    block.SetStart(&a);
    block.SetEnd(&b);
    return writer.Merge(sheet, block);
}

std::string Report(const XlsxWriter& writer) {
    std::ostringstream report;
    writer.Explain().Print(report);
    return report.str();
}

// Formula cells handed over after the rest of their sheet, and sheets interleaved, land on
// their own sheets at their own places.
TEST(CellOrder, EveryCellLandsOnItsOwnSheetWhateverTheOrder) {
    WorkbookBuilder builder;
    builder.AddSheet("One", 3, 1);
    builder.AddSheet("Two", 3, 1);
    TempDir dir;
    std::string out = dir.File("order.xlsx");
    XlsxWriter writer(&builder.Book(), XlsxWriterOptions());
    ASSERT_TRUE(writer.Open(out)) << writer.Error();
    builder.Number(writer, 0, 0, 0, 1);
    builder.Number(writer, 1, 0, 0, 2);
    builder.Number(writer, 1, 1, 0, 3);
    builder.Label(writer, 0, 2, 0, "last of one");
    builder.Formula(writer, 1, 2, 0, "A2+1", 4);
    builder.Formula(writer, 0, 1, 0, "A1*10", 10);  // after sheet Two's cells
    ASSERT_EQ(0, writer.Finish(builder.Book())) << writer.Error();
    std::string one = sstest::ZipMember(out, "xl/worksheets/sheet1.xml");
    std::string two = sstest::ZipMember(out, "xl/worksheets/sheet2.xml");
    EXPECT_NE(std::string::npos, one.find("<c r=\"A1\"><v>1</v></c>")) << one;
    EXPECT_NE(std::string::npos, one.find("<c r=\"A2\"><f>A1*10</f><v>10</v></c>")) << one;
    EXPECT_NE(std::string::npos, one.find("last of one")) << one;
    EXPECT_NE(std::string::npos, two.find("<c r=\"A1\"><v>2</v></c>")) << two;
    EXPECT_NE(std::string::npos, two.find("<c r=\"A2\"><v>3</v></c>")) << two;
    EXPECT_NE(std::string::npos, two.find("<c r=\"A3\"><f>A2+1</f><v>4</v></c>")) << two;
    EXPECT_EQ(std::string::npos, two.find("A1*10")) << two;
    EXPECT_EQ(std::string::npos, one.find("A2+1")) << one;
}

// The model holds dates as serials from 1899-12-30 (readers move 1904-based serials there):
// they are written as they are, under the 1900 date system, so every date keeps its day.
TEST(CellOrder, DatesAreWrittenUnderThe1900DateSystem) {
    WorkbookBuilder builder;
    StyleDesc date;
    date.numberFormat = "yyyy-mm-dd";
    builder.AddStyle(1, date);
    builder.AddSheet("Dates", 1, 1);
    TempDir dir;
    std::string out = dir.File("dates.xlsx");
    XlsxWriter writer(&builder.Book(), XlsxWriterOptions());
    ASSERT_TRUE(writer.Open(out)) << writer.Error();
    builder.Number(writer, 0, 0, 0, 45352, 1);  // 2024-03-01, which a 1904 file holds as 43890
    ASSERT_EQ(0, writer.Finish(builder.Book())) << writer.Error();
    EXPECT_EQ(std::string::npos, sstest::ZipMember(out, "xl/workbook.xml").find("date1904"));
    EXPECT_NE(std::string::npos, sstest::ZipMember(out, "xl/worksheets/sheet1.xml").find("<v>45352</v>"));
}

// Control characters, U+FFFE and U+FFFF in sheet names, labels, rich text, notes, cached
// formula text and document properties: every part stays well-formed XML, cell text keeps
// every character as _xHHHH_, and text that reads like an escape is escaped itself.
TEST(BoundedOutput, TextXmlCannotHoldIsEscapedOrReplaced) {
    WorkbookBuilder builder;
    StyleDesc bold;
    bold.bold = true;
    builder.AddStyle(1, bold);
    builder.AddSheet("Bad\x01Name\xEF\xBF\xBF", 4, 2);
    builder.AddSheet("", 1, 1);
    builder.Book().GetDocInfo()->SetTitle(DString("Title\x02"));
    TempDir dir;
    std::string out = dir.File("text.xlsx");
    XlsxWriter writer(&builder.Book(), XlsxWriterOptions());
    ASSERT_TRUE(writer.Open(out)) << writer.Error();
    builder.Label(writer, 0, 0, 0, "a\x01" "b\xEF\xBF\xBE" "c");
    builder.Label(writer, 0, 1, 0, "_x0041_");
    builder.RichLabel(writer, 0, 2, 0, "x\x03y plain\x04", 0, 2, builder.Book().GetStyleMgr()->GetTextAttrIndexByID(1));
    builder.Formula(writer, 0, 3, 0, "\"q\x05\"&\"r\"", 0);
    DLabelCell noted;
    DCoord at;
    at.SetSheet(0);
    at.SetColumn(1);
    at.SetRow(0);
    noted.SetCellLocation(&at);
    DString label("n");
    noted.SetLabel(&label);
    DNote note;
    note.SetNoteText("note\x06");
    noted.SetNote(&note);
    ASSERT_EQ(0, writer.Cell(noted, nullptr));
    ASSERT_EQ(0, writer.Finish(builder.Book())) << writer.Error();

    std::string sheet = sstest::ZipMember(out, "xl/worksheets/sheet1.xml");
    EXPECT_NE(std::string::npos, sheet.find("a_x0001_b_xFFFE_c")) << sheet;
    EXPECT_NE(std::string::npos, sheet.find("_x005F_x0041_")) << sheet;
    EXPECT_NE(std::string::npos, sheet.find("x_x0003_y")) << sheet;
    EXPECT_NE(std::string::npos, sheet.find(" plain_x0004_")) << sheet;
    EXPECT_NE(std::string::npos, sheet.find("q_x0005_")) << sheet;
    std::string book = sstest::ZipMember(out, "xl/workbook.xml");
    EXPECT_NE(std::string::npos, book.find("name=\"Bad_Name_\"")) << book;
    EXPECT_NE(std::string::npos, book.find("name=\"Sheet2\"")) << book;
    EXPECT_NE(std::string::npos, sstest::ZipMember(out, "xl/comments1.xml").find("note_x0006_"));
    if (!HaveXmllint()) GTEST_SKIP() << "xmllint is not installed: well-formedness not checked";
    for (const char* part : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml", "xl/workbook.xml",
                             "xl/comments1.xml", "docProps/app.xml", "docProps/core.xml", "xl/sharedStrings.xml"}) {
        std::string xml = sstest::ZipMember(out, part);
        if (xml.empty()) continue;
        EXPECT_TRUE(WellFormed(dir, "part.xml", xml)) << part << "\n" << xml;
    }
}

// A merge of the whole sheet costs no more than a small one; merges over rows written
// before are kept; beyond 65535 on a sheet they are reported and left out.
TEST(BoundedOutput, MergesAreWrittenAsTheirCorners) {
    WorkbookBuilder builder;
    builder.AddSheet("Whole", 6, 1);
    builder.AddSheet("Many", 1, 1);
    TempDir dir;
    std::string out = dir.File("merges.xlsx");
    XlsxWriter writer(&builder.Book(), XlsxWriterOptions());
    ASSERT_TRUE(writer.Open(out)) << writer.Error();
    for (long r = 0; r < 6; ++r) builder.Number(writer, 0, r, 0, static_cast<double>(r));
    ASSERT_EQ(0, MergeBlock(writer, 0, 0, 0, 1048575, 16383));
    ASSERT_EQ(0, MergeBlock(writer, 0, 1, 1, 2, 3));
    ASSERT_EQ(0, MergeBlock(writer, 0, 4, 4, 4, 4));  // one cell: nothing to merge
    const long many = XlsxWriter::kMaxMergesPerSheet + 7;
    for (long i = 0; i < many; ++i) ASSERT_EQ(0, MergeBlock(writer, 1, i, 0, i, 1));
    ASSERT_EQ(0, writer.Finish(builder.Book())) << writer.Error();
    std::string whole = sstest::ZipMember(out, "xl/worksheets/sheet1.xml");
    EXPECT_NE(std::string::npos, whole.find("<mergeCells count=\"2\"><mergeCell ref=\"A1:XFD1048576\"/>"
                                            "<mergeCell ref=\"B2:D3\"/></mergeCells>")) << whole;
    std::string manySheet = sstest::ZipMember(out, "xl/worksheets/sheet2.xml");
    EXPECT_NE(std::string::npos, manySheet.find("<mergeCells count=\"65535\">"));
    EXPECT_NE(std::string::npos, manySheet.find("<mergeCell ref=\"A65535:B65535\"/></mergeCells>"));
    EXPECT_NE(std::string::npos, Report(writer).find("not written: merged block beyond 65535 on one sheet: 7"))
        << Report(writer);
}

// Touching runs whose text attributes give the same font are one fragment; a label of more
// fragments than the writer writes as rich text becomes plain text, and the report says so.
TEST(BoundedOutput, RichTextIsJoinedAndBounded) {
    WorkbookBuilder builder;
    StyleDesc bold;
    bold.bold = true;
    builder.AddStyle(1, bold);
    builder.AddStyle(2, bold);  // the same formatting under another ID
    StyleDesc italicRed;
    italicRed.textRGB = 0xFF0000;
    builder.AddStyle(3, italicRed);
    builder.AddSheet("Rich", 2, 1);
    DStyleMgr* styles = builder.Book().GetStyleMgr();
    const long a = styles->GetTextAttrIndexByID(1), b = styles->GetTextAttrIndexByID(2);
    const long red = styles->GetTextAttrIndexByID(3);
    TempDir dir;
    std::string out = dir.File("rich.xlsx");
    XlsxWriter writer(&builder.Book(), XlsxWriterOptions());
    ASSERT_TRUE(writer.Open(out)) << writer.Error();
    const long n = 4000;
    auto label = [&](long row, long odd) {
        DLabelCell cell;
        DCoord at;
        at.SetSheet(0);
        at.SetColumn(0);
        at.SetRow(row);
        cell.SetCellLocation(&at);
        DString text(std::string(static_cast<size_t>(n), 'x') + "tail");
        cell.SetLabel(&text);
        DFormatRunList runs;
        for (long i = 0; i < n; ++i) runs.SetValue(i, i, i % 2 == 0 ? a : odd);
        return writer.Cell(cell, &runs);
    };
    ASSERT_EQ(0, label(0, b));    // bold under two IDs, touching: one fragment and the tail
    ASSERT_EQ(0, label(1, red));  // 4000 fragments: plain text
    ASSERT_EQ(0, writer.Finish(builder.Book())) << writer.Error();
    std::string sheet = sstest::ZipMember(out, "xl/worksheets/sheet1.xml");
    size_t a1 = sheet.find("<c r=\"A1\""), a2 = sheet.find("<c r=\"A2\"");
    ASSERT_NE(std::string::npos, a1);
    ASSERT_NE(std::string::npos, a2);
    std::string first = sheet.substr(a1, a2 - a1), second = sheet.substr(a2);
    size_t fragments = 0;
    for (size_t at = first.find("<r>"); at != std::string::npos; at = first.find("<r>", at + 1)) ++fragments;
    EXPECT_EQ(2u, fragments) << first.substr(0, 400);
    EXPECT_EQ(std::string::npos, second.find("<r>"));
    EXPECT_NE(std::string::npos, second.find(std::string(static_cast<size_t>(n), 'x') + "tail"));
    EXPECT_NE(std::string::npos, Report(writer).find("rich text of more than 1000 runs (plain text): 1"))
        << Report(writer);
}


// A formula tree deeper than the writer renders keeps its cached value (and is reported);
// one within the limit is written as a formula.
TEST(BoundedOutput, FormulasDeeperThanTheLimitKeepTheirCachedValue) {
    WorkbookBuilder builder;
    builder.AddSheet("Chains", 2, 1);
    TempDir dir;
    std::string out = dir.File("chains.xlsx");
    XlsxWriter writer(&builder.Book(), XlsxWriterOptions());
    ASSERT_TRUE(writer.Open(out)) << writer.Error();
    auto chain = [](long terms) {
        std::string text = "1";
        for (long i = 1; i < terms; ++i) text += "+1";
        return text;
    };
    const long deep = XlsxWriter::kMaxFormulaDepth + 10, shallow = XlsxWriter::kMaxFormulaDepth - 10;
    builder.Formula(writer, 0, 0, 0, chain(deep), static_cast<double>(deep));
    builder.Formula(writer, 0, 1, 0, chain(shallow), static_cast<double>(shallow));
    ASSERT_EQ(0, writer.Finish(builder.Book())) << writer.Error();
    std::string sheet = sstest::ZipMember(out, "xl/worksheets/sheet1.xml");
    EXPECT_NE(std::string::npos, sheet.find("<c r=\"A1\"><v>" + std::to_string(deep) + "</v></c>"));
    EXPECT_NE(std::string::npos, sheet.find("<c r=\"A2\"><f>" + chain(shallow) + "</f>"));
    EXPECT_NE(std::string::npos, Report(writer).find("rejected formula, formula nested deeper than 4096 levels: 1"))
        << Report(writer);
}

}  // namespace
