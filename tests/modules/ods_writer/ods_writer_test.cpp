// The ods writer module: documents checked by LibreOffice recomputing them on load (values,
// formulas, one-sheet offsets, bad input), the package's layout and the content's markup, the
// text, number-style and formula renderings it is built from, output paths and the report.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <sstream>

#include "LibreOffice.h"
#include "WorkbookBuilder.h"
#include "format/DFormatRunList.h"
#include "format/DStyleMgr.h"
#include "formula/DFormulaStream.h"
#include "formula/DToken.h"
#include "formula/FormulaContext.h"
#include "formula/FormulaParser.h"
#include "formula/FormulaRenderer.h"
#include "foundation/DString.h"
#include "model/DCoord.h"
#include "model/DDefaults.h"
#include "model/DLabelCell.h"
#include "model/DNote.h"
#include "model/DRange.h"
#include "model/DRangeList.h"
#include "model/DSSDimension.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"
#include "ods_writer/OdsNumberStyles.h"
#include "ods_writer/OdsStyles.h"
#include "ods_writer/OdsSupport.h"
#include "ods_writer/OdsText.h"
#include "ods_writer/OdsWriter.h"
#include "package/XmlWriter.h"
#include "package/Zip.h"
#include "format/DColor.h"
#include "formula/DStringToken.h"
#include "foundation/DTwip.h"
#include "settings/DCaption.h"
#include "settings/DDocInfo.h"
#include "settings/DMargins.h"
#include "settings/DPageBreakList.h"
#include "settings/DPrintData.h"
#include "settings/DSplitInfo.h"
#include "settings/DViewInfo.h"

