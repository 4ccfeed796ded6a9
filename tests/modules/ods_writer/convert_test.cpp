// ssconv writing ods: the reading side's sources (flat ods written by hand, the xlsx and xls
// LibreOffice made of them, a csv file), converted by the ssconv program in the test fixture
// (convert_to_ods.sh, which also has LibreOffice write every csv in a few batched runs);
// LibreOffice's csv of our ods must equal its csv of the input, and ssconv's dump of our ods
// must equal its dump of the input.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "LibreOffice.h"

#if defined(SSCONV_PATH) && defined(SSMOD_ODS_CONVERTED)

namespace {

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

// LibreOffice shows a logical value as 1 or 0 in some documents (a table without column
// descriptions, as the hand-written sources are; an xls file) and as TRUE or FALSE in others:
// both forms are compared as numbers.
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

// LibreOffice's csv files of one document in `dir` (named <stem>-<sheet>.csv), by sheet.
std::map<std::string, std::string> Csvs(const std::string& dir, const std::string& stem) {
    std::map<std::string, std::string> sheets;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return sheets;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.size() <= stem.size() + 5 || name.compare(0, stem.size() + 1, stem + "-") != 0 ||
            name.compare(name.size() - 4, 4, ".csv") != 0) {
            continue;
        }
        std::string sheet = name.substr(stem.size() + 1, name.size() - stem.size() - 5);
        sheets[sheet] = sstest::ReadFile(dir + "/" + name);
    }
    closedir(d);
    return sheets;
}

// The folder the conversion fixture filled, or empty (with the reason) when it could not run.
std::string Converted(std::string& why) {
    std::string dir = SSMOD_ODS_CONVERTED;
    if (!Exists(SSCONV_PATH)) why = "ssconv is not built";
    else if (!Exists(dir + "/csv/out")) why = "LibreOffice (soffice) is not installed: nothing was converted";
    else return dir;
    return std::string();
}

TEST(SsconvToOds, LibreOfficeSeesTheSameSheetsInTheInputsAndInOurOds) {
    std::string why, dir = Converted(why);
    if (dir.empty()) GTEST_SKIP() << why;
    for (const char* kind : {"fods", "xlsx", "xls"}) {
        for (const char* name : kSources) {
            SCOPED_TRACE(std::string(name) + "." + kind);
            std::map<std::string, std::string> source = Csvs(dir + "/csv/" + kind, name);
            ASSERT_FALSE(source.empty());
            std::map<std::string, std::string> ours = Csvs(dir + "/csv/out", std::string(name) + "." + kind);
            EXPECT_EQ(Logicals(source), Logicals(ours));
        }
    }
    // A csv file's one sheet is named after the file, by LibreOffice and by the reader.
    std::map<std::string, std::string> source = Csvs(dir + "/csv/csv", "plain");
    std::map<std::string, std::string> ours = Csvs(dir + "/csv/out", "plain.csv");
    ASSERT_EQ(1u, source.size());
    ASSERT_EQ(1u, ours.size());
    EXPECT_EQ(source.begin()->second, ours.begin()->second);
}

TEST(SsconvToOds, TheDumpOfOurOdsKeepsTheModel) {
    std::string why, dir = Converted(why);
    if (dir.empty()) GTEST_SKIP() << why;
    TempDir dumps;
    for (const char* kind : {"fods", "xlsx"}) {
        for (const char* name : kSources) {
            SCOPED_TRACE(std::string(name) + "." + kind);
            std::string input = dir + "/in/" + name + "." + kind;
            std::string ods = dir + "/out/" + name + "." + kind + ".ods";
            ASSERT_EQ(0, Ssconv("'" + input + "' '" + dumps.File("in.txt") + "'"));
            ASSERT_EQ(0, Ssconv("'" + ods + "' '" + dumps.File("out.txt") + "'"));
            std::string expected = sstest::ReadFile(dumps.File("in.txt"));
            std::string ours = sstest::ReadFile(dumps.File("out.txt"));
            ASSERT_FALSE(expected.empty());
            // The whole model from our own flat sources; the cells and their styles from xlsx,
            // whose reader numbers and names styles in its own way.
            if (std::string(kind) == "fods") {
                EXPECT_EQ(Normalised(expected), ours);
            } else {
                EXPECT_EQ(CellLines(expected), CellLines(ours));
            }
        }
    }
}

TEST(SsconvToOds, OneSheetHoldsTheRowsAtTheLibrarysOffsets) {
    std::string why, dir = Converted(why);
    if (dir.empty()) GTEST_SKIP() << why;
    std::map<std::string, std::string> sheets = Csvs(dir + "/csv/out", "flat");
    ASSERT_EQ(1u, sheets.size());
    // ssconv's own csv of the flattened workbook is the reference; it ends lines with CR LF.
    std::string expected;
    for (char c : sstest::ReadFile(dir + "/out/flat.csv")) {
        if (c != '\r') expected += c;
    }
    ASSERT_FALSE(expected.empty());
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
