// csv as users expect it: dates and times in ISO 8601 (or serials with --raw), one chosen
// sheet, delimiters, character sets byte for byte, --safe-text, file names fitted to the
// name limit, and a size bounded by the cells rather than the grid.
#include "BatchTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <set>
#include <unistd.h>

using namespace batchtest;
using ssmodtest::FileExists;
using ssmodtest::TempDir;
using ssmodtest::WriteFile;

namespace {

const char* kHead =
    "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
    "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n";

std::string Cell(const std::string& type, const std::string& data, const std::string& style = "") {
    return "<Cell" + (style.empty() ? "" : " ss:StyleID=\"" + style + "\"") + "><Data ss:Type=\"" + type + "\">" + data +
           "</Data></Cell>";
}

std::string Sheet(const std::string& name, const std::vector<std::string>& rows) {
    std::string s = "<Worksheet ss:Name=\"" + name + "\"><Table>";
    for (const std::string& r : rows) s += "<Row>" + r + "</Row>";
    return s + "</Table></Worksheet>\n";
}

class CsvTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir.path + "/" + name; }
    // Converts `input` with the options into out.csv and returns its bytes.
    std::string Convert(const std::string& input, std::vector<std::string> options, int status = 0) {
        options.push_back(input);
        options.push_back(Path("out.csv"));
        Outcome r = Ssconv(options, scratch.path);
        EXPECT_EQ(r.status, status) << r.err;
        std::string csv = ReadFile(Path("out.csv"));
        std::remove(Path("out.csv").c_str());
        return csv;
    }
    TempDir dir, scratch;
};

struct DateCase {
    const char* format;  // the cell's number format
    const char* value;   // the serial number
    const char* iso;     // what csv shows
};

// Built-in names and custom codes, dates, times, date-times, elapsed times and fractions of
// seconds; a number format without date or time parts leaves the number alone. The same
// cells through xlsx written by ssconv (built-in format IDs where the format is one).
TEST_F(CsvTest, DatesAndTimesInIsoFormUnlessRaw) {
    const DateCase cases[] = {
        {"Short Date", "45352", "2024-03-01"},
        {"General Date", "45352.5", "2024-03-01T12:00:00"},
        {"yyyy\\-mm\\-dd", "1", "1900-01-01"},
        {"d/m/yy", "59", "1900-02-28"},
        {"d/m/yy", "61", "1900-03-01"},
        {"dd/mm/yyyy\\ hh:mm", "45352.5729166667", "2024-03-01T13:45:00"},
        {"mmm d, yyyy h:mm AM/PM", "2958465.999988426", "9999-12-31T23:59:59"},
        {"h:mm:ss", "0.5729166667", "13:45:00"},
        {"Long Time", "0.75", "18:00:00"},
        {"h:mm", "1.25", "06:00:00"},
        {"[h]:mm:ss", "1.5", "36:00:00"},
        {"[mm]:ss", "0.0625", "01:30:00"},
        {"hh:mm:ss.000", "0.500005787", "12:00:00.500"},
        {"mm:ss.0", "0.00001157407", "00:00:01.0"},
        {"0.00", "45352", "45352"},
        {"yyyy-mm-dd", "-1", "-1"},
    };
    std::string styles = "<Styles>", row;
    int n = 0;
    for (const DateCase& c : cases) {
        std::string id = "s" + std::to_string(n++);
        styles += "<Style ss:ID=\"" + id + "\"><NumberFormat ss:Format=\"" + c.format + "\"/></Style>";
        row += Cell("Number", c.value, id);
    }
    styles += "</Styles>\n";
    WriteFile(Path("dates.xml"), kHead + styles + Sheet("D", {row}) + "</Workbook>\n");
    std::string iso, raw;
    for (const DateCase& c : cases) {
        iso += (iso.empty() ? "" : ",") + std::string(c.iso);
        raw += (raw.empty() ? "" : ",") + std::string(c.value);
    }
    EXPECT_EQ(Convert(Path("dates.xml"), {}), iso + "\r\n");
    std::string rawOut = Convert(Path("dates.xml"), {"--raw"});
    EXPECT_EQ(rawOut.substr(0, rawOut.find(',')), "45352");
    EXPECT_EQ(rawOut.find_first_of(":T"), std::string::npos) << rawOut;
    EXPECT_EQ(rawOut.find("2024"), std::string::npos) << rawOut;

    Outcome x = Ssconv({Path("dates.xml"), Path("dates.xlsx")}, scratch.path);
    ASSERT_EQ(x.status, 0) << x.err;
    EXPECT_EQ(Convert(Path("dates.xlsx"), {}), iso + "\r\n");
}