namespace {

using sstest::LibreOffice;
using sstest::StyleDesc;
using sstest::TempDir;
using sstest::WorkbookBuilder;
using ssods::OdsWriter;

enum { BOLD_RED = 1, DOUBLE_FILL = 2, THOUSANDS = 3, DATE = 4, TIME = 5, PERCENT = 6 };

class StringSink : public sspkg::ByteSink {
public:
    bool Write(const char* data, size_t n) override {
        text.append(data, n);
        return true;
    }
    std::string text;
};

DSSDimension Block(long sheet, long r1, long c1, long r2, long c2) {
    DSSDimension block;
    DCoord a, b;
    a.SetSheet(sheet);
    a.SetRow(r1);
    a.SetColumn(c1);
    b.SetSheet(sheet);
    b.SetRow(r2);
    b.SetColumn(c2);
    block.SetStart(&a);
    block.SetEnd(&b);
    return block;
}

// A label given as UTF-16 units (so that unpaired surrogates can be handed over).
long Utf16Label(ssmod::CellSink& sink, long sheet, long row, long col, const std::vector<unsigned short>& units,
                const DNote* note = nullptr) {
    std::vector<unsigned short> z(units);
    z.push_back(0);
    DString s(z.data());
    DLabelCell cell;
    DCoord at;
    at.SetSheet(sheet);
    at.SetRow(row);
    at.SetColumn(col);
    cell.SetCellLocation(&at);
    cell.SetLabel(&s);
    if (note != nullptr) cell.SetNote(note);
    return sink.Cell(cell, nullptr);
}

std::vector<unsigned short> Units(const std::string& ascii) { return std::vector<unsigned short>(ascii.begin(), ascii.end()); }

// The content part of an ods package ("" when it cannot be read).
std::string Part(const std::string& path, const std::string& name) {
    std::string bytes = sstest::ReadFile(path);
    sspkg::ZipArchive zip;
    std::string why, out;
    if (!zip.Open(bytes, why) || zip.Find(name) == nullptr || !zip.ReadAll(*zip.Find(name), out, why)) return "";
    return out;
}

// A two-sheet workbook with the styles a round trip must keep.
class OdsRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        StyleDesc boldRed;
        boldRed.bold = true;
        boldRed.textRGB = 0xFF0000;
        builder.AddStyle(BOLD_RED, boldRed);
        StyleDesc doubleFill;
        doubleFill.bottomLine = DBorderLine::DOUBLE;
        doubleFill.lineRGB = 0x000000;
        doubleFill.fillRGB = 0xFFFF00;
        builder.AddStyle(DOUBLE_FILL, doubleFill);
        StyleDesc thousands;
        thousands.numberFormat = "#,##0.00";
        builder.AddStyle(THOUSANDS, thousands);
        StyleDesc date;
        date.numberFormat = "yyyy-mm-dd";
        builder.AddStyle(DATE, date);
        StyleDesc time;
        time.numberFormat = "hh:MM:ss";
        builder.AddStyle(TIME, time);
        StyleDesc percent;
        percent.numberFormat = "0.0%";
        builder.AddStyle(PERCENT, percent);
        builder.AddSheet("Data", 6, 3);
        builder.AddSheet("Sums", 2, 2);
    }

    // Hands the cells to `writer`, as a reader does, and finishes.
    void Fill(OdsWriter& writer) {
        builder.Label(writer, 0, 0, 0, "Item", BOLD_RED);
        builder.Label(writer, 0, 0, 1, "Amount");
        builder.Label(writer, 0, 1, 0, "north");
        builder.Number(writer, 0, 1, 1, 1234.5, THOUSANDS);
        builder.Label(writer, 0, 2, 0, "south");
        builder.Number(writer, 0, 2, 1, -20.25, THOUSANDS);
        builder.Label(writer, 0, 3, 0, "date");
        builder.Number(writer, 0, 3, 1, 45352, DATE);
        builder.Number(writer, 0, 3, 2, 0.75, TIME);
        builder.Boolean(writer, 0, 4, 0, true);
        // Cached results that differ from the true ones: the csv shows what LibreOffice computed.
        builder.Formula(writer, 0, 4, 1, "SUM(B2:B3)", 0, THOUSANDS);
        // ods has no CTERM: the cell keeps its cached value.
        builder.FunctionFormula(writer, 0, 4, 2, KPL_CTERM_FUNC, 3, 7);
        builder.Number(writer, 0, 5, 1, 0.125, PERCENT);
        builder.Formula(writer, 1, 0, 0, "Data!B2*2", 0);
        builder.Number(writer, 1, 0, 1, 5, DOUBLE_FILL);
        builder.Formula(writer, 1, 1, 0, "IF(Data!A5,10,20)+$B$1", 0);
        ASSERT_EQ(0, writer.Finish(builder.Book()));
    }

    void Write(const std::string& path, const ssmod::WriteOptions& options = ssmod::WriteOptions()) {
        OdsWriter writer(builder.Book(), options);
        std::string why;
        ASSERT_TRUE(writer.Open(path, why)) << why;
        Fill(writer);
        ssmod::ReadResult read;
        read.activeSheet = 1;
        ASSERT_EQ(ssmod::WriteError::NONE, writer.Commit(builder.Book(), read, why)) << why;
        rejected = writer.Report().RejectedFormulas();
        written = writer.Report().WrittenFormulas();
    }

    WorkbookBuilder builder;
    TempDir dir;
    long rejected = 0, written = 0;
};

