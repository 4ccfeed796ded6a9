// Damaged and hostile packages: each a clear error, or the sound reading of the rest.
#include "ReaderFixture.h"

#include "ZipBuilder.h"

using namespace ssmodtest;
using namespace xlsxtest;
using ssmod::DStringToUtf8;
using ssmod::Utf8ToDString;

namespace {

struct BadCase {
    const char* what;
    std::string (*bytes)();
    const char* message;  // a part of the message
};

XlsxBuilder WithSheet(const std::string& body) {
    XlsxBuilder b;
    b.sheets.push_back({"S", body, "", {}});
    return b;
}

XlsxBuilder WithStrings(const std::string& part) {
    XlsxBuilder b = WithSheet("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData>");
    b.extraParts.emplace_back("xl/sharedStrings.xml", part);
    b.extraWorkbookRels =
        "<Relationship Id=\"rId50\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
        "Target=\"sharedStrings.xml\"/>";
    return b;
}

std::string Deep() {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<x>";
    for (int i = 0; i < 100000; ++i) deep += "</x>";
    return deep;
}

const BadCase kBad[] = {
    {"empty input", [] { return std::string(); }, "empty"},
    {"not a zip", [] { return std::string("PK\x03\x04 but nothing more"); }, "not a readable xlsx file"},
    {"no content types", [] { return ZipBuilder().Add("xl/workbook.xml", "<workbook/>").Build(); }, "[Content_Types].xml"},
    {"no workbook part",
     [] {
         XlsxBuilder b = WithSheet("<sheetData/>");
         b.workbookType = "application/xml";
         return b.Build();
     },
     "SpreadsheetML workbook"},
    {"a binary workbook",
     [] {
         XlsxBuilder b = WithSheet("<sheetData/>");
         b.workbookType = "application/vnd.ms-excel.sheet.binary.macroEnabled.main";
         return b.Build();
     },
     "binary"},
    {"a workbook without sheets", [] { return XlsxBuilder().Build(); }, "no sheet"},
    {"a doctype with entities",
     [] {
         return WithStrings("<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                            "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>&b;</t></si></sst>")
             .Build();
     },
     "sharedStrings.xml"},
    {"nesting 100,000 deep", [] { return WithSheet("<sheetData/><extLst>" + Deep() + "</extLst>").Build(); }, "sheet1.xml"},
    {"a sheet that ends early",
     [] { return WithSheet("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v>").Build(); }, "sheet1.xml"},
    {"a mismatched end tag", [] { return WithSheet("<sheetData><row></c></sheetData>").Build(); }, "sheet1.xml"},
    {"a damaged styles part",
     [] {
         XlsxBuilder b = WithSheet("<sheetData/>");
         b.styles = "<fonts><font><b></font></fonts>";
         return b.Build();
     },
     "styles.xml"},
};

TEST_F(XlsxReaderTest, RefusedWithAClearMessage) {
    for (const BadCase& c : kBad) {
        SCOPED_TRACE(c.what);
        ReadBytes(c.bytes());
        EXPECT_EQ(result.error, ssmod::ReadError::DAMAGED);
        EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
        EXPECT_EQ(result.message.find('\n'), std::string::npos);
        EXPECT_EQ(result.message.find("'test.xlsx' is not a readable xlsx file: "), 0u) << result.message;
    }
}

// A part that breaks off inside a cell: damage, and no half-read cell reaches the sink.
TEST_F(XlsxReaderTest, NoHalfReadCellOfABrokenPart) {
    for (const char* body : {"<sheetData><row r=\",\"><c r=\"A1\"><v>0</v></c\f></row></sheetData>",
                             "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v><x></c></row></sheetData>"}) {
        SCOPED_TRACE(body);
        XlsxBuilder b;
        b.sheets.push_back({"S", body, "", {}});
        Read(b);
        EXPECT_EQ(result.error, ssmod::ReadError::DAMAGED);
        for (const auto& p : sink->places) {
            EXPECT_TRUE(p.row >= 0 && p.col >= 0);
            EXPECT_FALSE(p.row == 0 && p.col == 1);
        }
    }
}

// References and indexes past what a sheet or table holds: the cell is left out, the rest read;
// claimed sizes allocate nothing.
TEST_F(XlsxReaderTest, OutOfRangeReferencesAreLeftOut) {
    XlsxBuilder b = OneSheet(
        "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c><c r=\"A1048577\"><v>2</v></c><c r=\"AAAA1\"><v>3</v></c><c r=\"B1\"><v>4</v></c></row>"
        "<row r=\"-5\"><c><v>5</v></c></row>"
        "<row r=\"99999999999999999999\"><c><v>6</v></c></row>"
        "<row r=\"1048576\"><c r=\"XFD1048576\" s=\"7\" t=\"s\"><v>99</v></c><c r=\"XFC1048576\" s=\"-1\"><v>7</v></c></row>",
        "<mergeCells count=\"1000000000000000000\"><mergeCell ref=\"A1:XFE3\"/></mergeCells>");
    b.sheets[0].body = "<dimension ref=\"A1:XFD1048576\"/><cols><col min=\"1\" max=\"99999999999999999999\" width=\"3\"/>"
                       "<col min=\"20000\" max=\"30000\" hidden=\"1\"/></cols>" + b.sheets[0].body;
    b.sharedStrings = "<si><t>only</t></si>";
    ReadOk(b);
    EXPECT_EQ(sink->Number("S!B1"), 4.0);
    EXPECT_EQ(sink->Number("S!XFC1048576"), 7.0);
    // An undefined style index leaves the default format.
    EXPECT_EQ(sink->Style("S!XFC1048576"), 0);
    EXPECT_EQ(result.cells, 2);
    EXPECT_TRUE(sink->merges.empty());
}

}  // namespace