TEST_F(CsvTest, ChosenSheetByNameOrNumber) {
    WriteFile(Path("three.xml"), kHead + Sheet("One", {Cell("String", "first")}) +
                                     Sheet("Zwei \xC3\xBC", {Cell("String", "second")}) +
                                     Sheet("3", {Cell("String", "third")}) + "</Workbook>\n");
    EXPECT_EQ(Convert(Path("three.xml"), {"--sheet", "2"}), "second\r\n");
    EXPECT_EQ(Convert(Path("three.xml"), {"--sheet=Zwei \xC3\xBC"}), "second\r\n");
    EXPECT_EQ(Convert(Path("three.xml"), {"--sheet", "One"}), "first\r\n");
    // A number is a position, even when a sheet is named like one.
    EXPECT_EQ(Convert(Path("three.xml"), {"--sheet", "3"}), "third\r\n");
    EXPECT_EQ(Convert(Path("three.xml"), {"--sheet", "1", "--one-sheet"}), "first\r\n");
    for (const char* missing : {"4", "Four", "0"}) {
        Outcome r = Ssconv({"--sheet", missing, Path("three.xml"), Path("none.csv")}, scratch.path);
        EXPECT_EQ(r.status, 4);
        EXPECT_NE(r.err.find("no sheet '" + std::string(missing) + "'"), std::string::npos) << r.err;
        EXPECT_FALSE(FileExists(Path("none.csv")));
    }
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"three.xml"});
}

struct EncodingCase {
    const char* name;
    std::string bytes;  // the csv of the labels below
};

// Each character set byte for byte on non-ASCII labels; a character the set lacks becomes its
// substitution character and is counted in the batch's summary and report.
TEST_F(CsvTest, EncodingsByteForByte) {
    // "Grüße", "café", "€5" and "日本" (Japanese only where the set has it).
    const std::string latin = "Gr\xC3\xBC\xC3\x9F" "e,caf\xC3\xA9,\xE2\x82\xAC" "5";
    WriteFile(Path("latin.csv"), latin + "\r\n");
    WriteFile(Path("japan.csv"), latin + ",\xE6\x97\xA5\xE6\x9C\xAC\r\n");
    const EncodingCase cases[] = {
        {"utf-8", latin + "\r\n"},
        {"windows-1252", "Gr\xFC\xDF" "e,caf\xE9,\x80" "5\r\n"},
        {"macintosh", "Gr\x9F\xA7" "e,caf\x8E,\xDB" "5\r\n"},
        {"cp437", "Gr\x81\xE1" "e,caf\x82,?5\r\n"},
        {"cp850", "Gr\x81\xE1" "e,caf\x82,?5\r\n"},
        {"shift_jis", "Gr??e,caf?,?5\r\n"},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Convert(Path("latin.csv"), {"--encoding", c.name}), c.bytes);
    }
    EXPECT_EQ(Convert(Path("japan.csv"), {"--encoding", "shift_jis"}).substr(14), "\x93\xFA\x96\x7B\r\n");
    std::string utf16 = std::string("\xFF\xFE", 2);
    for (unsigned u : std::initializer_list<unsigned>{'G', 'r', 0xFC, 0xDF, 'e', ',', 'c', 'a', 'f', 0xE9, ',', 0x20AC, '5', ',', 0x65E5,
                             0x672C, '\r', '\n'}) {
        utf16.push_back(static_cast<char>(u & 0xFF));
        utf16.push_back(static_cast<char>(u >> 8));
    }
    EXPECT_EQ(Convert(Path("japan.csv"), {"--encoding", "utf-16"}), utf16);
    EXPECT_EQ(Convert(Path("latin.csv"), {"--bom"}), "\xEF\xBB\xBF" + latin + "\r\n");

    // Characters replaced, counted per file in the report and in all in the summary.
    const std::string report = Path("report.jsonl");
    Outcome r = Ssconv({"--encoding", "cp437", "--report", report, "--out-dir", Path("out"), Path("japan.csv"),
                    Path("latin.csv")},
                   scratch.path);
    EXPECT_EQ(r.status, 0) << r.err;
    size_t lines = 0;
    bool parsed = false;
    std::map<std::string, Record> rep = ReadReport(report, lines, parsed);
    EXPECT_EQ(rep[Path("japan.csv")]["replaced"], "3");
    EXPECT_EQ(rep[Path("latin.csv")]["replaced"], "1");
    EXPECT_NE(r.err.find("4 characters"), std::string::npos) << r.err;
}

