// The converter program: csv and dump output, and bad input that must end with a clear
// message, its own exit status and no output file.
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace ssmodtest;

namespace {

struct Outcome {
    int status;
    std::string err;
};

// Runs ssconv with the arguments (each quoted), bounded in time; the exit status and stderr.
Outcome Ssconv(const std::vector<std::string>& args, const std::string& errFile) {
    std::string cmd = "timeout 120 '" + std::string(SSMOD_SSCONV) + "'";
    for (const std::string& a : args) cmd += " '" + a + "'";
    cmd += " >'" + errFile + ".out' 2>'" + errFile + "' </dev/null";
    int rc = std::system(cmd.c_str());
    Outcome r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.err = ReadFile(errFile);
    return r;
}

uint32_t Crc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

void Put16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// A zip container of stored entries; `claimed`, when not 0, replaces every entry's
// uncompressed size in both headers.
std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries, uint32_t claimed = 0) {
    std::string out, dir;
    for (const auto& [name, data] : entries) {
        uint32_t offset = static_cast<uint32_t>(out.size());
        uint32_t size = claimed ? claimed : static_cast<uint32_t>(data.size());
        uint32_t crc = Crc32(data);
        Put32(out, 0x04034b50);
        Put16(out, 20); Put16(out, 0); Put16(out, 0); Put16(out, 0); Put16(out, 0);
        Put32(out, crc); Put32(out, static_cast<uint32_t>(data.size())); Put32(out, size);
        Put16(out, static_cast<uint32_t>(name.size())); Put16(out, 0);
        out += name;
        out += data;
        Put32(dir, 0x02014b50);
        Put16(dir, 20); Put16(dir, 20); Put16(dir, 0); Put16(dir, 0); Put16(dir, 0); Put16(dir, 0);
        Put32(dir, crc); Put32(dir, static_cast<uint32_t>(data.size())); Put32(dir, size);
        Put16(dir, static_cast<uint32_t>(name.size())); Put16(dir, 0); Put16(dir, 0); Put16(dir, 0); Put16(dir, 0);
        Put32(dir, 0); Put32(dir, offset);
        dir += name;
    }
    uint32_t dirOffset = static_cast<uint32_t>(out.size());
    out += dir;
    Put32(out, 0x06054b50);
    Put16(out, 0); Put16(out, 0);
    Put16(out, static_cast<uint32_t>(entries.size())); Put16(out, static_cast<uint32_t>(entries.size()));
    Put32(out, static_cast<uint32_t>(dir.size())); Put32(out, dirOffset);
    Put16(out, 0);
    return out;
}

const char* kContentTypes =
    "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>";

std::string Converted(const char* name) { return std::string(SSMOD_CONVERTED) + "/" + name; }

class SsconvTest : public ::testing::Test {
protected:
    std::string In(const std::string& name) const { return dir.path + "/" + name; }
    Outcome Convert(const std::vector<std::string>& args) { return Ssconv(args, err.path + "/stderr"); }
    TempDir dir;  // inputs and outputs
    TempDir err;  // the captured standard error
};

TEST_F(SsconvTest, CsvOnePerSheetWithQuotingAndCachedResults) {
    if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed (scripts/deps.sh modules installs it)";
    Outcome r = Convert({Converted("basic.xlsx"), In("out.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(In("out-1-Data.csv")),
              "Name,42,-1.5,0.125,TRUE\r\n"
              "85,40.5,big,-35,81\r\n"
              "x,3,1764,#VALUE!,TRUE\r\n"
              "\"Merged, \"\"quoted\"\"\",,,,\r\n");
    EXPECT_EQ(ReadFile(In("out-2-Other.csv")), "7,Gr\xC3\xBC\xC3\x9F" "e,plain bold\r\n");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"out-1-Data.csv", "out-2-Other.csv"}));
}

