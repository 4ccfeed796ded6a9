// The xlsx reader on arbitrary bytes, package and XML alike: every read ends in success or
// damage, never reads past the input, and hands over cells inside the sheet in row order.
// An input that starts with "XL" and a part letter is not a package but the XML of one part
// (w workbook, s sheet, t shared strings, y styles, c comments, b table), put into a small
// package of stored entries with their checksums right, so that mutations reach the XML
// readers instead of failing the zip checks.
#include "modules/ReaderFuzzSink.h"

#include "model/DWorkbook.h"
#include "xlsx_reader/XlsxReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

uint32_t Crc32(std::string_view data) {
    static uint32_t table[256];
    if (table[1] == 0) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
    }
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : data) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void Put(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A zip of stored entries.
std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string out, dir;
    for (const auto& [name, data] : entries) {
        uint32_t offset = static_cast<uint32_t>(out.size()), crc = Crc32(data);
        uint32_t size = static_cast<uint32_t>(data.size());
        Put(out, 0x04034b50, 4);
        Put(out, 20, 2);
        Put(out, 0, 2);
        Put(out, 0, 2);
        Put(out, 0, 4);
        Put(out, crc, 4);
        Put(out, size, 4);
        Put(out, size, 4);
        Put(out, static_cast<uint32_t>(name.size()), 2);
        Put(out, 0, 2);
        out += name;
        out += data;
        Put(dir, 0x02014b50, 4);
        Put(dir, 20, 2);
        Put(dir, 20, 2);
        Put(dir, 0, 2);
        Put(dir, 0, 2);
        Put(dir, 0, 4);
        Put(dir, crc, 4);
        Put(dir, size, 4);
        Put(dir, size, 4);
        Put(dir, static_cast<uint32_t>(name.size()), 2);
        Put(dir, 0, 4);
        Put(dir, 0, 4);
        Put(dir, 0, 4);
        Put(dir, offset, 4);
        dir += name;
    }
    uint32_t dirOffset = static_cast<uint32_t>(out.size());
    out += dir;
    Put(out, 0x06054b50, 4);
    Put(out, 0, 4);
    Put(out, static_cast<uint32_t>(entries.size()), 2);
    Put(out, static_cast<uint32_t>(entries.size()), 2);
    Put(out, static_cast<uint32_t>(dir.size()), 4);
    Put(out, dirOffset, 4);
    Put(out, 0, 2);
    return out;
}

const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string Rel(const char* id, const char* kind, const char* target) {
    return std::string("<Relationship Id=\"") + id + "\" Type=\"" + kRel + "/" + kind + "\" Target=\"" + target + "\"/>";
}

// The package around one fuzzed part.
std::string Package(char which, std::string_view xml) {
    std::string workbook = std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRel +
                           "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                           "<definedNames><definedName name=\"N\">S!$A$1</definedName></definedNames></workbook>";
    std::string sheet = std::string("<worksheet xmlns=\"") + kMain +
                        "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\" s=\"1\"><v>0</v></c><c r=\"B1\"><f>T[C]</f><v>1</v></c>"
                        "</row></sheetData></worksheet>";
    std::string strings = std::string("<sst xmlns=\"") + kMain + "\"><si><t>a</t></si></sst>";
    std::string styles = std::string("<styleSheet xmlns=\"") + kMain +
                         "\"><fonts><font><b/></font></fonts><cellXfs><xf/><xf fontId=\"0\"/></cellXfs></styleSheet>";
    std::string comments = std::string("<comments xmlns=\"") + kMain +
                           "\"><commentList><comment ref=\"A1\"><text><t>n</t></text></comment></commentList></comments>";
    std::string table = std::string("<table xmlns=\"") + kMain +
                        "\" displayName=\"T\" ref=\"A1:B2\"><tableColumns><tableColumn name=\"C\"/>"
                        "<tableColumn name=\"D\"/></tableColumns></table>";
    std::string part(xml);
    switch (which) {
        case 'w': workbook = part; break;
        case 's': sheet = part; break;
        case 't': strings = part; break;
        case 'y': styles = part; break;
        case 'c': comments = part; break;
        default: table = part; break;
    }
    std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    return Zip({
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
        {"_rels/.rels", rels + Rel("rId1", "officeDocument", "xl/workbook.xml") + "</Relationships>"},
        {"xl/_rels/workbook.xml.rels", rels + Rel("rId1", "worksheet", "sheet1.xml") +
                                           Rel("rId2", "sharedStrings", "strings.xml") +
                                           Rel("rId3", "styles", "styles.xml") + "</Relationships>"},
        {"xl/_rels/sheet1.xml.rels",
         rels + Rel("rId1", "comments", "comments.xml") + Rel("rId2", "table", "table.xml") + "</Relationships>"},
        {"xl/workbook.xml", workbook},
        {"xl/sheet1.xml", sheet},
        {"xl/strings.xml", strings},
        {"xl/styles.xml", styles},
        {"xl/comments.xml", comments},
        {"xl/table.xml", table},
    });
}

void ReadOne(std::string_view bytes) {
    (void)ssmod::RecognizeXlsx(bytes);
    ssmod::ReadOptions options;
    options.name = "in.xlsx";
    DWorkbook workbook;
    fuzz::CheckingSink sink;
    ssmod::ReadResult r = ssmod::ReadXlsx(bytes, options, workbook, sink);
    fuzz::CheckOutcome(r, sink, workbook);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.size() >= 3 && bytes[0] == 'X' && bytes[1] == 'L') {
        ReadOne(Package(bytes[2], bytes.substr(3)));
        return 0;
    }
    ReadOne(bytes);
    return 0;
}
