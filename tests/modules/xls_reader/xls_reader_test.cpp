// The xls reader on workbooks assembled from their records: the container, the records, text
// in its character set, shared formulas, the token conversion, and damaged or hostile input.
#include "XlsBuilder.h"
#include "XlsTestSupport.h"

#include "formula/DFormulaCell.h"
#include "formula/FormulaRenderer.h"
#include "model/DLabelCell.h"
#include "xls_reader/BiffFormula.h"
#include "xls_reader/CompoundFile.h"
#include "format/DColor.h"
#include "format/DColorPalette.h"
#include "formula/DTokenStream.h"
#include "model/DNote.h"
#include "model/DRange.h"
#include "model/DRangeList.h"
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

#include <gtest/gtest.h>

#include <sys/wait.h>

using namespace ssmod;
using namespace ssmodtest;
using namespace xlstest;

namespace {

// A BIFF8 workbook of one sheet with the given cell records.
std::string OneSheet(const std::string& cells, const std::string& extraGlobals = std::string(), bool biff8 = true) {
    WorkbookBuilder wb;
    wb.biff8 = biff8;
    wb.globals = extraGlobals + WorkbookBuilder::BasicStyles(biff8);
    wb.sheets.push_back({u"Sheet1", cells});
    return wb.File();
}

std::string Label8(uint16_t row, uint16_t col, const std::u16string& text) {
    return Rec(0x0204, CellHead(row, col, 1) + Str8(text));
}

std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s.push_back(static_cast<char>(v));
    return s;
}

TEST(XlsContainer, ReadsAnAssembledWorkbook) {
    std::string cells = Number(0, 0, 1.5) + Label8(0, 1, u"Hi") +
                        Formula(0, 2, 3.0, Bytes({0x24, 0, 0, 0, 0xC0, 0x1E, 2, 0, 0x05}));
    std::string file = OneSheet(cells);
    EXPECT_EQ(RecognizeXls(file), Recognition::CERTAIN);
    XlsRead r(file);
    ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
    EXPECT_EQ(r.result.cells, 3);
    EXPECT_EQ(r.sink.Number("Sheet1!A1"), 1.5);
    EXPECT_EQ(r.sink.Label("Sheet1!B1"), "Hi");
    DFormulaCell* f = r.sink.Formula("Sheet1!C1");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Tokens(*f->GetFormula()), "3[-1:r0c-2] 1=2 13(2) ");
    EXPECT_EQ(f->GetFloatValue(), 3.0);
}

TEST(XlsContainer, RecognizesOnlyCompoundFilesWithAWorkbookStream) {
    EXPECT_EQ(RecognizeXls("PK\x03\x04 not a compound file"), Recognition::NO);
    CompoundFileBuilder other;
    other.Add(u"WordDocument", std::string(100, 'x'));
    EXPECT_EQ(RecognizeXls(other.Build()), Recognition::NO);
    WorkbookBuilder book5;
    book5.biff8 = false;
    book5.globals = WorkbookBuilder::BasicStyles(false);
    book5.sheets.push_back({u"S", Number(0, 0, 2.0)});
    EXPECT_EQ(RecognizeXls(book5.File()), Recognition::CERTAIN);
}

// Damage to the container: each a DAMAGED read with one line, and nothing handed on.
TEST(XlsContainer, DamagedContainersAreReportedAsDamage) {
    WorkbookBuilder wb;
    wb.globals = WorkbookBuilder::BasicStyles(true);
    std::string cells;
    for (int i = 0; i < 400; ++i) cells += Number(static_cast<uint16_t>(i), 0, i);
    wb.sheets.push_back({u"Sheet1", cells});
    CompoundFileBuilder cf;
    cf.Add(u"Workbook", wb.Stream());
    std::string sound = cf.Build();
    ASSERT_EQ(XlsRead(sound).result.error, ReadError::NONE);
    const uint32_t start = cf.starts[0];

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"truncated file", sound.substr(0, sound.size() / 2)});
    cases.push_back({"truncated header", sound.substr(0, 300)});
    std::string loop = sound;
    Set32(loop, cf.FatEntry(start + 3), start + 1);
    cases.push_back({"sector chain that loops", loop});
    std::string far = sound;
    Set32(far, cf.FatEntry(start + 1), 0x00FFFFFF);
    cases.push_back({"sector past the end", far});
    std::string huge = sound;
    Set32(huge, cf.DirEntry(0) + 120, 0x7FFFFFF0);
    cases.push_back({"directory entry claiming a huge stream", huge});
    std::string fatCount = sound;
    Set32(fatCount, 0x2C, 0x00100000);
    cases.push_back({"allocation table larger than the file", fatCount});
    for (const Case& c : cases) {
        XlsRead r(c.bytes);
        EXPECT_EQ(r.result.error, ReadError::DAMAGED) << c.what;
        EXPECT_FALSE(r.result.message.empty()) << c.what;
        EXPECT_EQ(r.result.message.find('\n'), std::string::npos) << c.what;
        EXPECT_EQ(r.sink.cells.size(), 0u) << c.what;
    }
}

