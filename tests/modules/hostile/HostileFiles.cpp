#include "HostileFiles.h"

#include <zlib.h>

#include <random>

namespace hostile {

namespace {

void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Raw deflate (no header) of `data`, or a gzip stream with `gzip`.
std::string Deflate(const std::string& data, bool gzip) {
    z_stream z = {};
    deflateInit2(&z, 9, Z_DEFLATED, gzip ? 31 : -15, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

uint32_t Crc(const std::string& data) {
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char kMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

Case Make(const std::string& name, const std::string& format, const std::string& ext, const std::string& bytes,
          Expect expect) {
    Case c;
    c.name = name;
    c.format = format;
    c.ext = ext;
    c.bytes = bytes;
    c.expect = expect;
    return c;
}

// Cuts of `bytes` at the given places, each plainly damaged (or not: `expect`).
void Truncations(std::vector<Case>& out, const Case& whole, const std::vector<size_t>& at, Expect expect) {
    for (size_t cut : at) {
        if (cut == 0 || cut >= whole.bytes.size()) continue;
        out.push_back(Make(whole.name + " cut at " + std::to_string(cut), whole.format, whole.ext,
                           whole.bytes.substr(0, cut), expect));
    }
}

// Places in an XML text where a cut leaves it damaged in a telling way: inside the first
// tags, inside an attribute value, right after an attribute name, inside text, before the
// root's end tag, and inside it.
std::vector<size_t> XmlCuts(const std::string& xml) {
    std::vector<size_t> at;
    size_t body = xml.find("<", xml.find("?>") == std::string::npos ? 0 : xml.find("?>"));
    if (body != std::string::npos) at.push_back(body + 3);
    size_t quote = xml.find("=\"", body == std::string::npos ? 0 : body);
    if (quote != std::string::npos) {
        at.push_back(quote + 3);  // inside an attribute value
        at.push_back(quote);      // right after an attribute name
    }
    at.push_back(xml.size() / 2);
    size_t lastOpen = xml.rfind("</");
    if (lastOpen != std::string::npos) at.push_back(lastOpen);
    at.push_back(xml.rfind('>'));  // the root's end tag without its '>'
    return at;
}

std::string XlsxBytes(const std::vector<ZipEntry>& parts, std::vector<size_t>* offsets = nullptr) {
    return Zip(parts, offsets);
}

const std::string kXlsxSound =
    "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"inlineStr\"><is><t>in</t></is></c>"
    "</row><row r=\"2\"><c r=\"A2\"><f>A1*2</f><v>2</v></c></row>";
const std::string kStrings = "<si><t>shared</t></si>";

const std::string kOdsSound =
    "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"1\"><text:p>1</text:p>"
    "</table:table-cell><table:table-cell office:value-type=\"string\"><text:p>text</text:p></table:table-cell>"
    "</table:table-row><table:table-row><table:table-cell table:formula=\"of:=[.A1]*2\" office:value-type=\"float\" "
    "office:value=\"2\"><text:p>2</text:p></table:table-cell></table:table-row>";

const std::string kGnumericSound =
    "<gnm:Cell Row=\"0\" Col=\"0\" ValueType=\"40\">1</gnm:Cell><gnm:Cell Row=\"0\" Col=\"1\" ValueType=\"60\">text"
    "</gnm:Cell><gnm:Cell Row=\"1\" Col=\"0\">=A1*2</gnm:Cell>";

const std::string kSsmlSound =
    "<Row><Cell><Data ss:Type=\"Number\">1</Data></Cell><Cell><Data ss:Type=\"String\">text</Data></Cell></Row>"
    "<Row><Cell ss:Formula=\"=R[-1]C*2\"><Data ss:Type=\"Number\">2</Data></Cell></Row>";

const std::string kCsvSound = "a,b,c\n1,2,3\n\"quoted, text\",4.5,\n";
const std::string kSylkSound = "ID;PWXL\nC;Y1;X1;K1\nC;Y1;X2;K\"text\"\nC;Y2;X1;K2;ER1C1*2\nE\n";

std::vector<Case> Sound() {
    std::vector<Case> out;
    out.push_back(Make("xlsx", "xlsx", ".xlsx", XlsxBytes(XlsxParts(kXlsxSound, "", kStrings)), Expect::SUCCESS));
    out.push_back(Make("ods", "ods", ".ods", Zip(OdsParts(kOdsSound)), Expect::SUCCESS));
    out.push_back(Make("gnumeric", "gnumeric", ".gnumeric", Gzip(GnumericXml(kGnumericSound)), Expect::SUCCESS));
    out.push_back(Make("gnumeric plain", "gnumeric", ".gnumeric", GnumericXml(kGnumericSound), Expect::SUCCESS));
    out.push_back(Make("spreadsheetml", "xls-xml", ".xml", SpreadsheetMl(kSsmlSound), Expect::SUCCESS));
    out.push_back(Make("csv", "csv", ".csv", kCsvSound, Expect::SUCCESS));
    out.push_back(Make("sylk", "sylk", ".slk", kSylkSound, Expect::SUCCESS));
    return out;
}

std::vector<Case> Truncated() {
    std::vector<Case> out;
    for (int kind = 0; kind < 2; ++kind) {
        std::vector<size_t> offsets;
        std::vector<ZipEntry> parts = kind == 0 ? XlsxParts(kXlsxSound, "", kStrings) : OdsParts(kOdsSound);
        Case whole = kind == 0 ? Make("xlsx", "xlsx", ".xlsx", Zip(parts, &offsets), Expect::FAILURE)
                               : Make("ods", "ods", ".ods", Zip(parts, &offsets), Expect::FAILURE);
        std::vector<size_t> at;
        for (size_t i = 0; i + 1 < offsets.size(); ++i) {
            at.push_back(offsets[i] + 12);                             // inside a local header
            at.push_back((offsets[i] + offsets[i + 1]) / 2);           // inside an entry's data
        }
        at.push_back(offsets.back());                                  // before the central directory
        at.push_back(offsets.back() + 20);                             // inside it
        at.push_back(whole.bytes.size() - 22);                         // without the end record
        at.push_back(whole.bytes.size() - 5);                          // inside the end record
        Truncations(out, whole, at, Expect::FAILURE);
        // A sheet part cut after its first row, in an otherwise sound package.
        std::vector<ZipEntry> cutPart = parts;
        for (ZipEntry& e : cutPart) {
            if (e.name == "xl/worksheets/sheet1.xml" || e.name == "content.xml") {
                size_t row = e.data.find(kind == 0 ? "</row>" : "</table:table-row>");
                e.data = e.data.substr(0, e.data.find('>', row) + 1);
            }
        }
        out.push_back(Make(whole.name + " with its sheet part cut after the first row", whole.format, whole.ext,
                           Zip(cutPart), Expect::FAILURE));
        // A member whose stored checksum is wrong.
        std::string bad = whole.bytes;
        for (size_t i = 0; i + 1 < offsets.size(); ++i) {
            if (kind == 1 && i == 0) continue;  // leave the mimetype alone
            bad[offsets[i] + 14] = static_cast<char>(bad[offsets[i] + 14] ^ 0x5A);
        }
        size_t central = bad.find("PK\x01\x02");
        while (central != std::string::npos) {
            bad[central + 16] = static_cast<char>(bad[central + 16] ^ 0x5A);
            central = bad.find("PK\x01\x02", central + 4);
        }
        if (kind == 1) {  // the mimetype's checksum stays right
            size_t first = bad.find("PK\x01\x02");
            bad[first + 16] = static_cast<char>(bad[first + 16] ^ 0x5A);
        }
        out.push_back(Make(whole.name + " with wrong checksums", whole.format, whole.ext, bad, Expect::FAILURE));
        // A package without its workbook or content part.
        std::vector<ZipEntry> without;
        for (const ZipEntry& e : parts) {
            if (e.name != "xl/workbook.xml" && e.name != "content.xml") without.push_back(e);
        }
        out.push_back(Make(whole.name + " without its main part", whole.format, whole.ext, Zip(without),
                           Expect::FAILURE));
    }
    std::string gnumeric = GnumericXml(kGnumericSound);
    Truncations(out, Make("gnumeric plain", "gnumeric", ".gnumeric", gnumeric, Expect::FAILURE), XmlCuts(gnumeric),
                Expect::FAILURE);
    std::string gz = Gzip(gnumeric);
    Truncations(out, Make("gnumeric", "gnumeric", ".gnumeric", gz, Expect::FAILURE),
                {12, gz.size() / 2, gz.size() - 8, gz.size() - 3}, Expect::FAILURE);
    std::string lying = Gzip(gnumeric, 7);
    out.push_back(Make("gnumeric with a wrong length in its gzip trailer", "gnumeric", ".gnumeric", lying,
                       Expect::FAILURE));
    std::string ssml = SpreadsheetMl(kSsmlSound);
    Truncations(out, Make("spreadsheetml", "xls-xml", ".xml", ssml, Expect::FAILURE), XmlCuts(ssml), Expect::FAILURE);
    // Text formats end anywhere; a cut is no damage, but must never break the conversion.
    Truncations(out, Make("csv", "csv", ".csv", kCsvSound, Expect::ANY), {3, 9, 14, kCsvSound.size() - 4}, Expect::ANY);
    Truncations(out, Make("sylk", "sylk", ".slk", kSylkSound, Expect::ANY), {5, 12, 20, kSylkSound.size() - 3},
                Expect::ANY);
    return out;
}

std::vector<Case> Bombs() {
    std::vector<Case> out;
    const size_t big = size_t(32) << 20;  // inflates to 32 MiB of blanks
    std::string blanks(big, ' ');
    std::vector<ZipEntry> parts = XlsxParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" + blanks);
    out.push_back(Make("xlsx sheet part of 32 MiB blanks", "xlsx", ".xlsx", Zip(parts), Expect::ANY));
    for (ZipEntry& e : parts) {
        if (e.name == "xl/worksheets/sheet1.xml") e.claimedSize = 1000;
    }
    out.push_back(Make("xlsx sheet part inflating beyond its claimed size", "xlsx", ".xlsx", Zip(parts),
                       Expect::FAILURE));
    std::vector<ZipEntry> ods = OdsParts(kOdsSound + blanks);
    out.push_back(Make("ods content of 32 MiB blanks", "ods", ".ods", Zip(ods), Expect::ANY));
    std::string gnumeric = GnumericXml(kGnumericSound + blanks);
    out.push_back(Make("gnumeric gzip of 32 MiB blanks", "gnumeric", ".gnumeric", Gzip(gnumeric), Expect::ANY));
    // Nested zip bombs: a package whose members are all the same large blank part.
    std::vector<ZipEntry> many = XlsxParts(kXlsxSound, "", kStrings);
    for (int i = 0; i < 8; ++i) many.push_back(ZipEntry{"xl/media/blank" + std::to_string(i) + ".bin", blanks, true, -1});
    out.push_back(Make("xlsx with 8 more members of 32 MiB each", "xlsx", ".xlsx", Zip(many), Expect::ANY));
    return out;
}

std::vector<Case> Nesting() {
    std::vector<Case> out;
    const size_t depth = 100000;
    std::string open = Repeat("<x>", depth), close = Repeat("</x>", depth);
    out.push_back(Make("xlsx nesting 100000 deep", "xlsx", ".xlsx",
                       Zip(XlsxParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", open + close)), Expect::ANY));
    out.push_back(Make("ods nesting 100000 deep", "ods", ".ods",
                       Zip(OdsParts(kOdsSound + "<table:table-row><table:table-cell><text:p>" +
                                    Repeat("<text:span>", depth) + "x" + Repeat("</text:span>", depth) +
                                    "</text:p></table:table-cell></table:table-row>")),
                       Expect::ANY));
    out.push_back(Make("gnumeric nesting 100000 deep", "gnumeric", ".gnumeric",
                       Gzip(GnumericXml(kGnumericSound, "Data", open + close)), Expect::ANY));
    out.push_back(Make("spreadsheetml nesting 100000 deep", "xls-xml", ".xml",
                       SpreadsheetMl(kSsmlSound + "<Row><Cell><Data ss:Type=\"String\">" + open + close +
                                     "</Data></Cell></Row>"),
                       Expect::ANY));
    out.push_back(Make("spreadsheetml unclosed nesting", "xls-xml", ".xml",
                       SpreadsheetMl(kSsmlSound).substr(0, SpreadsheetMl(kSsmlSound).size() - 40) + open,
                       Expect::FAILURE));
    out.push_back(Make("csv of 100000 nested quotes", "csv", ".csv", std::string(depth, '"') + "\n", Expect::ANY));
    return out;
}

std::vector<Case> Spans() {
    std::vector<Case> out;
    out.push_back(Make("xlsx column span of 4e9", "xlsx", ".xlsx",
                       Zip(XlsxParts(kXlsxSound, "", kStrings, "Data",
                                     "<cols><col min=\"1\" max=\"4000000000\" width=\"9\" customWidth=\"1\"/></cols>")),
                       Expect::ANY));
    out.push_back(Make("xlsx dimension of the whole grid", "xlsx", ".xlsx",
                       Zip(XlsxParts(kXlsxSound, "", kStrings, "Data", "<dimension ref=\"A1:XFD1048576\"/>")),
                       Expect::ANY));
    out.push_back(Make("xlsx one cell at XFD1048576", "xlsx", ".xlsx",
                       Zip(XlsxParts("<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>")), Expect::ANY));
    out.push_back(Make("xlsx merge of the whole sheet", "xlsx", ".xlsx",
                       Zip(XlsxParts(kXlsxSound, "<mergeCells count=\"1\"><mergeCell ref=\"A1:XFD1048576\"/></mergeCells>",
                                     kStrings)),
                       Expect::ANY));
    out.push_back(Make("xlsx rows and cells past the sheet", "xlsx", ".xlsx",
                       Zip(XlsxParts("<row r=\"4294967295\"><c r=\"XFE1\"><v>1</v></c></row><row r=\"-3\"><c r=\"A0\">"
                                     "<v>2</v></c></row><row r=\"99999999999999999999\"/>")),
                       Expect::ANY));
    out.push_back(Make("ods repeats of 4e9", "ods", ".ods",
                       Zip(OdsParts("<table:table-row table:number-rows-repeated=\"4000000000\"><table:table-cell "
                                    "table:number-columns-repeated=\"4000000000\"/></table:table-row><table:table-row>"
                                    "<table:table-cell table:number-columns-repeated=\"4000000000\"/><table:table-cell "
                                    "office:value-type=\"float\" office:value=\"1\"/></table:table-row>",
                                    "<table:table-column table:number-columns-repeated=\"4000000000\"/>")),
                       Expect::ANY));
    out.push_back(Make("spreadsheetml span and index of 4e9", "xls-xml", ".xml",
                       SpreadsheetMl("<Row ss:Index=\"4000000000\" ss:Span=\"4000000000\"><Cell ss:Index=\"4000000000\" "
                                     "ss:MergeAcross=\"4000000000\" ss:MergeDown=\"4000000000\"><Data ss:Type=\"Number\">"
                                     "1</Data></Cell></Row>",
                                     "Data",
                                     " ss:ExpandedColumnCount=\"4000000000\" ss:ExpandedRowCount=\"4000000000\""
                                     "><Column ss:Span=\"4000000000\"/><Column ss:Index=\"99999\" ss:Span=\"99999\"/"),
                       Expect::ANY));
    out.push_back(Make("gnumeric cells and sizes past the sheet", "gnumeric", ".gnumeric",
                       Gzip(GnumericXml("<gnm:Cell Row=\"999999999\" Col=\"999999\" ValueType=\"40\">1</gnm:Cell>"
                                        "<gnm:Cell Row=\"-5\" Col=\"-5\" ValueType=\"40\">1</gnm:Cell>",
                                        "Data",
                                        "<gnm:Cols DefaultSizePts=\"48\"><gnm:ColInfo No=\"0\" Unit=\"48\" Count="
                                        "\"4000000000\"/></gnm:Cols><gnm:MergedRegions><gnm:Merge>A1:XFD1048576"
                                        "</gnm:Merge></gnm:MergedRegions>")),
                       Expect::ANY));
    out.push_back(Make("csv of one row with 70000 fields", "csv", ".csv", Repeat("1,", 70000) + "\n", Expect::ANY));
    out.push_back(Make("xlsx claiming 4e9 shared strings and merges", "xlsx", ".xlsx",
                       Zip(XlsxParts(kXlsxSound, "<mergeCells count=\"4000000000\"><mergeCell ref=\"A1:B2\"/></mergeCells>",
                                     kStrings)),
                       Expect::ANY));
    {
        std::vector<ZipEntry> parts = XlsxParts(kXlsxSound, "", kStrings);
        std::string sst = std::string(kXmlHead) + "<sst xmlns=\"" + kMain + "\" count=\"4000000000\" uniqueCount=\"4000000000\">" +
                          kStrings + "</sst>";
        for (ZipEntry& e : parts) {
            if (e.name == "xl/sharedStrings.xml") e.data = sst;
        }
        out.push_back(Make("xlsx shared-string part claiming 4e9 strings", "xlsx", ".xlsx", Zip(parts), Expect::ANY));
        std::string zip = Zip(parts);
        // The end record claims 65535 members where the package holds six.
        zip[zip.size() - 14] = static_cast<char>(0xFF);
        zip[zip.size() - 13] = static_cast<char>(0xFF);
        zip[zip.size() - 12] = static_cast<char>(0xFF);
        zip[zip.size() - 11] = static_cast<char>(0xFF);
        out.push_back(Make("xlsx whose end record claims 65535 members", "xlsx", ".xlsx", zip, Expect::FAILURE));
        for (ZipEntry& e : parts) {
            if (e.name == "xl/worksheets/sheet1.xml") e.claimedSize = 0xFFFFFFFFll;
        }
        out.push_back(Make("xlsx sheet part claiming 4 GiB", "xlsx", ".xlsx", Zip(parts), Expect::FAILURE));
    }
    out.push_back(Make("sylk cells past the sheet", "sylk", ".slk",
                       "ID;P\nB;Y4000000000;X4000000000\nC;Y4000000000;X1;K1\nC;Y1;X99999999;K2\nC;Y0;X0;K3\nE\n",
                       Expect::ANY));
    return out;
}

std::vector<Case> Indexes() {
    std::vector<Case> out;
    out.push_back(Make("xlsx shared-string and style indexes out of range", "xlsx", ".xlsx",
                       Zip(XlsxParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>999999</v></c><c r=\"B1\" t=\"s\"><v>-1</v>"
                                     "</c><c r=\"C1\" s=\"999999\"><v>1</v></c><c r=\"D1\" t=\"s\"><v>1e300</v></c></row>",
                                     "", kStrings)),
                       Expect::ANY));
    out.push_back(Make("ods unknown styles", "ods", ".ods",
                       Zip(OdsParts("<table:table-row table:style-name=\"nope\"><table:table-cell "
                                    "table:style-name=\"none\" office:value-type=\"float\" office:value=\"1\"/>"
                                    "</table:table-row>")),
                       Expect::ANY));
    out.push_back(Make("spreadsheetml unknown style and index 0", "xls-xml", ".xml",
                       SpreadsheetMl("<Row ss:Index=\"0\"><Cell ss:StyleID=\"nope\" ss:Index=\"0\"><Data "
                                     "ss:Type=\"Number\">1</Data></Cell></Row>"),
                       Expect::ANY));
    out.push_back(Make("gnumeric style region and colour out of range", "gnumeric", ".gnumeric",
                       Gzip(GnumericXml(kGnumericSound, "Data",
                                        "<gnm:Styles><gnm:StyleRegion startCol=\"0\" startRow=\"0\" endCol=\"99999999\" "
                                        "endRow=\"99999999\"><gnm:Style Fore=\"FFFFF:0:1\" Back=\"12345678:0:0\" "
                                        "PatternColor=\"0:0:0\"/></gnm:StyleRegion></gnm:Styles>")),
                       Expect::ANY));
    return out;
}

std::vector<Case> Control() {
    std::vector<Case> out;
    const std::string nasty = "a\x01" "b\x1F" "c\xEF\xBF\xBF" "d\xEF\xBF\xBE";  // raw bytes
    out.push_back(Make("xlsx character reference to NUL", "xlsx", ".xlsx",
                       Zip(XlsxParts("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x&#0;y</t></is></c></row>")),
                       Expect::FAILURE));
    out.push_back(Make("xlsx raw control characters in a sheet name", "xlsx", ".xlsx",
                       Zip(XlsxParts(kXlsxSound, "", kStrings, nasty)), Expect::FAILURE));
    out.push_back(Make("xlsx escaped controls and a 300-character name", "xlsx", ".xlsx",
                       Zip(XlsxParts("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>_x0001_x_x001F__xFFFF_</t></is>"
                                     "</c></row>",
                                     "", "", Repeat("long/name", 34))),
                       Expect::ANY));
    out.push_back(Make("ods control characters in a table name", "ods", ".ods",
                       Zip(OdsParts(kOdsSound, "", "bad&#1;name")), Expect::FAILURE));
    out.push_back(Make("ods U+FFFE in text", "ods", ".ods",
                       Zip(OdsParts("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>x\xEF\xBF\xBE"
                                    "</text:p></table:table-cell></table:table-row>")),
                       Expect::ANY));
    out.push_back(Make("spreadsheetml raw controls in a sheet name", "xls-xml", ".xml",
                       SpreadsheetMl(kSsmlSound, nasty), Expect::FAILURE));
    out.push_back(Make("gnumeric control characters by reference", "gnumeric", ".gnumeric",
                       Gzip(GnumericXml("<gnm:Cell Row=\"0\" Col=\"0\" ValueType=\"60\">x&#1;y</gnm:Cell>")),
                       Expect::FAILURE));
    out.push_back(Make("csv with control characters and U+FFFF", "csv", ".csv",
                       nasty + "," + nasty + "\n\x7F\x01,\"\x02\n\x03\"\n", Expect::ANY));
    out.push_back(Make("sylk with control characters", "sylk", ".slk", "ID;P\nC;Y1;X1;K\"" + nasty + "\"\nE\n",
                       Expect::ANY));
    return out;
}

std::vector<Case> Chains() {
    std::vector<Case> out;
    const size_t terms = 60000;
    std::string sum = "1" + Repeat("+1", terms), percent = "1" + Repeat("%", terms);
    for (const std::string* f : {&sum, &percent}) {
        const std::string what = f == &sum ? "sum" : "percent";
        out.push_back(Make("xlsx " + what + " chain", "xlsx", ".xlsx",
                           Zip(XlsxParts("<row r=\"1\"><c r=\"A1\"><f>" + *f + "</f><v>3</v></c></row>")), Expect::ANY));
        out.push_back(Make("ods " + what + " chain", "ods", ".ods",
                           Zip(OdsParts("<table:table-row><table:table-cell table:formula=\"of:=" + *f +
                                        "\" office:value-type=\"float\" office:value=\"3\"/></table:table-row>")),
                           Expect::ANY));
        out.push_back(Make("spreadsheetml " + what + " chain", "xls-xml", ".xml",
                           SpreadsheetMl("<Row><Cell ss:Formula=\"=" + *f + "\"><Data ss:Type=\"Number\">3</Data></Cell>"
                                         "</Row>"),
                           Expect::ANY));
        out.push_back(Make("gnumeric " + what + " chain", "gnumeric", ".gnumeric",
                           Gzip(GnumericXml("<gnm:Cell Row=\"0\" Col=\"0\">=" + *f + "</gnm:Cell>")), Expect::ANY));
        out.push_back(Make("sylk " + what + " chain", "sylk", ".slk", "ID;P\nC;Y1;X1;K3;E" + *f + "\nE\n", Expect::ANY));
    }
    // Under the formula caps: a chain that converts with its formula.
    std::string shortSum = "1" + Repeat("+1", 20000);
    out.push_back(Make("xlsx sum chain under the caps", "xlsx", ".xlsx",
                       Zip(XlsxParts("<row r=\"1\"><c r=\"A1\"><f>" + shortSum + "</f><v>20001</v></c></row>")),
                       Expect::SUCCESS));
    return out;
}

// Random damage of fixed seeds: flipped bytes in sound files, and noise behind each format's
// signature.
std::vector<Case> Noise() {
    std::vector<Case> out;
    std::mt19937 rng(21);
    std::vector<Case> sound = Sound();
    for (const Case& s : sound) {
        for (int round = 0; round < 4; ++round) {
            std::string bytes = s.bytes;
            for (int k = 0; k < 8; ++k) {
                size_t at = std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(rng);
                bytes[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
            }
            out.push_back(Make(s.name + " with flipped bytes " + std::to_string(round), s.format, s.ext, bytes,
                               Expect::ANY));
        }
    }
    auto noise = [&rng](size_t n) {
        std::string bytes(n, '\0');
        for (char& c : bytes) c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
        return bytes;
    };
    const std::string cfb("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    out.push_back(Make("compound file of noise", "xls", ".xls", cfb + noise(4096), Expect::FAILURE));
    out.push_back(Make("compound file header only", "xls", ".xls", cfb + std::string(504, '\0'), Expect::FAILURE));
    std::string header = cfb + std::string(504, '\0');
    header[0x1E] = 9;                                   // 512-byte sectors
    header[0x2C] = static_cast<char>(0xFF);             // a huge count of FAT sectors
    header[0x2D] = static_cast<char>(0xFF);
    header[0x2E] = static_cast<char>(0xFF);
    header[0x2F] = 0x7F;
    out.push_back(Make("compound file claiming 2^31 FAT sectors", "xls", ".xls", header + noise(1024), Expect::FAILURE));
    out.push_back(Make("zip signature and noise", "xlsx", ".xlsx", std::string("PK\x03\x04", 4) + noise(2048),
                       Expect::FAILURE));
    out.push_back(Make("gzip signature and noise", "gnumeric", ".gnumeric", std::string("\x1F\x8B\x08\x00", 4) + noise(2048),
                       Expect::FAILURE));
    out.push_back(Make("empty xlsx", "xlsx", ".xlsx", "", Expect::FAILURE));
    return out;
}

}  // namespace

std::string Repeat(const std::string& unit, size_t n) {
    std::string out;
    out.reserve(unit.size() * n);
    for (size_t i = 0; i < n; ++i) out += unit;
    return out;
}

std::string Zip(const std::vector<ZipEntry>& entries, std::vector<size_t>* offsets) {
    std::string out, central;
    if (offsets != nullptr) offsets->clear();
    for (const ZipEntry& e : entries) {
        const std::string packed = e.deflate ? Deflate(e.data, false) : e.data;
        const uint32_t crc = Crc(e.data);
        const uint32_t size = e.claimedSize >= 0 ? static_cast<uint32_t>(e.claimedSize) : static_cast<uint32_t>(e.data.size());
        const uint32_t offset = static_cast<uint32_t>(out.size());
        if (offsets != nullptr) offsets->push_back(out.size());
        auto header = [&](std::string& to, bool isCentral) {
            Put32(to, isCentral ? 0x02014b50 : 0x04034b50);
            if (isCentral) Put16(to, 20);
            Put16(to, 20);
            Put16(to, 0);
            Put16(to, e.deflate ? 8 : 0);
            Put16(to, 0);
            Put16(to, 0x21);
            Put32(to, crc);
            Put32(to, static_cast<uint32_t>(packed.size()));
            Put32(to, size);
            Put16(to, static_cast<uint32_t>(e.name.size()));
            Put16(to, 0);
            if (isCentral) {
                Put16(to, 0);
                Put16(to, 0);
                Put16(to, 0);
                Put32(to, 0);
                Put32(to, offset);
            }
            to += e.name;
        };
        header(out, false);
        out += packed;
        header(central, true);
    }
    const uint32_t centralAt = static_cast<uint32_t>(out.size());
    if (offsets != nullptr) offsets->push_back(out.size());
    out += central;
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put32(out, static_cast<uint32_t>(central.size()));
    Put32(out, centralAt);
    Put16(out, 0);
    return out;
}

std::string Gzip(const std::string& data, int64_t claimedSize) {
    std::string out = Deflate(data, true);
    if (claimedSize >= 0 && out.size() >= 4) {
        std::string tail;
        Put32(tail, static_cast<uint32_t>(claimedSize));
        out.replace(out.size() - 4, 4, tail);
    }
    return out;
}

std::vector<ZipEntry> XlsxParts(const std::string& sheetData, const std::string& afterSheetData,
                                const std::string& sharedStrings, const std::string& sheetName,
                                const std::string& beforeSheetData) {
    std::vector<ZipEntry> parts;
    const std::string ct = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    parts.push_back({"[Content_Types].xml",
                     std::string(kXmlHead) +
                         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + ct + "sheet.main+xml\"/>"
                         "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" + ct + "worksheet+xml\"/>" +
                         (sharedStrings.empty() ? "" : "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + ct +
                                                           "sharedStrings+xml\"/>") +
                         "</Types>",
                     true, -1});
    parts.push_back({"_rels/.rels",
                     std::string(kXmlHead) +
                         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                         "<Relationship Id=\"rId1\" Type=\"" + kRel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                         "</Relationships>",
                     true, -1});
    parts.push_back({"xl/workbook.xml",
                     std::string(kXmlHead) + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel + "\"><sheets><sheet name=\"" +
                         sheetName + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>",
                     true, -1});
    parts.push_back({"xl/_rels/workbook.xml.rels",
                     std::string(kXmlHead) +
                         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                         "<Relationship Id=\"rId1\" Type=\"" + kRel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>" +
                         (sharedStrings.empty() ? "" : "<Relationship Id=\"rId2\" Type=\"" + std::string(kRel) +
                                                           "/sharedStrings\" Target=\"sharedStrings.xml\"/>") +
                         "</Relationships>",
                     true, -1});
    parts.push_back({"xl/worksheets/sheet1.xml",
                     std::string(kXmlHead) + "<worksheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel + "\">" +
                         beforeSheetData + "<sheetData>" + sheetData + "</sheetData>" + afterSheetData + "</worksheet>",
                     true, -1});
    if (!sharedStrings.empty()) {
        parts.push_back({"xl/sharedStrings.xml",
                         std::string(kXmlHead) + "<sst xmlns=\"" + kMain + "\">" + sharedStrings + "</sst>", true, -1});
    }
    return parts;
}

std::vector<ZipEntry> OdsParts(const std::string& rows, const std::string& columns, const std::string& tableName) {
    std::vector<ZipEntry> parts;
    parts.push_back({"mimetype", "application/vnd.oasis.opendocument.spreadsheet", false, -1});
    parts.push_back({"META-INF/manifest.xml",
                     std::string(kXmlHead) +
                         "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
                         "manifest:version=\"1.2\"><manifest:file-entry manifest:full-path=\"/\" manifest:media-type="
                         "\"application/vnd.oasis.opendocument.spreadsheet\"/><manifest:file-entry manifest:full-path="
                         "\"content.xml\" manifest:media-type=\"text/xml\"/></manifest:manifest>",
                     true, -1});
    parts.push_back({"content.xml",
                     std::string(kXmlHead) +
                         "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                         "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" office:version=\"1.2\"><office:body>"
                         "<office:spreadsheet><table:table table:name=\"" + tableName + "\">" + columns + rows +
                         "</table:table></office:spreadsheet></office:body></office:document-content>",
                     true, -1});
    return parts;
}

std::string GnumericXml(const std::string& cells, const std::string& sheetName, const std::string& extra) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gnm:Workbook xmlns:gnm=\"http://www.gnumeric.org/v10.dtd\">"
           "<gnm:SheetNameIndex><gnm:SheetName>" + sheetName + "</gnm:SheetName></gnm:SheetNameIndex><gnm:Sheets>"
           "<gnm:Sheet><gnm:Name>" + sheetName + "</gnm:Name><gnm:MaxCol>-1</gnm:MaxCol><gnm:MaxRow>-1</gnm:MaxRow>" +
           extra + "<gnm:Cells>" + cells + "</gnm:Cells></gnm:Sheet></gnm:Sheets></gnm:Workbook>\n";
}

std::string SpreadsheetMl(const std::string& rows, const std::string& sheetName, const std::string& tableAttributes) {
    return "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
           "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
           "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet ss:Name=\"" + sheetName + "\"><Table" +
           tableAttributes + ">" + rows + "</Table></Worksheet></Workbook>\n";
}

std::vector<std::string> Kinds() {
    return {"sound", "truncated", "bombs", "nesting", "spans", "indexes", "control", "chains", "noise"};
}

std::vector<Case> CasesOf(const std::string& kind) {
    if (kind == "sound") return Sound();
    if (kind == "truncated") return Truncated();
    if (kind == "bombs") return Bombs();
    if (kind == "nesting") return Nesting();
    if (kind == "spans") return Spans();
    if (kind == "indexes") return Indexes();
    if (kind == "control") return Control();
    if (kind == "chains") return Chains();
    if (kind == "noise") return Noise();
    return {};
}

}  // namespace hostile
