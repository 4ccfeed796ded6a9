// ssconv writing xlsx: sources that LibreOffice wrote as xlsx and ods are converted, and
// LibreOffice's csv of our output (formulas recomputed) must equal its csv of the source;
// ssconv's dump of our output must match its dump of the source in formulas, styles,
// sheet names, panes and page setup. Then one-sheet output, the report and bad paths.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "LibreOffice.h"
#include "WorkbookBuilder.h"
#include "model/DCellLine.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"
#include "settings/DSplitInfo.h"
#include "settings/DViewInfo.h"
#include "xlsx_writer/XlsxWriter.h"

namespace {

using sstest::LibreOffice;
using sstest::TempDir;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs ssconv with `args`, capturing its output and its messages.
Outcome Ssconv(const TempDir& dir, const std::string& args) {
    Outcome r;
    std::string errFile = dir.File("stderr.txt");
    std::string cmd = std::string(SSCONV_PATH) + " --quiet " + args + " 2>" + Quote(errFile);
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.err = sstest::ReadFile(errFile);
    std::remove(errFile.c_str());
    return r;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A cell line without the number of its style, which is the position in the file's own
// style table and differs between files that hold the same styles.
std::string WithoutStyleNumber(const std::string& line) {
    size_t at = line.find("| style #");
    if (at == std::string::npos) return line;
    size_t colon = line.find(':', at);
    return colon == std::string::npos ? line : line.substr(0, at) + "| style" + line.substr(colon);
}

// The dump lines that a conversion must keep: the whole worksheet list (names, tab colours,
// page setup, views, extents) and every cell line except plain labels (see below).
// The fields of a dump a round trip keeps: the worksheet list (with `settings` false only the
// sheets' names, for sources whose page and view settings xlsx records otherwise) and every
// cell with its resolved style.
std::vector<std::string> KeptFields(const std::string& dump, bool settings = true) {
    std::vector<std::string> kept;
    enum { OTHER, SHEETS, CELLS } section = OTHER;
    for (const std::string& line : Lines(dump)) {
        if (line.rfind("*** ", 0) == 0) {
            section = line == "*** Worksheet List ***" ? SHEETS : line == "*** Cells ***" ? CELLS : OTHER;
            continue;
        }
        if (section == SHEETS && (settings || line.find("Cell Content: ") != std::string::npos)) kept.push_back(line);
        if (section == CELLS && !line.empty()) kept.push_back(WithoutStyleNumber(line));
    }
    return kept;
}

// The test sources, written by LibreOffice as xlsx and ods once for the whole suite.
class ConvertToXlsx : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!LibreOffice::Available()) return;
        sources_ = new TempDir;
        office_ = new LibreOffice;
        for (const char* target : {"xlsx", "ods"}) {
            for (const char* name : {"writer_roundtrip.fods", "writer_three_sheets.fods"}) {
                office_->Convert(std::string(TEST_DATA_DIR) + "/" + name, target, sources_->Path());
            }
        }
    }
    static void TearDownTestSuite() {
        delete office_;
        delete sources_;
        office_ = nullptr;
        sources_ = nullptr;
    }
    void SetUp() override {
        if (office_ == nullptr) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }
    static std::string Source(const std::string& name) { return sources_->File(name); }

    static TempDir* sources_;
    static LibreOffice* office_;
    TempDir dir;
};

TempDir* ConvertToXlsx::sources_ = nullptr;
LibreOffice* ConvertToXlsx::office_ = nullptr;

