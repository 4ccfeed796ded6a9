// The csv reader on text assembled here: field types, quoting, line ends, delimiters,
// encodings, the sheet limits and damaged input.
#include "ModuleTestSupport.h"

#include "SSStatus.h"
#include "csv_reader/CsvReader.h"
#include "model/DWorkbook.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"

#include <gtest/gtest.h>

#include <string>

using namespace ssmod;
using namespace ssmodtest;

namespace {

struct CsvRead {
    explicit CsvRead(const std::string& text, const std::string& name = "t.csv") {
        ReadOptions options;
        options.name = name;
        result = ReadCsv(text, options, workbook, sink);
    }
    std::string Sheet() {
        return DStringToUtf8(*workbook.GetWorksheetList()->GetWorksheet(0)->GetName()) + "!";
    }
    DWorkbook workbook;
    CollectingSink sink;
    ReadResult result;
};

TEST(CsvTest, GuessesNumbersLogicalValuesAndLabels) {
    CsvRead r("a,1,TRUE\r\n\"x,\"\"y\"\"\",2.5,\r\n");
    ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
    ASSERT_EQ(r.workbook.GetWorksheetList()->GetNumOfWorksheets(), 1);
    EXPECT_EQ(r.Sheet(), "t!");
    EXPECT_EQ(r.sink.Label("t!A1"), "a");
    EXPECT_EQ(r.sink.Number("t!B1"), 1.0);
    EXPECT_TRUE(r.sink.Logical("t!C1"));
    EXPECT_EQ(r.sink.Label("t!A2"), "x,\"y\"");
    EXPECT_EQ(r.sink.Number("t!B2"), 2.5);
    EXPECT_EQ(r.sink.Find("t!C2"), nullptr);  // an empty field is no cell
    EXPECT_EQ(r.result.cells, 5);
    EXPECT_EQ(r.workbook.GetWorksheetList()->GetWorksheet(0)->GetMaxRow(), 2);
    EXPECT_EQ(r.workbook.GetWorksheetList()->GetWorksheet(0)->GetMaxCol(), 3);
}

// Numbers are read without locale; anything that is not wholly a finite decimal number is text.
TEST(CsvTest, NumbersAreDecimalAndLocaleFree) {
    struct Case {
        const char* field;
        bool number;
        double value;
    };
    const Case cases[] = {
        {"1e3", true, 1000},   {"-0.5", true, -0.5}, {"+2", true, 2},       {".25", true, 0.25},
        {" 3", false, 0},      {"3 ", false, 0},     {"0x10", false, 0},    {"inf", false, 0},
        {"nan", false, 0},     {"1e999", false, 0},  {"1.2.3", false, 0},   {"++1", false, 0},
        {"true", false, 0},    {"-", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        CsvRead r(std::string(c.field) + "\n");
        ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
        if (c.number) {
            EXPECT_EQ(r.sink.Number("t!A1"), c.value);
        } else {
            EXPECT_EQ(r.sink.Label("t!A1"), c.field);
        }
    }
}

// CRLF, LF and CR end lines alike; a line end inside quotes is part of the field, as a line feed.
TEST(CsvTest, LineEndsOfEveryKind) {
    for (const char* eol : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(eol)));
        std::string e = eol;
        CsvRead r("a,b" + e + e + "\"two" + e + "lines\",c" + e);
        ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
        EXPECT_EQ(r.sink.Label("t!B1"), "b");
        EXPECT_EQ(r.sink.Find("t!A2"), nullptr);
        EXPECT_EQ(r.sink.Label("t!A3"), "two\nlines");
        EXPECT_EQ(r.sink.Label("t!B3"), "c");
        EXPECT_EQ(r.result.cells, 4);
    }
}