// A stream large enough that the allocation table outgrows the header's list of its sectors:
// the rest are found through extension sectors, whose chain is checked as well.
TEST(XlsContainer, AllocationTableExtensionSectors) {
    std::string filler;
    for (int i = 0; i < 1000; ++i) filler += Rec(0x00EF, std::string(8000, 'x'));
    WorkbookBuilder wb;
    wb.globals = WorkbookBuilder::BasicStyles(true);
    wb.sheets.push_back({u"Big", Number(0, 0, 1.0) + filler + Number(1, 0, 2.0)});
    CompoundFileBuilder cf;
    cf.Add(u"Workbook", wb.Stream());
    std::string file = cf.Build();
    ASSERT_GT(cf.difatOffset, 0u);
    ASSERT_NE(Get32(file, 0x48), 0u) << "the file needs no extension sectors";
    XlsRead r(file);
    ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
    EXPECT_EQ(r.sink.Number("Big!A2"), 2.0);

    // A table claiming more sectors than its extension lists, whose chain then loops back.
    std::string loop = file;
    Set32(loop, 0x2C, Get32(file, 0x2C) + 127);
    size_t last = cf.difatOffset + 512 * (Get32(file, 0x48) - 1) + 4 * 127;
    Set32(loop, last, cf.difatStart);
    XlsRead looped(loop);
    EXPECT_EQ(looped.result.error, ReadError::DAMAGED);
    EXPECT_NE(looped.result.message.find("extension chain loops"), std::string::npos) << looped.result.message;
}

// Records of the workbook stream: each case a clear error or the sound reading of the rest.
TEST(XlsRecords, BadRecordsEndCleanlyOrAreSkipped) {
    // A record whose length runs past its stream.
    {
        std::string stream = WorkbookBuilder::Bof(true, 5) + WorkbookBuilder::BasicStyles(true);
        CompoundFileBuilder cf2;
        std::string tight = stream;
        tight.resize(4096, '\0');
        tight.replace(tight.size() - 4, 4, Bytes({0x42, 0x00, 0xFF, 0x7F}));
        cf2.Add(u"Workbook", tight);
        XlsRead r2(cf2.Build());
        EXPECT_EQ(r2.result.error, ReadError::DAMAGED);
        EXPECT_NE(r2.result.message.find("past the end of its stream"), std::string::npos) << r2.result.message;
    }
    // A CONTINUE without its record, where the stream should begin.
    {
        CompoundFileBuilder cf;
        cf.Add(u"Workbook", Rec(0x003C, "abcd") + WorkbookBuilder::Bof(true, 5));
        XlsRead r(cf.Build());
        EXPECT_EQ(r.result.error, ReadError::DAMAGED);
    }
    // An XF index and a font index out of range: the cells read, without those styles.
    {
        std::string xfBadFont;
        Put16(xfBadFont, 50);
        Put16(xfBadFont, 0);
        Put16(xfBadFont, 0x0001);
        xfBadFont += std::string(14, '\0');
        xfBadFont[9] = 0x08;  // the font is the XF's own
        std::string cells = Number(0, 0, 1.0, 999) + Number(0, 1, 2.0, 2);
        XlsRead r(OneSheet(cells));
        ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
        EXPECT_EQ(r.sink.Style("Sheet1!A1"), -1);
        WorkbookBuilder wb;
        wb.globals = WorkbookBuilder::BasicStyles(true) + Rec(0x00E0, xfBadFont);
        wb.sheets.push_back({u"Sheet1", cells});
        XlsRead r2(wb.File());
        ASSERT_EQ(r2.result.error, ReadError::NONE) << r2.result.message;
        EXPECT_EQ(r2.sink.Style("Sheet1!B1"), 2);
        EXPECT_EQ(r2.workbook.GetStyleMgr()->GetTextAttrByStyleID(2), nullptr);
        EXPECT_EQ(r2.sink.Number("Sheet1!B1"), 2.0);
    }
    // A token array that ends inside a token: the cell keeps its cached value.
    {
        XlsRead r(OneSheet(Formula(0, 0, 7.0, Bytes({0x24, 0x00}))));
        ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
        DFormulaCell* f = r.sink.Formula("Sheet1!A1");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(Tokens(*f->GetFormula()), "<invalid>");
        EXPECT_EQ(f->GetFloatValue(), 7.0);
        EXPECT_EQ(r.result.invalidFormulas, 1);
    }
}