TEST_F(ConvertToXlsx, LibreOfficeComputesTheSameAndTheDumpKeepsTheFields) {
    for (const char* name : {"writer_roundtrip.xlsx", "writer_roundtrip.ods"}) {
        SCOPED_TRACE(name);
        std::string source = Source(name);
        std::string out = dir.File("out.xlsx");
        Outcome conv = Ssconv(dir, Quote(source) + " " + Quote(out));
        ASSERT_EQ(0, conv.status) << conv.err;

        // Values as stored and formula results as LibreOffice recomputes them.
        std::map<std::string, std::string> expected = office_->SheetsAsCsv(source, false);
        ASSERT_EQ(2u, expected.size());
        EXPECT_EQ(expected, office_->SheetsAsCsv(out, false));

        Outcome sourceDump = Ssconv(dir, Quote(source) + " " + Quote(dir.File("source.dump")));
        Outcome outDump = Ssconv(dir, Quote(out) + " " + Quote(dir.File("out.dump")));
        ASSERT_EQ(0, sourceDump.status) << sourceDump.err;
        ASSERT_EQ(0, outDump.status) << outDump.err;
        // xlsx always records header and footer margins, a sheet view and default sizes, so for
        // an ods source the sheets are compared by name and the cells with their styles.
        const bool settings = std::string(name).find(".xlsx") != std::string::npos;
        std::vector<std::string> kept = KeptFields(sstest::ReadFile(dir.File("source.dump")), settings);
        EXPECT_EQ(kept, KeptFields(sstest::ReadFile(dir.File("out.dump")), settings));
        // The fields the round trip is about are there to compare.
        std::string all;
        for (const std::string& line : kept) all += line + "\n";
        std::vector<const char*> must = {"FORMULA =SUM(B2:B3)", "FORMULA =Sales!B4*2", "FORMULA =IF(B4>2000,",
                                         "Cell Content: .S.a.l.e.s", "Cell Content: .S.u.m.m.a.r.y"};
        for (const char* style : {"bold 0xFF0000", "border bottom=DOUBLE", "fill 0xFFFF00", "format \"#,##0.00\""}) {
            must.push_back(style);
        }
        for (const char* m : must) EXPECT_NE(std::string::npos, all.find(m)) << m << "\n" << all;
    }
}

TEST_F(ConvertToXlsx, OneSheetHoldsEverySheetAtItsOffset) {
    std::string source = Source("writer_three_sheets.xlsx");
    std::string out = dir.File("flat.xlsx");
    Outcome conv = Ssconv(dir, "--one-sheet " + Quote(source) + " " + Quote(out));
    ASSERT_EQ(0, conv.status) << conv.err;
    std::map<std::string, std::string> sheets = office_->SheetsAsCsv(source);
    ASSERT_EQ(3u, sheets.size());
    // Each sheet's rows, then empty rows up to the next sheet's offset: its used rows plus 4.
    std::string expected;
    for (const char* name : {"First", "Second", "Third"}) {
        std::vector<std::string> rows = Lines(sheets[name]);
        for (const std::string& r : rows) expected += r + "\n";
        if (std::string(name) != "Third") {
            for (int i = 0; i < 4; ++i) expected += ",\n";
        }
    }
    std::map<std::string, std::string> flat = office_->SheetsAsCsv(out);
    ASSERT_EQ(1u, flat.size());
    EXPECT_EQ(expected, flat.begin()->second);
}

TEST_F(ConvertToXlsx, ExplainReportsWhatWasWritten) {
    Outcome conv = Ssconv(dir, "--explain " + Quote(Source("writer_roundtrip.xlsx")) + " " + Quote(dir.File("o.xlsx")));
    ASSERT_EQ(0, conv.status) << conv.err;
    EXPECT_NE(std::string::npos, conv.out.find("formulas: 7 written, 0 rejected")) << conv.out;
    EXPECT_NE(std::string::npos, conv.out.find("number formats: ")) << conv.out;
}

TEST_F(ConvertToXlsx, UnwritableOutputFailsWithItsStatusAndLeavesNothing) {
    std::string file = dir.File("plain.txt");
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(nullptr, f);
    std::fclose(f);
    for (const std::string& out : {dir.File("missing/out.xlsx"), file + "/out.xlsx"}) {
        Outcome conv = Ssconv(dir, Quote(Source("writer_roundtrip.xlsx")) + " " + Quote(out));
        EXPECT_EQ(5, conv.status) << out;
        EXPECT_NE(std::string::npos, conv.err.find(out)) << conv.err;
        EXPECT_EQ(std::vector<std::string>{"plain.txt"}, dir.List());
    }
}