TEST(CsvTest, DelimiterIsSniffedFromTheFirstLines) {
    struct Case {
        const char* text;
        const char* name;
        char delimiter;
    };
    const Case cases[] = {
        {"a,b,c\n1,2,3\n", "t.csv", ','},
        {"a;b;c\n1,5;2;3\n", "t.csv", ';'},
        {"a\tb\tc\n1\t2,5\t3\n", "t.csv", '\t'},
        {"\"x;y\",b\n1,2\n", "t.csv", ','},
        {"a,b;c\n", "t.tsv", '\t'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (std::string(c.name) == "t.csv") {
            EXPECT_EQ(SniffCsvDelimiter(c.text), c.delimiter);
        }
        CsvRead r(c.text, c.name);
        ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
        if (c.delimiter == '\t' && std::string(c.name) == "t.tsv") {
            EXPECT_EQ(r.sink.Label("t!A1"), "a,b;c");
        } else if (c.text[0] == '"') {
            EXPECT_EQ(r.sink.Label("t!A1"), "x;y");
        } else {
            EXPECT_EQ(r.sink.Label("t!B1"), "b");
            EXPECT_EQ(r.sink.Number("t!C2"), 3.0);
        }
    }
    CsvRead semicolon("a;b;c\n1,5;2;3\n");
    EXPECT_EQ(semicolon.sink.Label("t!A2"), "1,5");  // a decimal comma stays text
}

// Byte-order marks choose UTF-8 or UTF-16 of either order; text that is not UTF-8 is windows-1252.
TEST(CsvTest, EncodingsByByteOrderMark) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBF" "Gr\xC3\xBC\xC3\x9F" "e,\xE2\x82\xAC\n"},
        {"UTF-8", "Gr\xC3\xBC\xC3\x9F" "e,\xE2\x82\xAC\n"},
        {"UTF-16LE", std::string("\xFF\xFEG\0r\0\xFC\0\xDF\0e\0,\0\xAC\x20\n\0", 18)},
        {"UTF-16BE", std::string("\xFE\xFF\0G\0r\0\xFC\0\xDF\0e\0,\x20\xAC\0\n", 18)},
        {"windows-1252", "Gr\xFC\xDF" "e,\x80\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RecognizeCsv(c.bytes), Recognition::PLAUSIBLE);
        CsvRead r(c.bytes);
        ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
        EXPECT_EQ(r.sink.Label("t!A1"), "Gr\xC3\xBC\xC3\x9F" "e");
        EXPECT_EQ(r.sink.Label("t!B1"), "\xE2\x82\xAC");
    }
}

TEST(CsvTest, BinaryIsNotCsv) {
    EXPECT_EQ(RecognizeCsv(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)), Recognition::NO);
    EXPECT_EQ(RecognizeCsv(std::string("PK\x03\x04\x14\0\0\0", 8)), Recognition::NO);
    EXPECT_EQ(RecognizeCsv(std::string("\x1f\x8b\x08\0", 4)), Recognition::NO);
    EXPECT_EQ(RecognizeCsv("a,b\n1,2\n"), Recognition::PLAUSIBLE);
}

// Quoting errors and empty input are damage, with a message naming the file and the fault.
TEST(CsvTest, DamagedInput) {
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"", "the file is empty"},
        {"a,\"quoted\"text,b\n", "a quoted field is followed by text at byte 10"},
        {"a,\"never closed\nb,c\n", "a quoted field is not closed"},
        {"\"", "a quoted field is not closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CsvRead r(c.text, "bad.csv");
        EXPECT_EQ(r.result.error, ReadError::DAMAGED);
        EXPECT_EQ(r.result.message, std::string("'bad.csv' is not a readable csv file: ") + c.message);
    }
}

// Cells past the last column or row of a sheet are left out; the rest is read.
TEST(CsvTest, CellsBeyondTheSheetAreClipped) {
    std::string wide;
    for (int i = 0; i < 16390; ++i) wide += "1,";
    wide += "\n";
    CsvRead r(wide);
    ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
    EXPECT_EQ(r.result.cells, 16384);
    EXPECT_EQ(r.workbook.GetWorksheetList()->GetWorksheet(0)->GetMaxCol(), 16384);

    std::string tall(1048576 + 5, '\n');
    tall += "x\n";
    tall.insert(0, "first");
    CsvRead t(tall);
    ASSERT_EQ(t.result.error, ReadError::NONE) << t.result.message;
    EXPECT_EQ(t.result.cells, 1);
    EXPECT_EQ(t.sink.Label("t!A1"), "first");
}

// The sheet is named after the file, within what sheet names allow.
TEST(CsvTest, SheetNamedAfterTheFile) {
    struct Case {
        const char* path;
        const char* sheet;
    };
    const Case cases[] = {
        {"/some/dir/sales.csv", "sales"},
        {"a[1]:b.csv", "a_1__b"},
        {"", "Sheet1"},
        {"0123456789012345678901234567890123456789.csv", "0123456789012345678901234567890"},
    };
    for (const Case& c : cases) {
        CsvRead r("1\n", c.path);
        ASSERT_EQ(r.result.error, ReadError::NONE) << r.result.message;
        EXPECT_EQ(r.Sheet(), std::string(c.sheet) + "!");
    }
}

// A sink that refuses a cell stops the read, and the reader reports the sink's status.
TEST(CsvTest, SinkRefusalStopsTheRead) {
    struct Refusing : CollectingSink {
        long Cell(DCell& cell, const DFormatRunList* runs) override {
            if (cells.size() == 2) return SSR_VALUE_OUT_OF_RANGE_ERR;
            return CollectingSink::Cell(cell, runs);
        }
    } sink;
    DWorkbook workbook;
    ReadOptions options;
    options.name = "t.csv";
    ReadResult r = ReadCsv("1,2,3,4\n", options, workbook, sink);
    EXPECT_EQ(r.error, ReadError::SINK);
    EXPECT_EQ(r.status, SSR_VALUE_OUT_OF_RANGE_ERR);
    EXPECT_EQ(sink.cells.size(), 2u);
}

}  // namespace