// One sheet through the flattening: each sheet starts after the rows of those before it
// and four separator rows.
TEST_F(SsconvTest, CsvOneSheetStacksTheSheets) {
    if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed (scripts/deps.sh modules installs it)";
    Outcome r = Convert({"--one-sheet", Converted("basic.ods"), In("all.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string csv = ReadFile(In("all.csv"));
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "Name,42,-1.5,0.125,TRUE");
    EXPECT_NE(csv.find("\r\n,,,,\r\n,,,,\r\n,,,,\r\n,,,,\r\n7,Gr\xC3\xBC\xC3\x9F" "e,plain bold,,\r\n"), std::string::npos) << csv;
}

// Fields of any length and every character that needs quoting come back as they went in.
TEST_F(SsconvTest, CsvKeepsLongAndQuotedFields) {
    std::string longField(70000, 'x');
    std::string input = "a," + longField + ",\"q\"\"uote\"\r\n\"multi\nline\",2,\r\n";
    WriteFile(In("in.csv"), input);
    Outcome r = Convert({In("in.csv"), In("out.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(In("out.csv")), input);
}

TEST_F(SsconvTest, DumpListsTheWorkbookAndEveryCell) {
    Outcome r = Convert({"--to", "dump", std::string(SSMOD_TEST_DATA) + "/panes.xml", In("panes.out")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string dump = ReadFile(In("panes.out"));
    EXPECT_EQ(dump.rfind("<<********** WorkBook Data ***********>>\n", 0), 0u);
    for (const char* line : {"\nFrozen!C3 FORMULA =SUM($B$2:$B$3)+C2 -> 35 | no style\n",
                             "\nFrozen!C5 FORMULA INVALID -> 7 | no style\n",
                             "\nFrozen!A2 LABEL \"a\" | no style\n",
                             "\n*** Active Sheet ***\nFrozen\n",
                             "    Mode : FREEZE\n"}) {
        EXPECT_NE(dump.find(line), std::string::npos) << line;
    }
    EXPECT_NE(dump.find("\nFrozen!B1 LABEL \"Amount\" | style #"), std::string::npos);
    EXPECT_NE(dump.find("border bottom=DOUBLE"), std::string::npos);
}

TEST_F(SsconvTest, HelpVersionAndUsage) {
    EXPECT_EQ(Convert({"--help"}).status, 0);
    Outcome v = Convert({"--version"});
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(Convert({"only-one.xlsx"}).status, 1);
    Outcome bad = Convert({"--frobnicate", "a.xlsx", "b.csv"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("unknown option"), std::string::npos);
}

struct BadInput {
    const char* name;     // input file name (its extension picks the reader when the content does not)
    const char* output;   // output file name
    int status;           // exit status
    const char* message;  // part of the one-line message
};

// Each bad input ends with its message and exit status, writes nothing, and ends in time.
TEST_F(SsconvTest, BadInputEndsCleanlyWithoutOutput) {
    std::string good = Zip({{"[Content_Types].xml", kContentTypes}, {"xl/workbook.xml", "<workbook/>"}});
    WriteFile(In("empty.xlsx"), "");
    WriteFile(In("truncated.xlsx"), good.substr(0, good.size() / 2));
    WriteFile(In("huge.xlsx"), Zip({{"[Content_Types].xml", kContentTypes}}, 0xF0000000u));
    WriteFile(In("garbage.xlsx"), Zip({{"[Content_Types].xml", "<Types"}, {"xl/workbook.xml", "\x01\x02<"}}));
    WriteFile(In("broken.xml"),
              "<?xml version=\"1.0\"?><Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
              "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet ss:Name=\"S\"><Table><Row>"
              "<Cell><Data ss:Type=\"Number\">1</Data></Cell></Row></Tabl");
    WriteFile(In("picture.ods"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    WriteFile(In("text.xlsx"), "just some text, not a workbook\n");
    WriteFile(In("data.foo"), "a,b\n");
    WriteFile(In("bad.csv"), "a,\"quoted\"text,b\n");
    const BadInput cases[] = {
        {"empty.xlsx", "o.csv", 4, "the file is empty"},
        {"truncated.xlsx", "o.csv", 4, "truncated"},
        {"huge.xlsx", "o.csv", 4, "claims 4026531840 bytes"},
        {"garbage.xlsx", "o.csv", 4, "not a readable xlsx file"},
        {"broken.xml", "o.csv", 4, "not a readable xls-xml file"},
        {"picture.ods", "o.csv", 3, "cannot tell the format"},
        {"text.xlsx", "o.txt", 3, "cannot tell the format"},
        {"bad.csv", "o.txt", 4, "quoted field"},
        {"data.foo", "o.csv", 3, "cannot tell the format"},
        {"missing.xlsx", "o.csv", 2, "cannot read"},
        {"panes.xml", "o.xyz", 3, "cannot tell the output format"},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        std::string input = std::string(c.name) == "panes.xml" ? std::string(SSMOD_TEST_DATA) + "/panes.xml" : In(c.name);
        Outcome r = Convert({input, In(c.output)});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err.rfind("ssconv: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(FileExists(In(c.output)));
    }
    // Nothing but the inputs is left behind, no temporary files either.
    EXPECT_EQ(dir.Entries().size(), 9u);
}

TEST_F(SsconvTest, UnwritableOutputFailsWithItsStatus) {
    Outcome r = Convert({std::string(SSMOD_TEST_DATA) + "/panes.xml", dir.path + "/no/such/dir/out.csv"});
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(r.err.find("cannot create"), std::string::npos) << r.err;
}

}  // namespace