// Two sheets that name the same substream: damage, not the same work twice (a file of many such
// sheets would otherwise take time in proportion to their product).
TEST(XlsRecords, SheetsSharingASubstreamAreDamage) {
    WorkbookBuilder wb;
    wb.globals = WorkbookBuilder::BasicStyles(true);
    wb.sheets.push_back({u"A", Number(0, 0, 1.0)});
    wb.sheets.push_back({u"B", Number(0, 0, 2.0)});
    std::string stream = wb.Stream();
    // The second BOUNDSHEET's offset: the first's value.
    size_t first = stream.find(std::string("\x85\x00", 2));
    size_t second = stream.find(std::string("\x85\x00", 2), first + 1);
    ASSERT_NE(second, std::string::npos);
    Set32(stream, second + 4, Get32(stream, first + 4));
    CompoundFileBuilder cf;
    cf.Add(u"Workbook", stream);
    XlsRead r(cf.Build());
    EXPECT_EQ(r.result.error, ReadError::DAMAGED);
    EXPECT_NE(r.result.message.find("same part"), std::string::npos) << r.result.message;
}

TEST(XlsRecords, EncryptionAndOldVersionsAreUnsupported) {
    XlsRead encrypted(OneSheet(Number(0, 0, 1.0), Rec(0x002F, std::string(54, '\1'))));
    EXPECT_EQ(encrypted.result.error, ReadError::UNSUPPORTED);
    EXPECT_NE(encrypted.result.message.find("encrypted"), std::string::npos) << encrypted.result.message;
    EXPECT_EQ(encrypted.sink.cells.size(), 0u);

    std::string bof4;
    Put16(bof4, 0x0000);
    Put16(bof4, 0x0010);
    Put16(bof4, 0);
    CompoundFileBuilder cf;
    cf.Add(u"Book", Rec(0x0409, bof4) + Rec(0x000A, ""));
    XlsRead old(cf.Build());
    EXPECT_EQ(old.result.error, ReadError::UNSUPPORTED);
    EXPECT_NE(old.result.message.find("unsupported version"), std::string::npos) << old.result.message;
}

// Shared strings: one split across a CONTINUE, whose first byte switches from compressed to
// UTF-16 characters; a count larger than the strings present keeps the strings there are.
TEST(XlsRecords, SharedStringsAcrossContinueRecords) {
    std::string sst;
    Put32(sst, 9);
    Put32(sst, 9);  // claims nine strings, holds two
    sst += Str8(u"plain");
    Put16(sst, 7);
    sst.push_back(0);  // compressed
    sst += "abc";      // three characters here, four after the CONTINUE
    std::string cont;
    cont.push_back(1);  // the rest is UTF-16
    for (char16_t c : std::u16string(u"日本語!")) Put16(cont, c);
    std::string globals = Rec(0x00FC, sst) + Rec(0x003C, cont);
    std::string cells;
    for (uint16_t i = 0; i < 3; ++i) {
        std::string b = CellHead(0, i, 1);
        Put32(b, i == 2 ? 8 : i);
        cells += Rec(0x00FD, b);
    }
    WorkbookBuilder wb;
    wb.globals = WorkbookBuilder::BasicStyles(true) + globals;
    wb.sheets.push_back({u"S", cells});
    XlsRead r(wb.File());
    ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
    EXPECT_EQ(r.sink.Label("S!A1"), "plain");
    EXPECT_EQ(r.sink.Label("S!B1"), "abc日本語!");
    EXPECT_EQ(r.sink.Find("S!C1"), nullptr);
}

// BIFF5 text stays in the file's code page: Shift-JIS bytes become a Shift-JIS DString.
TEST(XlsText, Biff5TextKeepsItsCodePage) {
    std::string cp;
    Put16(cp, 932);
    std::string label = CellHead(0, 0, 1);
    const std::string sjis = "\x93\xFA\x96\x7B\x8C\xEA";  // 日本語
    Put16(label, static_cast<uint32_t>(sjis.size()));
    label += sjis;
    WorkbookBuilder wb;
    wb.biff8 = false;
    wb.globals = Rec(0x0042, cp) + WorkbookBuilder::BasicStyles(false);
    wb.sheets.push_back({u"S", Rec(0x0204, label) + Number(0, 1, 4.0)});
    XlsRead r(wb.File());
    ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
    DCell* cell = r.sink.Find("S!A1");
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->GetType(), 1);
    DString text = static_cast<DLabelCell*>(cell)->GetLabel();
    EXPECT_EQ(text.GetType(), TYPE_SHIFT_JIS);
    EXPECT_EQ(DStringToUtf8(text), "日本語");
    EXPECT_EQ(r.sink.Number("S!B1"), 4.0);
}