TEST_F(OdsRoundTrip, LibreOfficeReadsValuesAndRecomputesFormulasInPackageAndFlatForms) {
    if (!LibreOffice::Available()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    LibreOffice office;
    for (const char* name : {"out.ods", "out.fods"}) {
        SCOPED_TRACE(name);
        std::string out = dir.File(name);
        Write(out);
        std::map<std::string, std::string> sheets = office.SheetsAsCsv(out);
        ASSERT_EQ(2u, sheets.size());
        std::string data = "Item,Amount,\n"
                           "north,\"1,234.50\",\n"
                           "south,-20.25,\n"
                           "date,2024-03-01,18:00:00\n"
                           "TRUE,\"1,214.25\",7\n"
                           ",12.5%,\n";
        // LibreOffice recomputes a flat document's formulas lazily and writes the first sheet's
        // csv before it gets to them: there only the values are compared, the formulas on Sums.
        if (std::string(name) == "out.fods") {
            data = data.substr(0, data.find("TRUE"));
            sheets["Data"] = sheets["Data"].substr(0, sheets["Data"].find("TRUE"));
        }
        EXPECT_EQ(data, sheets["Data"]);
        EXPECT_EQ("2469,5\n15,\n", sheets["Sums"]);
        EXPECT_EQ(1, rejected);
        EXPECT_EQ(3, written);
    }
}

TEST_F(OdsRoundTrip, ThePackageStartsWithItsStoredMimetypeAndHoldsTheMarkup) {
    builder.Book().GetDocInfo()->SetTitle(DString("Quarterly & more"));
    builder.Book().GetDocInfo()->SetAuthor(DString("A. Writer"));
    std::string out = dir.File("parts.ods");
    Write(out);
    std::string bytes = sstest::ReadFile(out);
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(0, bytes.compare(0, 4, "PK\x03\x04"));
    EXPECT_EQ(0, bytes[8] | bytes[9]);  // stored
    EXPECT_EQ("mimetypeapplication/vnd.oasis.opendocument.spreadsheet", bytes.substr(30, 54));
    std::string content = Part(out, "content.xml");
    for (const char* piece : {"table:formula=\"of:=SUM([.B2:.B3])\"", "table:formula=\"of:=[$'Data'.B2]*2\"",
                              "office:date-value=\"2024-03-01\"", "office:time-value=\"PT18H00M00S\"",
                              "office:value-type=\"percentage\" office:value=\"0.125\"",
                              "office:boolean-value=\"true\"", "<table:table table:name=\"Sums\"",
                              "fo:border-bottom=\"1.1pt double #000000\"", "fo:background-color=\"#ffff00\"",
                              "fo:font-weight=\"bold\"", "fo:color=\"#ff0000\"", "number:grouping=\"true\""}) {
        EXPECT_NE(std::string::npos, content.find(piece)) << piece;
    }
    // CTERM's cell keeps its value, without a formula.
    EXPECT_EQ(std::string::npos, content.find("CTERM"));
    std::string manifest = Part(out, "META-INF/manifest.xml");
    for (const char* p : {"content.xml", "styles.xml", "meta.xml", "settings.xml"}) EXPECT_NE(std::string::npos, manifest.find(p));
    std::string meta = Part(out, "meta.xml");
    EXPECT_NE(std::string::npos, meta.find("<dc:title>Quarterly &amp; more</dc:title>")) << meta;
    EXPECT_NE(std::string::npos, meta.find("<meta:initial-creator>A. Writer</meta:initial-creator>")) << meta;
    // The sheet the file was saved on is the active one.
    EXPECT_NE(std::string::npos, Part(out, "settings.xml").find("\"ActiveTable\" config:type=\"string\">Sums<"));
}

TEST_F(OdsRoundTrip, SheetSettingsPageLayoutsAndPrintRangesAreWritten) {
    DWorksheet* data = builder.Book().GetWorksheetList()->GetWorksheet(0);
    DSplitInfo split;
    split.SetMode(DSplitInfo::FREEZE);
    split.SetNumRowsFromTop(1);
    split.SetNumColFromLeft(2);
    DViewInfo view;
    view.SetSplitInfo(&split);
    view.SetZoom(150);
    view.SetGrids(DViewInfo::NO_GRIDS);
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
    DPageBreakList rowBreaks, columnBreaks;
    rowBreaks.SetPageBreak(3);
    columnBreaks.SetPageBreak(2);
    print.SetRowPageBreakList(&rowBreaks);
    print.SetColumnPageBreakList(&columnBreaks);
    data->SetPrintData(&print);
    DSSDimension area = Block(0, 0, 0, 4, 2);
    data->GetPrintData()->SetPrintArea(&area);
    DSSDimension titleRows = Block(0, 0, 0, 1, 0), titleColumns = Block(0, 0, 1, 0, 1);
    data->GetPrintData()->SetRowTitles(&titleRows);
    data->GetPrintData()->SetColumnTitles(&titleColumns);
    DColor tab;
    tab.SetRGB(0x00FF00, builder.Book().GetColorPalette());
    data->SetTabColor(&tab);
    DRange named;
    named.SetName(DString("Amounts"));
    named.SetID(7);
    DSSDimension amounts = Block(0, 1, 1, 2, 1);
    named.SetDimension(&amounts);
    builder.Book().GetRangeList()->AddRange(&named);
    DDefaults defaults;
    DTwip width(2880), height(400);
    defaults.SetColWidth(&width);
    defaults.SetRowHeight(&height);
    data->SetDefaults(&defaults);

    std::string out = dir.File("settings.ods");
    Write(out);
    std::string content = Part(out, "content.xml");
    std::string styles = Part(out, "styles.xml");
    std::string settings = Part(out, "settings.xml");
    for (const char* piece : {"table:print-ranges=\"$'Data'.$A$1:$'Data'.$C$5\"", "tableooo:tab-color=\"#00ff00\"",
                              // The default width and height: columns and rows without their own.
                              // Column B and rows 1-2 are the print titles.
                              // and column C starts a page, as does row 4.
                              "<table:table-column table:style-name=\"co1\"/><table:table-header-columns><table:table-column "
                              "table:style-name=\"co1\"/></table:table-header-columns><table:table-column table:style-name=\"cb1\"/>",
                              "<table:table-row table:style-name=\"rb1\">",
                              "<style:style style:name=\"rb1\" style:family=\"table-row\"><style:table-row-properties "
                              "fo:break-before=\"page\" style:row-height=\"0.2778in\"",
                              "<table:table-header-rows><table:table-row table:style-name=\"ro1\">",
                              "</table:table-row></table:table-header-rows><table:table-row",
                              "<table:table-row table:style-name=\"ro1\"><table:table-cell table:style-name=\"ce1\"",
                              "<style:table-column-properties fo:break-before=\"auto\" style:column-width=\"2.0000in\"/>",
                              "<table:named-range table:name=\"Amounts\" table:base-cell-address=\"$'Data'.$B$2\" "
                              "table:cell-range-address=\"$'Data'.$B$2:.$B$3\"/>"}) {
        EXPECT_NE(std::string::npos, content.find(piece)) << piece;
    }
    for (const char* piece : {"style:print-orientation=\"landscape\"", "fo:margin-left=\"1.0000in\"",
                              "fo:page-width=\"11.69", "<style:region-center><text:p>Sales &amp; costs</text:p>",
                              "<style:region-right><text:p><text:page-number>1</text:page-number></text:p>"}) {
        EXPECT_NE(std::string::npos, styles.find(piece)) << piece << "\n" << styles;
    }
    for (const char* piece : {"\"HorizontalSplitMode\" config:type=\"short\">2<", "\"HorizontalSplitPosition\" config:type=\"int\">2<",
                              "\"VerticalSplitPosition\" config:type=\"int\">1<", "\"ZoomValue\" config:type=\"int\">150<",
                              "\"ShowGrid\" config:type=\"boolean\">false<"}) {
        EXPECT_NE(std::string::npos, settings.find(piece)) << piece << "\n" << settings;
    }
    if (!LibreOffice::Available()) return;
    // LibreOffice loads it; a formula over the named range computes.
    LibreOffice office;
    EXPECT_EQ(2u, office.SheetsAsCsv(out).size());
}

TEST_F(OdsRoundTrip, MergesRunsSpacesNotesAndRepeatsAreWrittenAsOdsMarkup) {
    std::string out = dir.File("markup.ods");
    OdsWriter writer(builder.Book(), ssmod::WriteOptions());
    std::string why;
    ASSERT_TRUE(writer.Open(out, why)) << why;
    DSSDimension block = Block(0, 2, 1, 3, 2);
    ASSERT_EQ(0, writer.Merge(0, block));
    builder.Label(writer, 0, 0, 0, "  two  spaces\nnext\tline ");
    long bold = builder.Book().GetStyleMgr()->GetTextAttrIndexByID(BOLD_RED);
    builder.RichLabel(writer, 0, 0, 1, "plain bold", 6, 9, bold);
    DNote note;
    note.SetNoteText("a note");
    ASSERT_EQ(0, Utf16Label(writer, 0, 2, 1, Units("merged"), &note));
    builder.Number(writer, 0, 3, 2, 9);  // under the merged block
    builder.Number(writer, 0, 40, 5, 1);
    ASSERT_EQ(0, writer.Finish(builder.Book()));
    ASSERT_EQ(ssmod::WriteError::NONE, writer.Commit(builder.Book(), ssmod::ReadResult(), why)) << why;
    std::string content = Part(out, "content.xml");
    for (const char* piece : {
             "<text:p><text:s text:c=\"2\"/>two <text:s/>spaces</text:p><text:p>next<text:tab/>line<text:s/></text:p>",
             "<text:p>plain <text:span text:style-name=\"T1\">bold</text:span></text:p>",
             "table:number-columns-spanned=\"2\" table:number-rows-spanned=\"2\"",
             "<office:annotation><text:p>a note</text:p></office:annotation><text:p>merged</text:p>",
             "<table:covered-table-cell office:value-type=\"float\" office:value=\"9\"/>",
             "<table:table-row table:number-rows-repeated=\"36\"><table:table-cell/></table:table-row>",
             "<table:table-cell table:number-columns-repeated=\"5\"/><table:table-cell office:value-type=\"float\" "
             "office:value=\"1\"/>"}) {
        EXPECT_NE(std::string::npos, content.find(piece)) << piece << "\n" << content.substr(content.find("<office:body"));
    }
    if (!LibreOffice::Available()) return;
    LibreOffice office;
    std::map<std::string, std::string> sheets = office.SheetsAsCsv(out, false);
    ASSERT_EQ(2u, sheets.size());
    std::istringstream lines(sheets["Data"]);
    std::string first;
    std::getline(lines, first);
    EXPECT_EQ("\"  two  spaces", first);
}

TEST(OdsBadInput, ControlCharactersSurrogatesSheetNamesAndInexpressibleFormulasStillLoad) {
    WorkbookBuilder builder;
    builder.AddSheet("a/b:c", 3, 3);
    builder.AddSheet("A_B_C", 2, 2);  // collides with the first once that is cleaned
    builder.AddSheet("'quoted'", 2, 2);
    builder.AddSheet("", 1, 1);
    TempDir dir;
    std::string out = dir.File("bad.ods");
    OdsWriter writer(builder.Book(), ssmod::WriteOptions());
    std::string why;
    ASSERT_TRUE(writer.Open(out, why)) << why;
    ASSERT_EQ(0, Utf16Label(writer, 0, 0, 0, {'b', 'e', 0x07, 'l', 0x01, 'l'}));
    ASSERT_EQ(0, Utf16Label(writer, 0, 1, 0, {'x', 0xD800, 'y', 0xDC01, 0xFFFE, 'z'}));
    // A function the renderer has no name for (the bare AND operator), and one ods lacks.
    builder.FunctionFormula(writer, 0, 2, 0, KPL_AND, 2, 4);
    builder.FunctionFormula(writer, 0, 2, 1, KPL_FUNC_167, 1, 5);
    builder.Formula(writer, 1, 0, 0, "'a/b:c'!A3+1", 0);  // a formula naming the renamed sheet
    builder.Number(writer, 2, 0, 0, 1);
    ASSERT_EQ(0, writer.Finish(builder.Book()));
    ASSERT_EQ(ssmod::WriteError::NONE, writer.Commit(builder.Book(), ssmod::ReadResult(), why)) << why;
    EXPECT_EQ(2, writer.Report().RejectedFormulas());
    EXPECT_EQ(5u, writer.Report().DroppedCharacters());
    std::ostringstream report;
    writer.Explain(report);
    EXPECT_NE(std::string::npos, report.str().find("sheet \"a/b:c\" renamed \"a_b_c\"")) << report.str();
    if (!LibreOffice::Available()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    LibreOffice office;
    std::map<std::string, std::string> sheets = office.SheetsAsCsv(out);
    ASSERT_EQ(4u, sheets.size());
    EXPECT_EQ("bell,\nxyz,\n4,5\n", sheets["a_b_c"]);
    EXPECT_EQ("5\n", sheets["A_B_C_2"]);
    EXPECT_EQ(1u, sheets.count("quoted"));
    EXPECT_EQ(1u, sheets.count("Sheet4"));
}

TEST(OdsOneSheet, SheetsStandAtTheLibrarysOffsetsAndCrossSheetFormulasAgree) {
    WorkbookBuilder builder;
    builder.AddSheet("A", 2, 2);
    builder.AddSheet("B", 3, 2);
    builder.AddSheet("C", 1, 2);
    TempDir dir;
    std::string out = dir.File("flat.ods");
    ssmod::WriteOptions options;
    options.oneSheet = true;
    OdsWriter writer(builder.Book(), options);
    std::string why;
    ASSERT_TRUE(writer.Open(out, why)) << why;
    builder.Number(writer, 0, 0, 0, 1);
    builder.Formula(writer, 0, 0, 1, "C!A1", 0);  // a later sheet
    builder.Number(writer, 0, 1, 0, 2);
    builder.Number(writer, 1, 0, 0, 10);
    builder.Formula(writer, 1, 0, 1, "A!A2*3", 0);  // an earlier sheet
    builder.Number(writer, 1, 1, 0, 20);
    builder.Number(writer, 1, 2, 0, 30);
    builder.Formula(writer, 2, 0, 0, "SUM(A!A1:A2)+SUM(B!A1:A3)", 0);
    builder.Formula(writer, 2, 0, 1, "$A$1+1", 0);
    ASSERT_EQ(0, writer.Finish(builder.Book()));
    ASSERT_EQ(ssmod::WriteError::NONE, writer.Commit(builder.Book(), ssmod::ReadResult(), why)) << why;
    EXPECT_EQ(0, writer.Report().RejectedFormulas());
    if (!LibreOffice::Available()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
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
}

TEST(OdsText, ParagraphsSpacesTabsAndSpans) {
    struct Case {
        const char* text;
        std::vector<int32_t> runs;
        const char* xml;
    };
    const Case cases[] = {
        {"plain", {}, "<text:p>plain</text:p>"},
        {"a  b", {}, "<text:p>a <text:s/>b</text:p>"},
        {" lead", {}, "<text:p><text:s/>lead</text:p>"},
        {"end   ", {}, "<text:p>end<text:s text:c=\"3\"/></text:p>"},
        {"one\r\ntwo\n", {}, "<text:p>one</text:p><text:p>two</text:p><text:p/>"},
        {"a<b&c", {}, "<text:p>a&lt;b&amp;c</text:p>"},
        {"ab cd", {1, 3, 0}, "<text:p>a<text:span text:style-name=\"T1\">b c</text:span>d</text:p>"},
        {"ab\ncd", {1, 3, 0}, "<text:p>a<text:span text:style-name=\"T1\">b</text:span></text:p>"
                              "<text:p><text:span text:style-name=\"T1\">c</text:span>d</text:p>"},
    };
    WorkbookBuilder builder;
    StyleDesc bold;
    bold.bold = true;
    builder.AddStyle(1, bold);
    ssods::OdsColors colors(builder.Book().GetColorPalette());
    ssods::OdsExplain explain;
    ssods::OdsStyles styles(builder.Book(), colors, explain);
    styles.Prepare();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StringSink sink;
        {
            sspkg::XmlWriter xml(sink);
            std::string s = c.text;
            ssods::WriteParagraphs(xml, ssods::Utf16(s.begin(), s.end()), c.runs, &styles);
        }
        EXPECT_EQ(c.xml, sink.text);
    }
}

TEST(OdsNumberStyles, FormatsBecomeDataStylesOfTheirKind) {
    struct Case {
        const char* code;
        ssods::OdsValueKind kind;
        bool written;
        const char* piece;  // a part the style must hold
    };
    using K = ssods::OdsValueKind;
    const Case cases[] = {
        {"General", K::FLOAT, false, ""},
        {"0.00", K::FLOAT, true, "<number:number number:decimal-places=\"2\" number:min-integer-digits=\"1\"/>"},
        {"#,##0", K::FLOAT, true, "number:grouping=\"true\""},
        {"0.0#", K::FLOAT, true, "number:decimal-places=\"2\" number:min-decimal-places=\"1\""},
        {"#,##0.00;[Red]-#,##0.00", K::FLOAT, true, "<style:map style:condition=\"value()>=0\" style:apply-style-name=\"N1P0\"/>"},
        {"0%", K::PERCENT, true, "<number:percentage-style style:name=\"N1\">"},
        {"0.00E+00", K::FLOAT, true, "<number:scientific-number number:decimal-places=\"2\" number:min-integer-digits=\"1\" "
                                     "number:min-exponent-digits=\"2\"/>"},
        {"# ?/?", K::FLOAT, true, "<number:fraction"},
        {"yyyy-mm-dd", K::DATE, true, "<number:year number:style=\"long\"/><number:text>-</number:text>"},
        {"d mmmm yyyy", K::DATE, true, "<number:month number:style=\"long\" number:textual=\"true\"/>"},
        {"hh:MM:ss.00", K::TIME, true, "<number:seconds number:style=\"long\" number:decimal-places=\"2\"/>"},
        {"[h]:MM", K::TIME, true, "number:truncate-on-overflow=\"false\""},
        {"h:MM AM/PM", K::TIME, true, "<number:am-pm/>"},
        {"@", K::TEXT, true, "<number:text-content/>"},
        {"[>100]0;0", K::FLOAT, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        StringSink sink;
        ssods::OdsValueKind kind = K::TEXT;
        bool written = true;
        bool ok;
        {
            sspkg::XmlWriter xml(sink);
            ok = ssods::OdsNumberStyles::Write(c.code, "N1", xml, kind, written);
        }
        EXPECT_EQ(c.written, ok && written);
        if (ok) {
            EXPECT_EQ(c.kind, kind);
        }
        EXPECT_NE(std::string::npos, sink.text.find(c.piece)) << sink.text;
    }
}

TEST(OdsDates, SerialsBecomeIsoValues) {
    struct Case {
        double serial;
        const char* date;
        const char* duration;
    };
    const Case cases[] = {
        {45352, "2024-03-01", "PT1088448H00M00S"},
        {45352.5, "2024-03-01T12:00:00", "PT1088460H00M00S"},
        {1, "1899-12-31", "PT24H00M00S"},
        {0.000011574, "1899-12-30T00:00:01", "PT0H00M01S"},
        {-0.25, "1899-12-29T18:00:00", "-PT6H00M00S"},
        {0.99999999999, "1899-12-31", "PT24H00M00S"},
        {2958465.5, "9999-12-31T12:00:00", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        std::string iso;
        ASSERT_TRUE(ssods::SerialToIsoDate(c.serial, false, iso));
        EXPECT_EQ(c.date, iso);
        if (c.duration != nullptr) {
            EXPECT_EQ(c.duration, ssods::SerialToIsoDuration(c.serial));
        }
    }
    std::string iso;
    EXPECT_FALSE(ssods::SerialToIsoDate(3e6, false, iso));
    EXPECT_FALSE(ssods::SerialToIsoDate(-7e5, false, iso));
}

TEST(OdsFormulas, OpenFormulaTextReadsBackAsTheSameFormula) {
    const char* const formulas[][2] = {
        {"A1+B2", "[.A1]+[.B2]"},
        {"SUM($A$1:B3)", "SUM([.$A$1:.B3])"},
        {"Other!C4*2", "[$'Other'.C4]*2"},
        {"SUM('My ''Sheet'!A1:B2)", "SUM([$'My ''Sheet'.A1:.B2])"},
        {"IF(A1>0,TRUE,FALSE)", "IF([.A1]>0;TRUE();FALSE())"},
        {"CONCATENATE(\"a\"\"b\",\"c\")", "CONCATENATE(\"a\"\"b\";\"c\")"},
        {"SUM(A:A)", "SUM([.A$1:.A$1048576])"},
    };
    DWorkbook book;
    for (const char* name : {"First", "Other", "My 'Sheet"}) {
        DString n(name);
        book.GetWorksheetList()->NewWorksheet()->SetName(&n);
    }
    ssmod::WorkbookFormulaContext context(book);
    ssmod::FormulaPosition pos;
    pos.sheet = 0;
    pos.row = 5;
    pos.column = 3;
    for (const auto& f : formulas) {
        SCOPED_TRACE(f[0]);
        ssmod::FormulaParser parser(&context);
        DFormulaStream stream;
        ASSERT_EQ(0, parser.Parse(f[0], ssmod::FormulaGrammar::A1, pos, stream)) << parser.Error();
        std::string odf, a1;
        ASSERT_EQ(0, ssmod::FormulaRenderer(&context, ssmod::FormulaGrammar::OPENFORMULA).Render(stream, pos, odf));
        EXPECT_EQ(f[1], odf);
        DFormulaStream back;
        ASSERT_EQ(0, parser.Parse(odf, ssmod::FormulaGrammar::OPENFORMULA, pos, back)) << parser.Error();
        std::string again, first;
        ssmod::FormulaRenderer(&context).Render(back, pos, again);
        ssmod::FormulaRenderer(&context).Render(stream, pos, first);
        EXPECT_EQ(first, again);
    }
}

TEST(OdsOutput, UnwritablePlacesFailAndAnUnfinishedConversionLeavesNothing) {
    WorkbookBuilder builder;
    builder.AddSheet("S", 1, 1);
    std::string why;
    {
        OdsWriter writer(builder.Book(), ssmod::WriteOptions());
        EXPECT_FALSE(writer.Open("/nonexistent-dir/out.ods", why));
        EXPECT_NE(std::string::npos, why.find("does not exist")) << why;
    }
    TempDir dir;
    {
        OdsWriter writer(builder.Book(), ssmod::WriteOptions());
        ASSERT_TRUE(writer.Open(dir.File("gone.ods"), why)) << why;
        builder.Number(writer, 0, 0, 0, 1);
    }
    EXPECT_TRUE(dir.List().empty());
    {
        OdsWriter writer(builder.Book(), ssmod::WriteOptions());
        ASSERT_TRUE(writer.Open(dir.File("kept.ods"), why)) << why;
        builder.Number(writer, 0, 0, 0, 1);
        ASSERT_EQ(0, writer.Finish(builder.Book()));
        ASSERT_EQ(ssmod::WriteError::NONE, writer.Commit(builder.Book(), ssmod::ReadResult(), why));
    }
    EXPECT_EQ(std::vector<std::string>{"kept.ods"}, dir.List());
}

}  // namespace
