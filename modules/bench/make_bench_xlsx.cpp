// Writes the benchmark workbook: one sheet of ROWS x 10 cells (numbers, shared strings, a date
// column, a formula column with cached results) using a few hundred cell formats.
//   make_bench_xlsx OUTPUT.xlsx [ROWS]   (default 100000 rows: one million cells)
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds the package in memory as XML strings and stores it as a ZIP file, with zlib supplying
// compression and checksums. main generates the shared strings, the style tables and the sheet,
// adds the fixed package parts and hands the list to WriteZip, which packs the parts in list order
// and writes the result in one go. Cells refer to strings and formats by index, so the counts at
// the start of main tie the generated parts together. Cell contents follow from the row number by
// modular arithmetic, so the same row count gives the same XML.
struct Entry {
    std::string name;
    std::string data;
};

// ZIP fields are little-endian, so the low byte goes first whatever the host's byte order. Bits
// above the low 16 are dropped.
void Put16(std::string& s, unsigned v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Low half first: 0x04034b50 becomes the bytes 50 4B 03 04, the PK mark that opens a local header.
void Put32(std::string& s, unsigned long v) {
    Put16(s, v & 0xFFFF);
    Put16(s, (v >> 16) & 0xFFFF);
}

// Compresses in a single call. That works because the buffer is sized to zlib's worst case for
// this input, so Z_FINISH needs no loop to supply more room.
std::string Deflate(const std::string& in) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    // Negative window bits select raw deflate; a ZIP entry holds the bare stream, without the zlib
    // header and trailer.
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, in.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // Cuts off the unused part of the worst-case buffer, which would otherwise be stored and
    // counted in the compressed size.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Grows two buffers side by side: out takes a local header, name and data per entry, while dir
// collects the matching central directory records, which must come after the last entry.
bool WriteZip(const char* path, const std::vector<Entry>& entries) {
    std::string out, dir;
    for (const Entry& e : entries) {
        std::string packed = Deflate(e.data);
        // ZIP checks the data after unpacking, so the CRC covers e.data and not the packed bytes.
        unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()));
        // Taken before the header is appended, because the directory record has to point at the
        // start of the local header; the first entry gets 0.
        unsigned long offset = out.size();
        Put32(out, 0x04034b50);
        // Version 2.0 needed, no flags, method 8 (deflate), then a zero time and date, so repeated
        // runs do not differ by a timestamp.
        Put16(out, 20); Put16(out, 0); Put16(out, 8); Put16(out, 0); Put16(out, 0);
        Put32(out, crc); Put32(out, packed.size()); Put32(out, e.data.size());
        Put16(out, static_cast<unsigned>(e.name.size())); Put16(out, 0);
        out += e.name;
        out += packed;
        Put32(dir, 0x02014b50);
        Put16(dir, 20); Put16(dir, 20); Put16(dir, 0); Put16(dir, 8); Put16(dir, 0); Put16(dir, 0);
        Put32(dir, crc); Put32(dir, packed.size()); Put32(dir, e.data.size());
        Put16(dir, static_cast<unsigned>(e.name.size())); Put16(dir, 0); Put16(dir, 0); Put16(dir, 0); Put16(dir, 0);
        Put32(dir, 0); Put32(dir, offset);
        dir += e.name;
    }
    // Read before dir is appended, since the end record needs the position where the directory
    // starts.
    unsigned long dirOffset = out.size();
    out += dir;
    Put32(out, 0x06054b50);
    Put16(out, 0); Put16(out, 0);
    Put16(out, static_cast<unsigned>(entries.size())); Put16(out, static_cast<unsigned>(entries.size()));
    Put32(out, dir.size()); Put32(out, dirOffset);
    Put16(out, 0);
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose stands on the left of && so that the file is closed even after a short write; its
    // result counts because buffered bytes may reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

