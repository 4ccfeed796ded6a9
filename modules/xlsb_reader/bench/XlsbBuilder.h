// Binary workbooks assembled from their records, for the reader's tests, fuzz seeds and the
// benchmark's generator: record headers, the records' fields, the package's XML parts around
// the binary parts, and a zip of stored entries in memory.
#ifndef SSMOD_XLSB_READER_BENCH_XLSBBUILDER_H
#define SSMOD_XLSB_READER_BENCH_XLSBBUILDER_H

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace xlsbbuild {

// Little-endian fields appended to a record body.
struct Body {
    std::string s;
    Body& U8(uint32_t v) { s.push_back(static_cast<char>(v & 0xFF)); return *this; }
    Body& U16(uint32_t v) { return U8(v).U8(v >> 8); }
    Body& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Body& F64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return U32(static_cast<uint32_t>(bits)).U32(static_cast<uint32_t>(bits >> 32));
    }
    Body& Raw(const std::string& bytes) { s += bytes; return *this; }
    // UTF-16 units of ASCII text, without a count.
    Body& Chars(const std::string& ascii) {
        for (unsigned char ch : ascii) U16(ch);
        return *this;
    }
    // An XLWideString: a 4-byte count, then the units.
    Body& Str(const std::string& ascii) { return U32(static_cast<uint32_t>(ascii.size())).Chars(ascii); }
    // A cell's column and style.
    Body& Cell(uint32_t col, uint32_t style) { return U32(col).U32(style & 0xFFFFFF); }
    // A formula: the token array and its trailing data, each after its 4-byte size.
    Body& Formula(const std::string& tokens, const std::string& extra = std::string()) {
        return U32(static_cast<uint32_t>(tokens.size())).Raw(tokens).U32(static_cast<uint32_t>(extra.size())).Raw(extra);
    }
    // A block: first and last row, first and last column.
    Body& Block(uint32_t r1, uint32_t r2, uint32_t c1, uint32_t c2) { return U32(r1).U32(r2).U32(c1).U32(c2); }
    // A colour of the given kind (0 auto, 1 indexed, 2 RGB, 3 theme).
    Body& Color(uint32_t kind, uint32_t index, uint32_t rgb = 0, int tint = 0) {
        return U8(kind << 1 | (kind == 2 ? 1 : 0)).U8(index).U16(static_cast<uint16_t>(tint)).U8(rgb >> 16).U8(rgb >> 8).U8(rgb).U8(0xFF);
    }
};

// A record: its type and size in 7-bit groups, then the body.
inline std::string Record(uint32_t type, const std::string& body = std::string()) {
    std::string out;
    out.push_back(static_cast<char>((type & 0x7F) | (type > 0x7F ? 0x80 : 0)));
    if (type > 0x7F) out.push_back(static_cast<char>((type >> 7) & 0x7F));
    uint32_t size = static_cast<uint32_t>(body.size());
    do {
        unsigned char b = size & 0x7F;
        size >>= 7;
        if (size) b |= 0x80;
        out.push_back(static_cast<char>(b));
    } while (size);
    return out + body;
}
inline std::string Record(uint32_t type, const Body& body) { return Record(type, body.s); }

// Record numbers the builder writes.
enum : uint32_t {
    ROWHDR = 0, CELLBLANK = 1, CELLRK = 2, CELLERROR = 3, CELLBOOL = 4, CELLREAL = 5, CELLST = 6,
    CELLISST = 7, FMLASTRING = 8, FMLANUM = 9, FMLABOOL = 10, FMLAERROR = 11, SSTITEM = 19, NAME = 39,
    FONT = 43, FMT = 44, FILL = 45, BORDER = 46, XF = 47, STYLE = 48, COLINFO = 60, CELLRSTRING = 62,
    BEGINSHEET = 129, ENDSHEET = 130, BEGINBOOK = 131, ENDBOOK = 132, BEGINWSVIEWS = 133,
    ENDWSVIEWS = 134, BEGINWSVIEW = 137, ENDWSVIEW = 138, BEGINSHEETDATA = 145, ENDSHEETDATA = 146,
    PANE = 151, WBPROP = 153, BUNDLESH = 156, BOOKVIEW = 158, BEGINSST = 159, ENDSST = 160,
    MERGECELL = 176, BEGINMERGECELLS = 177, ENDMERGECELLS = 178, SUPSELF = 357, EXTERNSHEET = 362,
    BEGINRWBRK = 392, ENDRWBRK = 393, BEGINCOLBRK = 394, ENDCOLBRK = 395, BRK = 396, ARRFMLA = 426,
    SHRFMLA = 427, MARGINS = 476, PRINTOPTIONS = 477, PAGESETUP = 478, HEADERFOOTER = 479,
    BEGINCELLXFS = 617, ENDCELLXFS = 618, BEGINCELLSTYLEXFS = 626, ENDCELLSTYLEXFS = 627,
    BEGINCOMMENTS = 628, ENDCOMMENTS = 629, BEGINCOMMENTLIST = 633, ENDCOMMENTLIST = 634,
    BEGINCOMMENT = 635, ENDCOMMENT = 636, COMMENTTEXT = 637
};