// 1904 dates stay the same calendar dates: day numbers of date formats move to the 1900 system.
TEST(XlsText, DatesOf1904WorkbooksKeepTheirCalendarDates) {
    std::string dateXf;
    Put16(dateXf, 0);
    Put16(dateXf, 14);
    Put16(dateXf, 0x0001);
    dateXf += std::string(14, '\0');
    dateXf[9] = 0x04;  // the number format is the XF's own
    std::string mode;
    Put16(mode, 1);
    WorkbookBuilder wb;
    wb.globals = Rec(0x0022, mode) + WorkbookBuilder::BasicStyles(true) + Rec(0x00E0, dateXf);
    wb.sheets.push_back({u"S", Number(0, 0, 0.0, 2) + Number(0, 1, 5.0, 1)});
    XlsRead r(wb.File());
    ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
    EXPECT_EQ(r.sink.Number("S!A1"), 1462.0);  // 1904-01-01
    EXPECT_EQ(r.sink.Number("S!B1"), 5.0);     // a plain number stays
}

// Sheet settings: frozen panes, zoom, widths, merges, page setup, header, notes, tab colour.
TEST(XlsSheets, ViewPageSetupAndNotes) {
    std::string window2;
    Put16(window2, 0x06BE);  // grid lines, headings, frozen
    Put16(window2, 0);
    Put16(window2, 0);
    Put32(window2, 0x40);
    Put16(window2, 0);
    Put16(window2, 0);
    Put32(window2, 0);
    std::string pane;
    Put16(pane, 1);
    Put16(pane, 2);
    Put16(pane, 2);
    Put16(pane, 1);
    pane.push_back(0);
    std::string scl;
    Put16(scl, 3);
    Put16(scl, 2);
    std::string colinfo;
    Put16(colinfo, 1);
    Put16(colinfo, 2);
    Put16(colinfo, 20 * 256);
    Put16(colinfo, 1);
    Put16(colinfo, 0x0001);
    Put16(colinfo, 0);
    std::string merged;
    Put16(merged, 1);
    Put16(merged, 3);
    Put16(merged, 4);
    Put16(merged, 0);
    Put16(merged, 2);
    std::string header = Str8(u"&LLeft&CPage &P of &N&R&&Right");
    std::string margin;
    PutF64(margin, 1.0);
    // A note on B1 (with a value) and one on D9 (without): OBJ, TXO with its text, NOTE.
    auto obj = [](uint16_t id) {
        std::string b;
        Put16(b, 0x15);
        Put16(b, 18);
        Put16(b, 0x19);
        Put16(b, id);
        b += std::string(14, '\0');
        Put32(b, 0);
        return Rec(0x005D, b);
    };
    auto txo = [](const std::u16string& text) {
        std::string b;
        Put16(b, 0x0212);
        b += std::string(8, '\0');
        Put16(b, static_cast<uint32_t>(text.size()));
        Put16(b, 16);
        Put32(b, 0);
        std::string chars;
        chars.push_back(1);
        for (char16_t c : text) Put16(chars, c);
        return Rec(0x01B6, b) + Rec(0x003C, chars) + Rec(0x003C, std::string(16, '\0'));
    };
    auto note = [](uint16_t row, uint16_t col, uint16_t id) {
        std::string b;
        Put16(b, row);
        Put16(b, col);
        Put16(b, 0);
        Put16(b, id);
        b += Str8(u"me");
        return Rec(0x001C, b);
    };
    std::string tab;
    Put16(tab, 0x0862);
    tab += std::string(10, '\0');
    Put32(tab, 20);
    Put32(tab, 10);  // red
    std::string breaks;
    Put16(breaks, 2);
    for (uint16_t row : {10, 20}) {
        Put16(breaks, row);
        Put16(breaks, 0);
        Put16(breaks, 255);
    }
    breaks = Rec(0x001B, breaks);
    std::string cells = Rec(0x007D, colinfo) + Number(0, 1, 5.0) + Number(3, 0, 1.0) + obj(1) + txo(u"Look here") +
                        obj(2) + txo(u"Empty cell") + Rec(0x023E, window2) + Rec(0x00A0, scl) + Rec(0x0041, pane) +
                        Rec(0x00E5, merged) + Rec(0x0014, header) + Rec(0x0026, margin) + note(0, 1, 1) +
                        note(8, 3, 2) + Rec(0x0862, tab) + breaks;
    XlsRead r(OneSheet(cells));
    ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
    DWorksheet* ws = r.workbook.GetWorksheetList()->GetWorksheet(0);
    ASSERT_NE(ws->GetViewInfo(), nullptr);
    EXPECT_EQ(ws->GetViewInfo()->GetZoom(), 150);
    DSplitInfo* split = ws->GetViewInfo()->GetSplitInfo();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->GetMode(), DSplitInfo::FREEZE);
    EXPECT_EQ(split->GetNumColFromLeft(), 1);
    EXPECT_EQ(split->GetNumRowsFromTop(), 2);
    ASSERT_NE(split->GetBottomRightPaneCoord(), nullptr);
    EXPECT_EQ(split->GetBottomRightPaneCoord()->GetRow(), 2);
    EXPECT_EQ(split->GetBottomRightPaneCoord()->GetColumn(), 1);
    // Columns B and C, 20 digits wide (7 pixels of 15 twips each).
    EXPECT_EQ(r.sink.columns["0:1"], 2100);
    EXPECT_EQ(r.sink.columns["0:2"], 2100);
    EXPECT_EQ(r.sink.columns.count("0:3"), 0u);
    ASSERT_EQ(r.sink.merges.size(), 1u);
    EXPECT_EQ(r.sink.merges[0], "0:A4:C5");
    ASSERT_NE(ws->GetPrintData(), nullptr);
    EXPECT_EQ(ws->GetPrintData()->GetMargins()->GetLeft()->GetTwips(), 1440);
    DPageBreakList* rowBreaks = ws->GetPrintData()->GetRowPageBreakList();
    ASSERT_NE(rowBreaks, nullptr);
    ASSERT_EQ(rowBreaks->GetCount(), 2);
    EXPECT_EQ(rowBreaks->GetPageBreak(1), 20);
    DCaption* caption = ws->GetPrintData()->GetHeader();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetCenterPrintStream()->GetNumTokens(), 4);
    EXPECT_EQ(caption->GetCenterPrintStream()->GetFirst()->GetType(), KPL_STRING);
    ASSERT_NE(ws->GetTabColor(), nullptr);
    EXPECT_EQ(static_cast<unsigned long>(r.workbook.GetColorPalette()->GetColorByIndex(ws->GetTabColor()->GetStoredIndex())),
              0xFF0000ul);
    // The notes: on the value cell, and on an empty cell of their own, in row order.
    DCell* b1 = r.sink.Find("Sheet1!B1");
    ASSERT_NE(b1, nullptr);
    ASSERT_NE(b1->GetNote(), nullptr);
    EXPECT_EQ(DStringToUtf8(b1->GetNote()->GetNoteText()), "Look here");
    EXPECT_EQ(r.sink.Number("Sheet1!B1"), 5.0);
    DCell* d9 = r.sink.Find("Sheet1!D9");
    ASSERT_NE(d9, nullptr);
    ASSERT_NE(d9->GetNote(), nullptr);
    EXPECT_EQ(DStringToUtf8(d9->GetNote()->GetNoteText()), "Empty cell");
    ASSERT_EQ(r.sink.places.size(), 3u);
    EXPECT_EQ(r.sink.places[2].row, 8);
}

