// Writes the ods benchmark workbook: one table of ROWS x 10 cells (numbers, strings, a date
// column, a formula column with cached results) using a few hundred automatic cell styles.
//   make_bench_ods OUTPUT.ods [ROWS]   (default 100000 rows: one million cells)
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::string name;
    std::string data;
    bool store;
};

void Put16(std::string& s, unsigned v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, unsigned long v) {
    Put16(s, v & 0xFFFF);
    Put16(s, (v >> 16) & 0xFFFF);
}

std::string Deflate(const std::string& in) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, in.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

bool WriteZip(const char* path, const std::vector<Entry>& entries) {
    std::string out, dir;
    for (const Entry& e : entries) {
        std::string packed = e.store ? e.data : Deflate(e.data);
        unsigned method = e.store ? 0 : 8;
        unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()));
        unsigned long offset = out.size();
        Put32(out, 0x04034b50);
        Put16(out, 20); Put16(out, 0); Put16(out, method); Put16(out, 0); Put16(out, 0);
        Put32(out, crc); Put32(out, packed.size()); Put32(out, e.data.size());
        Put16(out, static_cast<unsigned>(e.name.size())); Put16(out, 0);
        out += e.name;
        out += packed;
        Put32(dir, 0x02014b50);
        Put16(dir, 20); Put16(dir, 20); Put16(dir, 0); Put16(dir, method); Put16(dir, 0); Put16(dir, 0);
        Put32(dir, crc); Put32(dir, packed.size()); Put32(dir, e.data.size());
        Put16(dir, static_cast<unsigned>(e.name.size())); Put16(dir, 0); Put16(dir, 0); Put16(dir, 0); Put16(dir, 0);
        Put32(dir, 0); Put32(dir, offset);
        dir += e.name;
    }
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
    return std::fclose(f) == 0 && ok;
}

const char kNamespaces[] =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
    " xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\"";

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_bench_ods OUTPUT.ods [ROWS]\n");
        return 1;
    }
    const long rows = argc > 2 ? std::atol(argv[2]) : 100000;
    const int kStyles = 300;

    std::string content = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content") +
                          kNamespaces + " office:version=\"1.3\"><office:automatic-styles>";
    content += "<number:date-style style:name=\"N1\"><number:year number:style=\"long\"/><number:text>-</number:text>"
               "<number:month number:style=\"long\"/><number:text>-</number:text><number:day number:style=\"long\"/>"
               "</number:date-style><number:number-style style:name=\"N2\"><number:number number:decimal-places=\"3\" "
               "number:min-integer-digits=\"1\" number:grouping=\"true\"/></number:number-style>"
               "<number:percentage-style style:name=\"N3\"><number:number number:decimal-places=\"1\" "
               "number:min-integer-digits=\"1\"/><number:text>%</number:text></number:percentage-style>";
    content += "<style:style style:name=\"ceDate\" style:family=\"table-cell\" style:data-style-name=\"N1\"/>";
    const char* const aligns[] = {"start", "center", "end", "justify"};
    const char* const borders[] = {"0.74pt solid #000000", "1.76pt solid #000000", "0.74pt dashed #000000",
                                   "2.01pt double #000000", "2.49pt solid #000000"};
    char buf[1024];
    for (int i = 0; i < kStyles; ++i) {
        std::snprintf(buf, sizeof buf,
                      "<style:style style:name=\"ce%d\" style:family=\"table-cell\"%s><style:table-cell-properties "
                      "fo:background-color=\"#%02x%02x%02x\" fo:border-bottom=\"%s\"/><style:paragraph-properties "
                      "fo:text-align=\"%s\"/><style:text-properties fo:font-size=\"%dpt\"%s%s fo:color=\"#%s\" "
                      "style:font-name=\"%s\"/></style:style>",
                      i, i % 8 == 4 ? " style:data-style-name=\"N2\"" : i % 8 == 2 ? " style:data-style-name=\"N3\"" : "",
                      255 - (i / 3 % 10) * 20, 200 + (i / 3 % 10) * 5, 100 + (i / 3 % 10) * 15, borders[(i / 7) % 5],
                      aligns[(i / 11) % 4], 9 + i % 6, i % 2 ? " fo:font-weight=\"bold\"" : "",
                      i % 3 == 1 ? " fo:font-style=\"italic\"" : "",
                      i % 4 == 0 ? "000000" : i % 4 == 1 ? "ff0000" : i % 4 == 2 ? "0000ff" : "008000",
                      i % 2 ? "Arial" : "Calibri");
        content += buf;
    }
    content += "</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=\"Bench\">"
               "<table:table-column table:number-columns-repeated=\"10\"/>";
    content.reserve(content.size() + static_cast<size_t>(rows) * 1100);
    for (long r = 1; r <= rows; ++r) {
        double a = static_cast<double>(r) * 1.25;
        long s = (r * 7919) % 5000;
        long date = 40000 + r % 3000;
        // The date as a calendar day counted from 1899-12-30.
        long z = date - 25569 + 719468;  // days since 0000-03-01
        long era = z / 146097, doe = z - era * 146097;
        long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        long doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
        long d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9, y = yoe + era * 400 + (m <= 2);
        int style = static_cast<int>((r * 13) % kStyles);
        std::snprintf(buf, sizeof buf,
                      "<table:table-row><table:table-cell table:style-name=\"ce%d\" office:value-type=\"float\" "
                      "office:value=\"%.2f\"><text:p>%.2f</text:p></table:table-cell><table:table-cell "
                      "office:value-type=\"string\"><text:p>Item %ld r\xC3\xA9sum\xC3\xA9</text:p></table:table-cell>"
                      "<table:table-cell table:style-name=\"ceDate\" office:value-type=\"date\" "
                      "office:date-value=\"%04ld-%02ld-%02ld\"><text:p>%04ld-%02ld-%02ld</text:p></table:table-cell>"
                      "<table:table-cell table:formula=\"of:=[.A%ld]*2+[.C%ld]\" office:value-type=\"float\" "
                      "office:value=\"%.2f\"><text:p>%.2f</text:p></table:table-cell>",
                      style, a, a, s, y, m, d, y, m, d, r, r, a * 2 + static_cast<double>(date),
                      a * 2 + static_cast<double>(date));
        content += buf;
        for (int c = 4; c < 10; ++c) {
            long v = (r * (c + 3)) % 100003;
            std::snprintf(buf, sizeof buf,
                          "<table:table-cell table:style-name=\"ce%d\" office:value-type=\"float\" office:value=\"%ld\">"
                          "<text:p>%ld</text:p></table:table-cell>",
                          static_cast<int>((r + c * 37) % kStyles), v, v);
            content += buf;
        }
        content += "</table:table-row>";
    }
    content += "</table:table></office:spreadsheet></office:body></office:document-content>";

    std::string styles = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles") +
                         kNamespaces + "><office:styles><style:default-style style:family=\"table-cell\">"
                         "<style:text-properties fo:font-size=\"10pt\"/></style:default-style></office:styles>"
                         "</office:document-styles>";
    std::string manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest:manifest "
        "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.3\">"
        "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>";
    std::vector<Entry> entries = {
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true},
        {"content.xml", content, false},
        {"styles.xml", styles, false},
        {"META-INF/manifest.xml", manifest, false},
    };
    if (!WriteZip(argv[1], entries)) {
        std::fprintf(stderr, "make_bench_ods: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