// Text that a spreadsheet application would run gets a leading apostrophe with --safe-text;
// numbers, including negative ones, and other text are never altered.
TEST_F(CsvTest, SafeTextGuardsFormulaLikeLabelsOnly) {
    WriteFile(Path("labels.xml"),
              kHead + Sheet("S", {Cell("String", "=1+1") + Cell("String", "+33 1") + Cell("String", "-x") +
                                      Cell("String", "@SUM(A1)") + Cell("String", "&#9;tab") +
                                      Cell("String", "&#13;cr") + Cell("Number", "-5") + Cell("String", "plain") +
                                      Cell("String", "a=b") + Cell("Number", "12.5")}) +
                  "</Workbook>\n");
    EXPECT_EQ(Convert(Path("labels.xml"), {"--safe-text"}),
              "'=1+1,'+33 1,'-x,'@SUM(A1),'\ttab,\"'\rcr\",-5,plain,a=b,12.5\r\n");
    EXPECT_EQ(Convert(Path("labels.xml"), {}), "=1+1,+33 1,-x,@SUM(A1),\ttab,\"\rcr\",-5,plain,a=b,12.5\r\n");
}

TEST_F(CsvTest, DelimitersQuoteWhatTheyMeet) {
    WriteFile(Path("d.csv"), "a;b,c,\"t\tx\"\r\n");
    EXPECT_EQ(Convert(Path("d.csv"), {"--delimiter", ";"}), "\"a;b\";c;t\tx\r\n");
    EXPECT_EQ(Convert(Path("d.csv"), {"--delimiter", "tab"}), "a;b\tc\t\"t\tx\"\r\n");
}

// Sheet names longer than a file name may be are cut, with a hash that keeps apart names
// that differ only past the cut.
TEST_F(CsvTest, LongSheetNamesFitTheNameLimit) {
    std::string a(300, 'a'), b = a;
    b[299] = 'b';
    WriteFile(Path("long.xml"), kHead + Sheet(a, {Cell("String", "A")}) + Sheet(b, {Cell("String", "B")}) +
                                    "</Workbook>\n");
    Outcome r = Ssconv({Path("long.xml"), Path("o.csv")}, scratch.path);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> names = dir.Entries();
    ASSERT_EQ(names.size(), 3u);
    long max = pathconf(dir.path.c_str(), _PC_NAME_MAX);
    std::set<std::string> contents;
    for (const std::string& n : names) {
        if (n == "long.xml") continue;
        EXPECT_LE(static_cast<long>(n.size()), max) << n;
        EXPECT_EQ(n.rfind("o-", 0), 0u) << n;
        EXPECT_EQ(n.substr(n.size() - 4), ".csv");
        contents.insert(ReadFile(Path(n)));
    }
    EXPECT_EQ(contents, (std::set<std::string>{"A\r\n", "B\r\n"}));
}

// One cell far from the rest does not pad the csv to the grid: rows end at their last cell
// once padding would outgrow the data, and the size stays near two bytes per row.
TEST_F(CsvTest, SizeBoundedByTheCellsNotTheGrid) {
    WriteFile(Path("far.xml"), kHead + std::string("<Worksheet ss:Name=\"S\"><Table><Row>") + Cell("String", "a") +
                                   Cell("Number", "1") + "</Row><Row ss:Index=\"1048576\"><Cell ss:Index=\"16384\">"
                                   "<Data ss:Type=\"Number\">7</Data></Cell></Row></Table></Worksheet></Workbook>\n");
    std::string csv = Convert(Path("far.xml"), {});
    EXPECT_LT(csv.size(), 3u << 20);
    EXPECT_EQ(csv.substr(0, 5), "a,1\r\n");
    EXPECT_EQ(csv.substr(csv.size() - 16386), std::string(16383, ',') + "7\r\n");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1048576);
    // Small gaps are still padded to the used width.
    WriteFile(Path("near.xml"), kHead + Sheet("S", {Cell("String", "a") + Cell("String", "b") + Cell("String", "c"),
                                                   Cell("String", "d")}) +
                                    "</Workbook>\n");
    EXPECT_EQ(Convert(Path("near.xml"), {}), "a,b,c\r\nd,,\r\n");
}

}  // namespace