// Defined names through the external-sheet table: a user name as a block, the built-in print
// area and print titles as the sheet's page setup; a chart substream's type and series.
TEST(XlsSheets, NamesPrintAreaAndCharts) {
    std::string supbook;
    Put16(supbook, 1);
    Put16(supbook, 0x0401);
    std::string externsheet;
    Put16(externsheet, 1);
    Put16(externsheet, 0);
    Put16(externsheet, 0);
    Put16(externsheet, 0);
    auto area3d = [](uint16_t r1, uint16_t r2, uint16_t c1, uint16_t c2) {
        std::string t;
        t.push_back(0x3B);
        Put16(t, 0);
        Put16(t, r1);
        Put16(t, r2);
        Put16(t, c1);
        Put16(t, c2);
        return t;
    };
    auto name = [](bool builtIn, const std::string& text, const std::string& tokens, uint16_t itab) {
        std::string b;
        Put16(b, builtIn ? 0x0020 : 0);
        b.push_back(0);
        b.push_back(static_cast<char>(text.size()));
        Put16(b, static_cast<uint32_t>(tokens.size()));
        Put16(b, 0);
        Put16(b, itab);
        b += std::string(4, '\0');
        b.push_back(0);
        b += text;
        return Rec(0x0018, b + tokens);
    };
    std::string globals = Rec(0x01AE, supbook) + Rec(0x0017, externsheet) +
                          name(false, "Block", area3d(1, 4, 1, 2), 0) + name(true, "\x06", area3d(0, 9, 0, 3), 1) +
                          name(true, "\x07", area3d(0, 0, 0, 255), 1);
    std::string series(12, '\0');
    std::string ai;
    ai.push_back(1);  // values
    ai.push_back(2);  // a reference
    Put16(ai, 0);
    Put16(ai, 0);
    std::string tokens = area3d(1, 4, 1, 1);
    Put16(ai, static_cast<uint32_t>(tokens.size()));
    ai += tokens;
    std::string bar;
    Put16(bar, 0);
    Put16(bar, 150);
    Put16(bar, 0);
    std::string chart = WorkbookBuilder::Bof(true, 0x0020) + Rec(0x1003, series) + Rec(0x1033, "") + Rec(0x1051, ai) +
                        Rec(0x1034, "") + Rec(0x1017, bar) + Rec(0x000A, "");
    WorkbookBuilder wb;
    wb.globals = WorkbookBuilder::BasicStyles(true) + globals;
    wb.sheets.push_back({u"Sheet1", Number(1, 1, 10.0) + Number(2, 1, 20.0) + chart + Number(3, 1, 30.0)});
    XlsRead r(wb.File());
    ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
    // The cells around the chart substream are read.
    EXPECT_EQ(r.sink.Number("Sheet1!B4"), 30.0);

    DRange* block = r.workbook.GetRangeList()->GetRange(Utf8ToDString("Block"));
    ASSERT_NE(block, nullptr);
    ASSERT_NE(block->GetDimension(), nullptr);
    EXPECT_EQ(block->GetDimension()->GetStart()->GetSheet(), 0);
    EXPECT_EQ(block->GetDimension()->GetStart()->GetRow(), 1);
    EXPECT_EQ(block->GetDimension()->GetEnd()->GetColumn(), 2);

    DWorksheet* ws = r.workbook.GetWorksheetList()->GetWorksheet(0);
    ASSERT_NE(ws->GetPrintData(), nullptr);
    DSSDimension* area = ws->GetPrintData()->GetPrintArea();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetEnd()->GetRow(), 9);
    EXPECT_EQ(area->GetEnd()->GetColumn(), 3);
    DSSDimension* titles = ws->GetPrintData()->GetRowTitles();
    ASSERT_NE(titles, nullptr);
    EXPECT_EQ(titles->GetStart()->GetRow(), 0);
    EXPECT_EQ(titles->GetEnd()->GetRow(), 0);

    ASSERT_EQ(ws->GetChartList()->GetNumOfCharts(), 1);
    DChart* c = ws->GetChartList()->GetChart(0);
    EXPECT_EQ(c->GetChartType(), 'C');
    EXPECT_EQ(c->GetNumberOfSeries(), 1);
    ASSERT_EQ(c->GetSeriesList()->GetNumOfChartSeries(), 1);
    DFormulaStream* values = c->GetSeriesList()->GetChartSeries(0)->GetValueFormula();
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(Tokens(*values), "6[0:R1C1..0:R4C1] ");
}