// LibreOffice's headless conversions write no panes, so a source with a frozen pane is
// written here; reading it and writing it again through ssconv keeps the pane and the cells.
TEST(ConvertToXlsxPanes, AFrozenPaneSurvivesReadingAndWriting) {
    TempDir dir;
    sstest::WorkbookBuilder builder;
    DWorksheet* sheet = builder.AddSheet("Frozen", 3, 3);
    DSplitInfo split;
    split.SetMode(DSplitInfo::FREEZE);
    split.SetNumRowsFromTop(2);
    split.SetNumColFromLeft(1);
    DViewInfo view;
    view.SetSplitInfo(&split);
    sheet->SetViewInfo(&view);
    std::string source = dir.File("frozen.xlsx");
    {
        ssxlsx::XlsxWriter writer(&builder.Book(), ssxlsx::XlsxWriterOptions());
        ASSERT_TRUE(writer.Open(source)) << writer.Error();
        for (long r = 0; r < 3; ++r) {
            for (long c = 0; c < 3; ++c) builder.Number(writer, 0, r, c, r * 10.0 + c);
        }
        builder.Formula(writer, 0, 2, 2, "SUM(A1:B2)", 11);
        ASSERT_EQ(0, writer.Finish(builder.Book())) << writer.Error();
    }
    Outcome conv = Ssconv(dir, Quote(source) + " " + Quote(dir.File("again.xlsx")));
    ASSERT_EQ(0, conv.status) << conv.err;
    ASSERT_EQ(0, Ssconv(dir, Quote(source) + " " + Quote(dir.File("source.dump"))).status);
    ASSERT_EQ(0, Ssconv(dir, Quote(dir.File("again.xlsx")) + " " + Quote(dir.File("again.dump"))).status);
    std::vector<std::string> kept = KeptFields(sstest::ReadFile(dir.File("source.dump")));
    EXPECT_EQ(kept, KeptFields(sstest::ReadFile(dir.File("again.dump"))));
    std::string all;
    for (const std::string& line : kept) all += line + "\n";
    for (const char* must : {"Mode : FREEZE", "NumRowsFromTop : 2", "NumColFromLeft : 1", "FORMULA =SUM(A1:B2)"}) {
        EXPECT_NE(std::string::npos, all.find(must)) << must << "\n" << all;
    }
}

// Column widths read from xlsx are the widths written: converting our own output again
// neither widens nor narrows a column.
TEST(ConvertToXlsxWidths, ColumnWidthsSurviveRepeatedConversion) {
    TempDir dir;
    sstest::WorkbookBuilder builder;
    builder.AddSheet("Widths", 2, 3);
    std::string source = dir.File("widths.xlsx");
    {
        ssxlsx::XlsxWriter writer(&builder.Book(), ssxlsx::XlsxWriterOptions());
        ASSERT_TRUE(writer.Open(source)) << writer.Error();
        const long widths[] = {1500, 2100, 3150};  // 100, 140 and 210 pixels
        for (long c = 0; c < 3; ++c) {
            DCellLine line;
            line.SetIndex(c);
            DTwip width(widths[c]);
            line.SetSize(&width);
            writer.Line(0, true, line);
        }
        for (long c = 0; c < 3; ++c) builder.Number(writer, 0, 0, c, c + 1.0);
        ASSERT_EQ(0, writer.Finish(builder.Book())) << writer.Error();
    }
    auto columnLines = [&](const std::string& dump) {
        std::vector<std::string> columns;
        for (const std::string& line : Lines(sstest::ReadFile(dump))) {
            if (line.find(" column ") != std::string::npos) columns.push_back(line);
        }
        return columns;
    };
    ASSERT_EQ(0, Ssconv(dir, Quote(source) + " " + Quote(dir.File("first.dump"))).status);
    ASSERT_EQ(0, Ssconv(dir, Quote(source) + " " + Quote(dir.File("again.xlsx"))).status);
    ASSERT_EQ(0, Ssconv(dir, Quote(dir.File("again.xlsx")) + " " + Quote(dir.File("again.dump"))).status);
    const std::vector<std::string> first = columnLines(dir.File("first.dump"));
    EXPECT_EQ(first, (std::vector<std::string>{"0 column A size 1500 twips", "0 column B size 2100 twips",
                                               "0 column C size 3150 twips"}));
    EXPECT_EQ(first, columnLines(dir.File("again.dump")));
}

// Bad input ends as it does for the other outputs, and the xlsx output's temporary file goes.
TEST(ConvertToXlsxBadInput, DamagedInputLeavesNoOutput) {
    TempDir dir;
    std::string damaged = dir.File("damaged.xlsx");
    std::FILE* f = std::fopen(damaged.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    std::fputs("PK\x03\x04 this is no zip archive", f);
    std::fclose(f);
    Outcome conv = Ssconv(dir, Quote(damaged) + " " + Quote(dir.File("out.xlsx")));
    EXPECT_EQ(4, conv.status) << conv.err;
    EXPECT_FALSE(conv.err.empty());
    EXPECT_EQ(std::vector<std::string>{"damaged.xlsx"}, dir.List());
}

}  // namespace