// Column letters for a zero-based index, in a base 26 without a zero digit, hence the shift to
// one-based and the c - 1 in each step. 26 becomes 27 and yields A, goes on with 26 / 26 = 1 and
// yields A again: AA.
std::string Col(int c) {
    std::string s;
    for (++c; c > 0; c = (c - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_bench_xlsx OUTPUT.xlsx [ROWS]\n");
        return 1;
    }
    const long rows = argc > 2 ? std::atol(argv[2]) : 100000;
    // Cells take string numbers modulo kStrings and most formats modulo kXfs, which keeps those
    // indexes in range if a count changes. kBorders must not exceed the five names in lines.
    const int kStrings = 5000, kFonts = 12, kFills = 10, kBorders = 5, kXfs = 300;

    std::string sst = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
                      std::to_string(kStrings) + "\" uniqueCount=\"" + std::to_string(kStrings) + "\">";
    // The escaped bytes are UTF-8 for an e with an acute accent, so the strings are not pure
    // ASCII. A hex escape swallows following hex digits, so the character after it must not be
    // one.
    for (int i = 0; i < kStrings; ++i) sst += "<si><t>Item " + std::to_string(i) + " r\xC3\xA9sum\xC3\xA9</t></si>";
    sst += "</sst>";

    std::string styles = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                         "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                         "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd\"/>"
                         "<numFmt numFmtId=\"165\" formatCode=\"#,##0.000\"/></numFmts>";
    styles += "<fonts count=\"" + std::to_string(kFonts) + "\">";
    for (int i = 0; i < kFonts; ++i) {
        styles += "<font>";
        if (i % 2) styles += "<b/>";
        if (i % 3 == 1) styles += "<i/>";
        styles += "<sz val=\"" + std::to_string(9 + i % 6) + "\"/><color rgb=\"FF" +
                  std::string(i % 4 == 0 ? "000000" : i % 4 == 1 ? "FF0000" : i % 4 == 2 ? "0000FF" : "008000") +
                  "\"/><name val=\"" + (i % 2 ? "Arial" : "Calibri") + "\"/></font>";
    }
    // Spreadsheet programs reserve fills 0 and 1 for none and gray125, so the solid fills start at
    // index 2.
    styles += "</fonts><fills count=\"" + std::to_string(kFills) + "\"><fill><patternFill patternType=\"none\"/></fill>"
              "<fill><patternFill patternType=\"gray125\"/></fill>";
    for (int i = 2; i < kFills; ++i) {
        char rgb[16];
        // Each part must stay within two hex digits: i = 2 gives FFD7D282. A kFills above 11 would
        // push the last part past 255.
        std::snprintf(rgb, sizeof rgb, "FF%02X%02X%02X", 255 - i * 20, 200 + i * 5, 100 + i * 15);
        styles += "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"" + std::string(rgb) +
                  "\"/><bgColor indexed=\"64\"/></patternFill></fill>";
    }
    const char* const lines[] = {"thin", "medium", "dashed", "double", "thick"};
    styles += "</fills><borders count=\"" + std::to_string(kBorders + 1) + "\"><border><left/><right/><top/><bottom/><diagonal/></border>";
    for (int i = 0; i < kBorders; ++i) {
        styles += std::string("<border><left/><right/><top/><bottom style=\"") + lines[i] +
                  "\"><color rgb=\"FF000000\"/></bottom><diagonal/></border>";
    }
    styles += "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    styles += "<cellXfs count=\"" + std::to_string(kXfs) + "\">";
    const int numFmts[] = {0, 2, 4, 10, 164, 165, 14, 3};
    const char* const aligns[] = {"general", "left", "center", "right"};
    for (int i = 0; i < kXfs; ++i) {
        // Format 1 is forced to the date code because the cells of column C name it directly; the
        // rotation would give it numFmts[1], which is 2.
        int nf = i == 1 ? 164 : numFmts[i % 8];
        // The divisors 3, 7 and 11 make fill, border and alignment change at different rates. i =
        // 100 gives number format 164, font 4, fill 33 % 10 = 3, border 14 % 6 = 2 and alignment 9
        // % 4 = 1, left.
        styles += "<xf numFmtId=\"" + std::to_string(nf) + "\" fontId=\"" + std::to_string(i % kFonts) +
                  "\" fillId=\"" + std::to_string((i / 3) % kFills) + "\" borderId=\"" +
                  std::to_string((i / 7) % (kBorders + 1)) + "\" xfId=\"0\" applyNumberFormat=\"1\">"
                  "<alignment horizontal=\"" + aligns[(i / 11) % 4] + "\"/></xf>";
    }
    styles += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";

    std::string sheet;
    sheet.reserve(static_cast<size_t>(rows) * 420);
    sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<dimension ref=\"A1:J" + std::to_string(rows) + "\"/><sheetData>";
    char buf[512];
    for (long r = 1; r <= rows; ++r) {
        std::snprintf(buf, sizeof buf, "<row r=\"%ld\">", r);
        sheet += buf;
        double a = static_cast<double>(r) * 1.25;
        // 7919 shares no factor with 5000, so 5000 consecutive rows use each string once, in
        // scattered order; row 1 takes string 2919.
        long s = (r * 7919) % kStrings;
        long date = 40000 + r % 3000;
        int style = static_cast<int>((r * 13) % kXfs);
        // The cached result in D has to equal its formula: in row 1, A is 1.25 and C is 40001, so
        // 40003.50 is stored. Multiples of 1.25 fit two decimals, so the text of A loses nothing.
        std::snprintf(buf, sizeof buf,
                      "<c r=\"A%ld\" s=\"%d\"><v>%.2f</v></c><c r=\"B%ld\" t=\"s\"><v>%ld</v></c>"
                      "<c r=\"C%ld\" s=\"1\"><v>%ld</v></c><c r=\"D%ld\"><f>A%ld*2+C%ld</f><v>%.2f</v></c>",
                      r, style, a, r, s, r, date, r, r, r, a * 2 + static_cast<double>(date));
        sheet += buf;
        // Indexes 4 to 9 are columns E to J. The step of 37 gives neighbours different formats: E1
        // gets (1 + 148) % 300 = 149 and the value 7.
        for (int c = 4; c < 10; ++c) {
            std::snprintf(buf, sizeof buf, "<c r=\"%s%ld\" s=\"%d\"><v>%ld</v></c>", Col(c).c_str(), r,
                          static_cast<int>((r + c * 37) % kXfs), (r * (c + 3)) % 100003);
            sheet += buf;
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";

    // Part names must agree in three places: here, in the content type overrides and in the
    // relationship targets. The r:id in workbook.xml likewise has to match the worksheet's Id in
    // its .rels part.
    std::vector<Entry> entries = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
         "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
         "</Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
         "</Relationships>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"Bench\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
         "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
         "</Relationships>"},
        {"xl/styles.xml", styles},
        {"xl/sharedStrings.xml", sst},
        {"xl/worksheets/sheet1.xml", sheet},
    };
    if (!WriteZip(argv[1], entries)) {
        std::fprintf(stderr, "make_bench_xlsx: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
