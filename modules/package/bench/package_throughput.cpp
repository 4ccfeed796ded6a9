// Throughput of the package layer on a generated worksheet part, in MB/s of inflated bytes:
// zlib's inflate alone (the floor), our inflating source, the tokenizer alone, and inflate with
// tokenizing (in one thread, and with the inflater prefetching on a thread of its own).
//   package_throughput [rows, default 200000 (one million cells)]
#include "package/Source.h"
#include "package/Xml.h"
#include "package/Zip.h"

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string Sheet(long rows) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheetData>";
    unsigned x = 12345;
    for (long r = 1; r <= rows; ++r) {
        s += "<row r=\"" + std::to_string(r) + "\" spans=\"1:5\">";
        for (int c = 0; c < 5; ++c) {
            x = x * 1103515245u + 12345u;
            std::string ref = std::string(1, char('A' + c)) + std::to_string(r);
            if (c == 1) s += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(x % 5000) + "</v></c>";
            else if (c == 4) s += "<c r=\"" + ref + "\" s=\"2\"><f>A" + std::to_string(r) + "*2</f><v>" + std::to_string(x % 1000) + ".5</v></c>";
            else s += "<c r=\"" + ref + "\"><v>" + std::to_string(x % 100000) + "." + std::to_string(x % 97) + "</v></c>";
        }
        s += "</row>";
    }
    return s + "</sheetData></worksheet>";
}

std::string Deflate(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

void Put(std::string& s, unsigned long v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A zip of one deflated entry.
std::string Zip(const std::string& name, const std::string& data, const std::string& packed) {
    unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    std::string z = "PK\x03\x04";
    Put(z, 20, 2); Put(z, 0, 2); Put(z, 8, 2); Put(z, 0, 4); Put(z, crc, 4);
    Put(z, packed.size(), 4); Put(z, data.size(), 4); Put(z, name.size(), 2); Put(z, 0, 2);
    z += name + packed;
    size_t cd = z.size();
    z += "PK\x01\x02";
    Put(z, 20, 2); Put(z, 20, 2); Put(z, 0, 2); Put(z, 8, 2); Put(z, 0, 4); Put(z, crc, 4);
    Put(z, packed.size(), 4); Put(z, data.size(), 4); Put(z, name.size(), 2);
    Put(z, 0, 2); Put(z, 0, 2); Put(z, 0, 2); Put(z, 0, 2); Put(z, 0, 4); Put(z, 0, 4);
    z += name;
    size_t cdSize = z.size() - cd;
    z += "PK\x05\x06";
    Put(z, 0, 4); Put(z, 1, 2); Put(z, 1, 2); Put(z, cdSize, 4); Put(z, cd, 4); Put(z, 0, 2);
    return z;
}

// The best of `n` runs of `f`, in seconds.
double Best(int n, const std::function<long()>& f, long& result) {
    double best = 1e30;
    for (int i = 0; i < n; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        result = f();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (s < best) best = s;
    }
    return best;
}

long Tokenize(sspkg::ByteSource& src) {
    sspkg::XmlReader r(src);
    r.MapNamespace("http://schemas.openxmlformats.org/spreadsheetml/2006/main", 1);
    long starts = 0;
    for (;;) {
        sspkg::XmlReader::Event e = r.Next();
        if (e == sspkg::XmlReader::START) ++starts;
        else if (e == sspkg::XmlReader::DONE) return starts;
        else if (e == sspkg::XmlReader::ERROR) {
            std::fprintf(stderr, "%s\n", r.Error().c_str());
            std::exit(1);
        }
    }
}

long Drain(sspkg::ByteSource& src) {
    long n = 0;
    std::string_view chunk;
    while (src.Next(chunk) && !chunk.empty()) n += static_cast<long>(chunk.size());
    if (!src.Error().empty()) {
        std::fprintf(stderr, "%s\n", src.Error().c_str());
        std::exit(1);
    }
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    long rows = argc > 1 ? std::atol(argv[1]) : 200000;
    std::string sheet = Sheet(rows);
    std::string packed = Deflate(sheet);
    std::string zip = Zip("xl/worksheets/sheet1.xml", sheet, packed);
    sspkg::ZipArchive archive;
    std::string why;
    if (!archive.Open(zip, why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    const sspkg::ZipEntry& entry = archive.Entries()[0];
    double mb = sheet.size() / 1e6;
    std::printf("sheet part: %ld rows, %ld cells, %.1f MB inflated, %.1f MB deflated\n", rows,
                rows * 5, mb, packed.size() / 1e6);

    long result = 0;
    std::vector<unsigned char> out(256 * 1024);
    double zlibInflate = Best(5, [&] {
        z_stream z{};
        inflateInit2(&z, -15);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
        z.avail_in = static_cast<uInt>(packed.size());
        long total = 0;
        int rc;
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            rc = inflate(&z, Z_NO_FLUSH);
            total += static_cast<long>(out.size() - z.avail_out);
        } while (rc == Z_OK);
        inflateEnd(&z);
        return total;
    }, result);
    std::printf("%-44s %8.0f MB/s  (%.3f s)\n", "zlib inflate alone (no CRC)", mb / zlibInflate, zlibInflate);
    double ours = Best(5, [&] { auto s = archive.OpenEntry(entry); return Drain(*s); }, result);
    std::printf("%-44s %8.0f MB/s  (%.3f s)\n", "zip entry source (inflate + CRC)", mb / ours, ours);
    double tok = Best(5, [&] { sspkg::MemorySource s(sheet, 256 * 1024); return Tokenize(s); }, result);
    std::printf("%-44s %8.0f MB/s  (%.3f s, %ld elements)\n", "tokenize alone (256 KiB chunks)", mb / tok, tok, result);
    double both = Best(5, [&] { auto s = archive.OpenEntry(entry); return Tokenize(*s); }, result);
    std::printf("%-44s %8.0f MB/s  (%.3f s)\n", "inflate + tokenize, one thread", mb / both, both);
    double pre = Best(5, [&] { auto s = sspkg::Prefetch(archive.OpenEntry(entry)); return Tokenize(*s); }, result);
    std::printf("%-44s %8.0f MB/s  (%.3f s)\n", "inflate + tokenize, inflating prefetched", mb / pre, pre);
    std::printf("inflate + tokenize (prefetched) takes %.2f times zlib's inflate alone\n", pre / zlibInflate);
    return 0;
}