// A row header of a row without a custom height.
inline std::string Row(uint32_t row, uint32_t style = 0, uint32_t flags = 0, uint32_t height = 300) {
    return Record(ROWHDR, Body().U32(row).U32(style).U16(height).U8(0).U8(flags).U8(0).U32(0));
}
// A plain (no runs) RichStr.
inline Body& RichStr(Body& b, const std::string& ascii, const std::vector<std::pair<uint16_t, uint16_t>>& runs = {}) {
    b.U8(runs.empty() ? 0 : 1).Str(ascii);
    if (!runs.empty()) {
        b.U32(static_cast<uint32_t>(runs.size()));
        for (const auto& r : runs) b.U16(r.first).U16(r.second);
    }
    return b;
}

// The parts of a package: the binary parts, and the XML parts that tie them together.
struct Package {
    std::vector<std::string> sheetNames;
    std::vector<std::string> sheets;    // worksheet parts
    std::vector<std::string> comments;  // comment parts by sheet (empty: none)
    std::string bookRecords;            // records of the workbook part besides the sheets
    std::string styles, strings;        // empty: no such part
    std::string core;                   // the core-properties part (empty: none)

    std::string Workbook() const {
        std::string w = Record(BEGINBOOK) + bookRecords;
        for (size_t i = 0; i < sheets.size(); ++i) {
            Body b;
            b.U32(0).U32(static_cast<uint32_t>(i + 1)).Str("rId" + std::to_string(i + 1)).Str(sheetNames[i]);
            w += Record(BUNDLESH, b);
        }
        return w + Record(ENDBOOK);
    }
    // Every part by name.
    std::vector<std::pair<std::string, std::string>> Parts() const {
        std::vector<std::pair<std::string, std::string>> parts;
        std::string types =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Override PartName=\"/xl/workbook.bin\" ContentType=\"application/vnd.ms-excel.sheet.binary.macroEnabled.main\"/>";
        for (size_t i = 0; i < sheets.size(); ++i)
            types += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i + 1) +
                     ".bin\" ContentType=\"application/vnd.ms-excel.worksheet\"/>";
        if (!styles.empty()) types += "<Override PartName=\"/xl/styles.bin\" ContentType=\"application/vnd.ms-excel.styles\"/>";
        if (!strings.empty())
            types += "<Override PartName=\"/xl/sharedStrings.bin\" ContentType=\"application/vnd.ms-excel.sharedStrings\"/>";
        if (!core.empty())
            types += "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>";
        types += "</Types>";
        parts.emplace_back("[Content_Types].xml", types);
        const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
        std::string root = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                           "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"xl/workbook.bin\"/>";
        if (!core.empty())
            root += "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>";
        parts.emplace_back("_rels/.rels", root + "</Relationships>");
        std::string book = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
        for (size_t i = 0; i < sheets.size(); ++i)
            book += "<Relationship Id=\"rId" + std::to_string(i + 1) + "\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet" +
                    std::to_string(i + 1) + ".bin\"/>";
        if (!styles.empty()) book += "<Relationship Id=\"rIdS\" Type=\"" + rel + "styles\" Target=\"styles.bin\"/>";
        if (!strings.empty()) book += "<Relationship Id=\"rIdT\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.bin\"/>";
        parts.emplace_back("xl/_rels/workbook.bin.rels", book + "</Relationships>");
        parts.emplace_back("xl/workbook.bin", Workbook());
        for (size_t i = 0; i < sheets.size(); ++i) {
            std::string n = std::to_string(i + 1);
            parts.emplace_back("xl/worksheets/sheet" + n + ".bin", sheets[i]);
            if (i < comments.size() && !comments[i].empty()) {
                parts.emplace_back("xl/worksheets/_rels/sheet" + n + ".bin.rels",
                                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                   "<Relationship Id=\"rId1\" Type=\"" + rel + "comments\" Target=\"../comments" + n + ".bin\"/></Relationships>");
                parts.emplace_back("xl/comments" + n + ".bin", comments[i]);
            }
        }
        if (!styles.empty()) parts.emplace_back("xl/styles.bin", styles);
        if (!strings.empty()) parts.emplace_back("xl/sharedStrings.bin", strings);
        if (!core.empty()) parts.emplace_back("docProps/core.xml", core);
        return parts;
    }
};

inline uint32_t Crc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : data) {
        crc ^= ch;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A zip file of stored entries.
inline std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& parts) {
    std::string out, directory;
    for (const auto& [name, data] : parts) {
        uint32_t crc = Crc32(data), size = static_cast<uint32_t>(data.size());
        uint32_t offset = static_cast<uint32_t>(out.size());
        Body local;
        local.U32(0x04034b50).U16(20).U16(0).U16(0).U16(0).U16(0).U32(crc).U32(size).U32(size)
            .U16(static_cast<uint32_t>(name.size())).U16(0).Raw(name).Raw(data);
        out += local.s;
        Body central;
        central.U32(0x02014b50).U16(20).U16(20).U16(0).U16(0).U16(0).U16(0).U32(crc).U32(size).U32(size)
            .U16(static_cast<uint32_t>(name.size())).U16(0).U16(0).U16(0).U16(0).U32(0).U32(offset).Raw(name);
        directory += central.s;
    }
    Body end;
    end.U32(0x06054b50).U16(0).U16(0).U16(static_cast<uint32_t>(parts.size())).U16(static_cast<uint32_t>(parts.size()))
        .U32(static_cast<uint32_t>(directory.size())).U32(static_cast<uint32_t>(out.size())).U16(0);
    return out + directory + end.s;
}

}  // namespace xlsbbuild

#endif  // SSMOD_XLSB_READER_BENCH_XLSBBUILDER_H
