// ssconv writing ods: the reading side's sources (flat ods written by hand, and the xlsx
// LibreOffice made of them) converted by the ssconv program; LibreOffice's csv of our ods must
// equal its csv of the input, and ssconv's dump of our ods must equal its dump of the input.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "LibreOffice.h"

#if defined(SSCONV_PATH)

namespace {

using sstest::LibreOffice;
using sstest::TempDir;

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Runs ssconv with `args`; returns its exit status.
int Ssconv(const std::string& args) {
    std::string cmd = std::string(SSCONV_PATH) + " --quiet " + args + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A dump with the one difference a round trip must make: a formula the reader could not
// read is kept as its value.
std::string Normalised(std::string dump) {
    const std::string invalid = " FORMULA INVALID -> ";
    for (size_t at = dump.find(invalid); at != std::string::npos; at = dump.find(invalid, at)) {
        dump.replace(at, invalid.size(), " NUMBER ");
    }
    return dump;
}

// LibreOffice shows a logical value of a table without column descriptions (as the hand-written
// sources are) as 1 or 0, and TRUE or FALSE elsewhere: both forms are compared as numbers.
std::map<std::string, std::string> Logicals(std::map<std::string, std::string> sheets) {
    for (auto& s : sheets) {
        for (const auto& w : {std::make_pair(std::string("TRUE"), std::string("1")), std::make_pair(std::string("FALSE"), std::string("0"))}) {
            for (size_t at = s.second.find(w.first); at != std::string::npos; at = s.second.find(w.first, at)) {
                s.second.replace(at, w.first.size(), w.second);
            }
        }
    }
    return sheets;
}

// The cell lines of a dump (value, formula and style description of every cell with content),
// without the style numbers (each reader numbers its styles) and with format strings unescaped
// (xlsx escapes literal characters that ods stores as text). Empty cells are left out: the ods
// reader passes over a styled empty cell inside a merged block.
std::string CellLines(const std::string& dump) {
    std::istringstream in(dump);
    std::string line, out;
    while (std::getline(in, line)) {
        size_t bang = line.find('!');
        if (bang == std::string::npos || bang == 0 || line.find(' ') < bang || bang + 1 >= line.size() ||
            line[bang + 1] < 'A' || line[bang + 1] > 'Z') {
            continue;
        }
        if (line.find(" EMPTY ") != std::string::npos) continue;
        size_t style = line.find("| style #");
        if (style != std::string::npos) {
            size_t colon = line.find(':', style);
            if (colon != std::string::npos) line.erase(style + 2, colon - style - 2);
        }
        size_t format = line.find("format \"");
        if (format != std::string::npos) {
            for (size_t i = format; i < line.size(); ++i) {
                if (line[i] == '\\') line.erase(i, 1);
            }
        }
        out += line + "\n";
    }
    return out;
}

const char* const kSources[] = {"basic", "writer_roundtrip", "writer_three_sheets"};

TEST(SsconvToOds, LibreOfficeSeesTheSameSheetsAndTheDumpKeepsTheModel) {
    if (!Exists(SSCONV_PATH)) GTEST_SKIP() << "ssconv is not built";
    TempDir dir;
    for (const char* name : kSources) {
        SCOPED_TRACE(name);
        std::string source = std::string(TEST_DATA_DIR) + "/" + name + ".fods";
        std::string out = dir.File(std::string(name) + ".ods");
        ASSERT_EQ(0, Ssconv("'" + source + "' '" + out + "'"));
        ASSERT_EQ(0, Ssconv("'" + source + "' '" + dir.File(std::string(name) + ".src.txt") + "'"));
        ASSERT_EQ(0, Ssconv("'" + out + "' '" + dir.File(std::string(name) + ".ods.txt") + "'"));
        std::string expected = Normalised(sstest::ReadFile(dir.File(std::string(name) + ".src.txt")));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(expected, sstest::ReadFile(dir.File(std::string(name) + ".ods.txt")));
    }
    if (!LibreOffice::Available()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    LibreOffice office;
    for (const char* name : kSources) {
        SCOPED_TRACE(name);
        std::map<std::string, std::string> source = office.SheetsAsCsv(std::string(TEST_DATA_DIR) + "/" + name + ".fods");
        ASSERT_FALSE(source.empty());
        EXPECT_EQ(Logicals(source), Logicals(office.SheetsAsCsv(dir.File(std::string(name) + ".ods"))));
    }
}

TEST(SsconvToOds, XlsxInputGivesTheSameSheets) {
    if (!Exists(SSCONV_PATH)) GTEST_SKIP() << "ssconv is not built";
    if (!LibreOffice::Available()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    TempDir dir;
    LibreOffice office;
    for (const char* name : kSources) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(office.Convert(std::string(TEST_DATA_DIR) + "/" + name + ".fods", "xlsx", dir.Path()));
        std::string xlsx = dir.File(std::string(name) + ".xlsx");
        std::string out = dir.File(std::string(name) + ".ods");
        ASSERT_EQ(0, Ssconv("'" + xlsx + "' '" + out + "'"));
        ASSERT_EQ(0, Ssconv("'" + xlsx + "' '" + xlsx + ".txt'"));
        ASSERT_EQ(0, Ssconv("'" + out + "' '" + out + ".txt'"));
        std::string cells = CellLines(sstest::ReadFile(xlsx + ".txt"));
        ASSERT_FALSE(cells.empty());
        EXPECT_EQ(cells, CellLines(sstest::ReadFile(out + ".txt")));
        std::map<std::string, std::string> source = office.SheetsAsCsv(xlsx);
        ASSERT_FALSE(source.empty());
        EXPECT_EQ(source, office.SheetsAsCsv(out));
    }
}

TEST(SsconvToOds, XlsAndCsvInputsGiveTheSameSheets) {
    if (!Exists(SSCONV_PATH)) GTEST_SKIP() << "ssconv is not built";
    if (!LibreOffice::Available()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    TempDir dir;
    LibreOffice office;
    ASSERT_TRUE(office.Convert(std::string(TEST_DATA_DIR) + "/writer_roundtrip.fods", "xls:MS Excel 97", dir.Path()));
    std::string csv = dir.File("plain.csv");
    {
        std::ofstream out(csv);
        out << "name,amount,when\n\"Smith, J.\",12.5,2024-03-01\nline \"\"quoted\"\",-3,\n  spaced  ,1e3,x\n";
    }
    for (const std::string& input : {dir.File("writer_roundtrip.xls"), csv}) {
        SCOPED_TRACE(input);
        std::string out = input + ".ods";
        ASSERT_EQ(0, Ssconv("'" + input + "' '" + out + "'"));
        std::map<std::string, std::string> source = office.SheetsAsCsv(input);
        ASSERT_FALSE(source.empty());
        std::map<std::string, std::string> ours = office.SheetsAsCsv(out);
        // A csv file's one sheet is named after the file by LibreOffice, and by the reader.
        if (source.size() == 1 && ours.size() == 1) {
            EXPECT_EQ(source.begin()->second, ours.begin()->second);
        } else {
            EXPECT_EQ(source, ours);
        }
    }
}

TEST(SsconvToOds, OneSheetHoldsTheRowsAtTheLibrarysOffsets) {
    if (!Exists(SSCONV_PATH)) GTEST_SKIP() << "ssconv is not built";
    if (!LibreOffice::Available()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    TempDir dir;
    std::string source = std::string(TEST_DATA_DIR) + "/writer_three_sheets.fods";
    ASSERT_EQ(0, Ssconv("--one-sheet '" + source + "' '" + dir.File("flat.ods") + "'"));
    // ssconv's own csv of the flattened workbook is the reference.
    ASSERT_EQ(0, Ssconv("--one-sheet '" + source + "' '" + dir.File("flat.csv") + "'"));
    LibreOffice office;
    std::map<std::string, std::string> sheets = office.SheetsAsCsv(dir.File("flat.ods"));
    ASSERT_EQ(1u, sheets.size());
    // ssconv ends csv lines with CR LF, LibreOffice with LF.
    std::string expected;
    for (char c : sstest::ReadFile(dir.File("flat.csv"))) {
        if (c != '\r') expected += c;
    }
    EXPECT_EQ(expected, sheets.begin()->second);
}

TEST(SsconvToOds, AnUnwritableOutputFailsAndLeavesNothing) {
    if (!Exists(SSCONV_PATH)) GTEST_SKIP() << "ssconv is not built";
    TempDir dir;
    std::string source = std::string(TEST_DATA_DIR) + "/basic.fods";
    EXPECT_NE(0, Ssconv("'" + source + "' '" + dir.File("missing/out.ods") + "'"));
    EXPECT_TRUE(dir.List().empty());
}

}  // namespace

#endif