// A shared formula: the first cell's FORMULA points at itself and SHRFMLA follows; every cell
// of the block gets the same offsets, which render as each cell's own references.
TEST(XlsFormulas, SharedFormulasGiveEveryCellItsTokens) {
    std::string exp = Bytes({0x01, 1, 0, 0, 0});
    std::string shr;
    Put16(shr, 1);
    Put16(shr, 2);
    shr.push_back(0);
    shr.push_back(0);
    shr.push_back(0);
    shr.push_back(2);
    std::string tokens = Bytes({0x2C, 0xFF, 0xFF, 0x00, 0xC0, 0x1E, 2, 0, 0x05});  // RefN(-1,0)*2
    Put16(shr, static_cast<uint32_t>(tokens.size()));
    shr += tokens;
    std::string cells = Number(0, 0, 3.0) + Formula(1, 0, 6.0, exp, 0x0008) + Rec(0x04BC, shr) +
                        Formula(2, 0, 12.0, exp, 0x0008);
    XlsRead r(OneSheet(cells));
    ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
    WorkbookFormulaContext ctx(r.workbook);
    ASSERT_NE(r.sink.Formula("Sheet1!A2"), nullptr);
    ASSERT_NE(r.sink.Formula("Sheet1!A3"), nullptr);
    EXPECT_EQ(Tokens(*r.sink.Formula("Sheet1!A2")->GetFormula()), "3[-1:r-1c0] 1=2 13(2) ");
    EXPECT_EQ(Tokens(*r.sink.Formula("Sheet1!A3")->GetFormula()), "3[-1:r-1c0] 1=2 13(2) ");
    EXPECT_EQ(r.sink.Rendered("Sheet1!A2", ctx), "A1*2");
    EXPECT_EQ(r.sink.Rendered("Sheet1!A3", ctx), "A2*2");
    EXPECT_EQ(r.sink.Formula("Sheet1!A3")->GetFloatValue(), 12.0);
    EXPECT_EQ(r.result.invalidFormulas, 0);

    // A shared formula with a function the model has no token for: every cell of the block
    // is invalid and keeps its value.
    std::string bad = shr.substr(0, 8);
    std::string fixed = Bytes({0x1E, 1, 0, 0x41, 0x0E, 0});  // FIXED(1)
    Put16(bad, static_cast<uint32_t>(fixed.size()));
    bad += fixed;
    XlsRead unknown(OneSheet(Formula(1, 0, 6.0, exp, 0x0008) + Rec(0x04BC, bad) + Formula(2, 0, 12.0, exp, 0x0008)));
    ASSERT_EQ(unknown.result.error, ReadError::NONE) << unknown.result.message;
    ASSERT_NE(unknown.sink.Formula("Sheet1!A3"), nullptr);
    EXPECT_EQ(Tokens(*unknown.sink.Formula("Sheet1!A3")->GetFormula()), "<invalid>");
    EXPECT_EQ(unknown.sink.Formula("Sheet1!A3")->GetFloatValue(), 12.0);
    EXPECT_EQ(unknown.result.invalidFormulas, 2);
}

// An array formula: its first cell holds the formula (with its array constant), the other
// cells of the block keep their values.
TEST(XlsFormulas, ArrayFormulasLiveInTheirFirstCell) {
    std::string exp = Bytes({0x01, 0, 0, 1, 0});
    std::string array;
    Put16(array, 0);
    Put16(array, 0);
    array.push_back(1);
    array.push_back(2);
    Put16(array, 0);
    Put32(array, 0);
    std::string tokens = Bytes({0x60, 0, 0, 0, 0, 0, 0, 0, 0x1E, 2, 0, 0x05});  // {1,2}*2
    Put16(array, static_cast<uint32_t>(tokens.size()));
    array += tokens;
    array.push_back(1);  // two columns
    Put16(array, 0);     // one row
    array.push_back(1);
    PutF64(array, 1.0);
    array.push_back(1);
    PutF64(array, 2.0);
    std::string cells = Formula(0, 1, 2.0, exp) + Rec(0x0221, array) + Formula(0, 2, 4.0, exp);
    XlsRead r(OneSheet(cells));
    ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
    DFormulaCell* first = r.sink.Formula("Sheet1!B1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Tokens(*first->GetFormula()), "9 1=2 13(2) ");
    EXPECT_EQ(r.sink.Number("Sheet1!C1"), 4.0);
    EXPECT_EQ(r.result.invalidFormulas, 0);
}

// The token conversion on its own: operators, operands, references, names, functions.
TEST(XlsFormulas, TokenArraysConvertAsTheParserBuildsThem) {
    BiffFormulaLinks links;
    links.sheetCount = 3;
    links.externSheets = {{0, 0}, {1, 2}, {-1, -1}};
    links.nameIDs = {5, -1};
    BiffTokenConverter biff8(BiffTokenWidths::Biff8(), &links);
    BiffTokenConverter biff5(BiffTokenWidths::Biff5(), &links);
    FormulaPosition at;  // C5 of sheet 0
    at.sheet = 0;
    at.row = 4;
    at.column = 2;
    struct Case {
        const char* what;
        bool biff8;
        std::string tokens;
        const char* expected;
    };
    const Case cases[] = {
        {"absolute and relative cell", true, Bytes({0x24, 1, 0, 0x01, 0x80, 0x24, 9, 0, 3, 0x40, 0x03}),
         "3[-1:r-3C1] 3[-1:R9c1] 11(2) "},
        {"area and sum through tAttr", true, Bytes({0x25, 0, 0, 3, 0, 0, 0xC0, 0, 0xC0, 0x19, 0x10, 0, 0}),
         "4[-1:r-4c-2..-1:r-1c-2] 144(1) "},
        {"whole column spans the model's rows", true, Bytes({0x25, 0, 0, 0xFF, 0xFF, 1, 0, 1, 0}),
         "4[-1:R0C1..-1:R1048575C1] "},
        {"3-D reference through the external-sheet table", true, Bytes({0x3A, 1, 0, 2, 0, 3, 0}),
         "6[1:R2C3..2:R2C3] "},
        {"name by ID", true, Bytes({0x23, 1, 0, 0, 0}), "7#5 "},
        {"numbers, string, percent and unary minus", true,
         Bytes({0x1F, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0x17, 2, 0, 'h', 'i', 0x08, 0x1E, 50, 0, 0x14, 0x13, 0x03}),
         "2=1.5 8'hi' 26(2) 1=50 1=100 14(2) 10(1) 11(2) "},
        {"IF with a missing argument", true,
         Bytes({0x1E, 1, 0, 0x16, 0x1E, 3, 0, 0x42, 3, 1, 0}), "1=1 171 1=3 78(3) "},
        {"choice with its jump table", true,
         Bytes({0x1E, 2, 0, 0x19, 0x04, 2, 0, 0, 0, 0, 0, 0, 0, 0x1E, 7, 0, 0x19, 0x08, 0, 0, 0x1E, 8, 0, 0x19, 0x08, 0, 0,
                0x42, 3, 100, 0}),
         "1=2 1=7 1=8 84(3) "},
        {"BIFF5 reference with marks in the row", false, Bytes({0x44, 0x05, 0xC0, 0x07}), "3[-1:r1c5] "},
    };
    for (const Case& c : cases) {
        DFormulaStream out;
        BiffTokenConverter& conv = c.biff8 ? biff8 : biff5;
        EXPECT_TRUE(conv.Convert(c.tokens, std::string_view(), at, false, out)) << c.what << ": " << conv.Error();
        EXPECT_EQ(Tokens(out), c.expected) << c.what;
    }
    // The same conversion with the field widths of a wider version: 4-byte rows, UTF-16
    // strings with 16-bit counts, a whole column of its larger sheet.
    BiffTokenWidths wide;
    wide.rowBytes = 4;
    wide.rowLimit = 1048576;
    wide.colLimit = 16384;
    wide.nameIndexBytes = 4;
    wide.nameTrailBytes = 0;
    wide.strings = BiffTokenWidths::UTF16;
    wide.stringCountBytes = 2;
    BiffTokenConverter wider(wide, &links);
    DFormulaStream out;
    std::string tokens = Bytes({0x24, 5, 0, 0, 0, 2, 0xC0, 0x17, 1, 0, 0xE5, 0x65, 0x08, 0x25, 0, 0, 0, 0, 0xFF, 0xFF,
                                0x0F, 0, 3, 0, 3, 0, 0x19, 0x10, 0, 0, 0x08, 0x23, 1, 0, 0, 0, 0x08});
    EXPECT_TRUE(wider.Convert(tokens, std::string_view(), at, false, out)) << wider.Error();
    EXPECT_EQ(Tokens(out), "3[-1:r1c0] 8'日' 26(2) 4[-1:R0C3..-1:R1048575C3] 144(1) 26(2) 7#5 26(2) ");

    // Refused: an unknown function number, a name that cannot be used, another workbook's
    // sheet, a deleted reference, a union, and operators without their operands.
    const Case refused[] = {
        {"unknown function", true, Bytes({0x21, 0xFF, 0x01}), ""},
        {"function without a token type", true, Bytes({0x1E, 1, 0, 0x41, 0x0E, 0}), ""},
        {"unusable name", true, Bytes({0x23, 2, 0, 0, 0}), ""},
        {"sheet of another workbook", true, Bytes({0x3A, 2, 0, 0, 0, 0, 0}), ""},
        {"deleted reference", true, Bytes({0x2A, 0, 0, 0, 0}), ""},
        {"union", true, Bytes({0x24, 0, 0, 0, 0, 0x24, 1, 0, 0, 0, 0x10}), ""},
        {"missing operand", true, Bytes({0x1E, 1, 0, 0x03}), ""},
        {"cut inside a number", true, Bytes({0x1F, 0, 0, 0}), ""},
        {"nested too deeply", true, std::string(1, 0x1E) + std::string(2, '\0') + std::string(300, 0x15), ""},
    };
    for (const Case& c : refused) {
        DFormulaStream out;
        EXPECT_FALSE(biff8.Convert(c.tokens, std::string_view(), at, false, out)) << c.what;
        EXPECT_FALSE(out.IsValidStream()) << c.what;
        EXPECT_FALSE(biff8.Error().empty()) << c.what;
    }
}

#ifdef SSMOD_SSCONV
// ssconv finds the reader by content through the registry: an xls under another name converts,
// an encrypted one fails with one line saying so.
TEST(XlsThroughSsconv, ConvertsByContentAndRefusesEncryption) {
    TempDir dir;
    WriteFile(dir.path + "/book.bin", OneSheet(Number(0, 0, 1.5) + Label8(0, 1, u"caf\u00e9")));
    std::string cmd = std::string(SSMOD_SSCONV) + " --quiet '" + dir.path + "/book.bin' '" + dir.path + "/out.csv'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    EXPECT_EQ(ReadFile(dir.path + "/out.csv"), "1.5,caf\xC3\xA9\r\n");

    WriteFile(dir.path + "/secret.xls", OneSheet(Number(0, 0, 1.0), Rec(0x002F, std::string(54, '\1'))));
    cmd = std::string(SSMOD_SSCONV) + " --quiet '" + dir.path + "/secret.xls' '" + dir.path + "/s.csv' 2>'" + dir.path +
          "/err.txt'";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 4);
    std::string err = ReadFile(dir.path + "/err.txt");
    EXPECT_NE(err.find("encrypted"), std::string::npos) << err;
    EXPECT_FALSE(FileExists(dir.path + "/s.csv"));
}
#endif

}  // namespace
