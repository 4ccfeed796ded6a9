// Writes the conversion benchmark's binary workbook: BIFF8 in a compound file, several sheets
// of 65,536 rows with a text column (shared strings), whole numbers (RK), decimals (NUMBER) and
// a formula with its cached result:   make_bench_xls OUT.xls [sheets=4] [rows=65536]
// Every sheet has four columns, so the default is 1,048,576 cells.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Put16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}
void PutF64(std::string& s, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    Put32(s, static_cast<uint32_t>(bits));
    Put32(s, static_cast<uint32_t>(bits >> 32));
}
void Set32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Rec(std::string& out, uint16_t type, const std::string& body) {
    Put16(out, type);
    Put16(out, static_cast<uint32_t>(body.size()));
    out += body;
}
std::string Bof(uint16_t kind) {
    std::string b;
    Put16(b, 0x0600);
    Put16(b, kind);
    Put16(b, 0x0DBB);
    Put16(b, 0x07CC);
    Put32(b, 0);
    Put32(b, 0x0006);
    return b;
}
std::string Text(const std::string& ascii, bool count16) {
    std::string b;
    if (count16) Put16(b, static_cast<uint32_t>(ascii.size()));
    else b.push_back(static_cast<char>(ascii.size()));
    b.push_back(0);
    b += ascii;
    return b;
}

// The workbook stream.
std::string Workbook(int sheets, int rows) {
    std::string g;
    Rec(g, 0x0809, Bof(0x0005));
    std::string cp;
    Put16(cp, 1200);
    Rec(g, 0x0042, cp);
    std::string w1;
    for (int v : {0, 0, 0x4000, 0x2000, 0x38}) Put16(w1, static_cast<uint32_t>(v));
    Put16(w1, 0);
    Put16(w1, 0);
    Put16(w1, 1);
    Put16(w1, 600);
    Rec(g, 0x003D, w1);
    for (int i = 0; i < 5; ++i) {
        std::string f;
        Put16(f, 200);
        Put16(f, 0);
        Put16(f, 0x7FFF);
        Put16(f, 400);
        Put16(f, 0);
        f += std::string(4, '\0');
        f += Text("Arial", false);
        Rec(g, 0x0031, f);
    }
    for (int i = 0; i < 16; ++i) {
        std::string xf;
        Put16(xf, 0);
        Put16(xf, 0);
        Put16(xf, i < 15 ? 0xFFF5 : 0x0001);
        xf.push_back(0x20);
        xf.push_back(0);
        xf.push_back(0);
        xf.push_back(i < 15 ? static_cast<char>(0xF4) : 0);
        Put32(xf, 0);
        Put32(xf, 0);
        Put16(xf, 0x20C0);
        Rec(g, 0x00E0, xf);
    }
    std::string style;
    Put16(style, 0x8000);
    style.push_back(0);
    style.push_back(static_cast<char>(0xFF));
    Rec(g, 0x0293, style);
    std::vector<size_t> offsetAt;
    for (int s = 0; s < sheets; ++s) {
        std::string b;
        Put32(b, 0);
        b.push_back(0);
        b.push_back(0);
        b += Text("Sheet" + std::to_string(s + 1), false);
        offsetAt.push_back(g.size() + 4);
        Rec(g, 0x0085, b);
    }
    // 500 shared strings: one record holds them.
    const int strings = 500;
    std::string sst;
    Put32(sst, static_cast<uint32_t>(sheets) * static_cast<uint32_t>(rows));
    Put32(sst, strings);
    char name[32];
    for (int i = 0; i < strings; ++i) {
        std::snprintf(name, sizeof name, "Item %03d", i);
        sst += Text(name, true);
    }
    Rec(g, 0x00FC, sst);
    Rec(g, 0x000A, "");

    std::string out = g;
    std::string body;
    for (int s = 0; s < sheets; ++s) {
        Set32(out, offsetAt[static_cast<size_t>(s)], static_cast<uint32_t>(out.size()));
        Rec(out, 0x0809, Bof(0x0010));
        std::string dim;
        Put32(dim, 0);
        Put32(dim, static_cast<uint32_t>(rows));
        Put16(dim, 0);
        Put16(dim, 4);
        Put16(dim, 0);
        Rec(out, 0x0200, dim);
        for (int r = 0; r < rows; ++r) {
            body.clear();
            Put16(body, static_cast<uint32_t>(r));
            Put16(body, 0);
            Put16(body, 15);
            Put32(body, static_cast<uint32_t>((r * 7 + s) % strings));
            Rec(out, 0x00FD, body);
            body.clear();
            Put16(body, static_cast<uint32_t>(r));
            Put16(body, 1);
            Put16(body, 15);
            Put32(body, (static_cast<uint32_t>(r) << 2) | 0x02);  // a whole number as RK
            Rec(out, 0x027E, body);
            double decimal = r * 0.25 + s + 0.1;
            body.clear();
            Put16(body, static_cast<uint32_t>(r));
            Put16(body, 2);
            Put16(body, 15);
            PutF64(body, decimal);
            Rec(out, 0x0203, body);
            // D = B * C with its cached result.
            body.clear();
            Put16(body, static_cast<uint32_t>(r));
            Put16(body, 3);
            Put16(body, 15);
            PutF64(body, r * decimal);
            Put16(body, 0);
            Put32(body, 0);
            std::string tokens = {0x44, 0, 0, 1, static_cast<char>(0xC0), 0x44, 0, 0, 2, static_cast<char>(0xC0), 0x05};
            tokens[1] = static_cast<char>(r & 0xFF);
            tokens[2] = static_cast<char>((r >> 8) & 0xFF);
            tokens[6] = tokens[1];
            tokens[7] = tokens[2];
            // Relative columns B and C: their marks in the column field, the row absolute.
            tokens[3] = 1;
            tokens[4] = static_cast<char>(0x40);
            tokens[8] = 2;
            tokens[9] = static_cast<char>(0x40);
            Put16(body, static_cast<uint32_t>(tokens.size()));
            body += tokens;
            Rec(out, 0x0006, body);
        }
        std::string w2;
        Put16(w2, s == 0 ? 0x06B6 : 0x00B6);
        Put16(w2, 0);
        Put16(w2, 0);
        Put32(w2, 0x40);
        Put16(w2, 0);
        Put16(w2, 0);
        Put32(w2, 0);
        Rec(out, 0x023E, w2);
        Rec(out, 0x000A, "");
    }
    return out;
}

// A compound file of 512-byte sectors holding one stream, with allocation-table extension
// sectors when the table outgrows the header.
std::string Container(const std::u16string& name, std::string stream) {
    if (stream.size() < 4096) stream.resize(4096, '\0');
    const uint32_t dataSectors = static_cast<uint32_t>((stream.size() + 511) / 512);
    const uint32_t dirSectors = 1;
    uint32_t fatSectors = 1, difatSectors = 0;
    for (;;) {
        uint32_t total = dataSectors + dirSectors + fatSectors + difatSectors;
        uint32_t needFat = (total + 127) / 128;
        uint32_t needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fatSectors && needDifat == difatSectors) break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const uint32_t dirStart = dataSectors;
    const uint32_t fatStart = dirStart + dirSectors;
    const uint32_t difatStart = fatStart + fatSectors;
    std::vector<uint32_t> fat(static_cast<size_t>(fatSectors) * 128, 0xFFFFFFFF);
    for (uint32_t i = 0; i < dataSectors; ++i) fat[i] = i + 1 < dataSectors ? i + 1 : 0xFFFFFFFE;
    fat[dirStart] = 0xFFFFFFFE;
    for (uint32_t i = 0; i < fatSectors; ++i) fat[fatStart + i] = 0xFFFFFFFD;
    for (uint32_t i = 0; i < difatSectors; ++i) fat[difatStart + i] = 0xFFFFFFFC;

    std::string h(512, '\0');
    const unsigned char sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(&h[0], sig, 8);
    h[0x18] = 0x3E;
    h[0x1A] = 0x03;
    h[0x1C] = static_cast<char>(0xFE);
    h[0x1D] = static_cast<char>(0xFF);
    h[0x1E] = 0x09;
    h[0x20] = 0x06;
    Set32(h, 0x2C, fatSectors);
    Set32(h, 0x30, dirStart);
    Set32(h, 0x38, 4096);
    Set32(h, 0x3C, 0xFFFFFFFE);
    Set32(h, 0x44, difatSectors > 0 ? difatStart : 0xFFFFFFFE);
    Set32(h, 0x48, difatSectors);
    for (uint32_t i = 0; i < 109; ++i) Set32(h, 0x4C + 4 * i, i < fatSectors ? fatStart + i : 0xFFFFFFFF);

    std::string out = h + stream;
    out.resize(512 + static_cast<size_t>(dataSectors) * 512, '\0');
    std::string dir(512, '\0');
    auto entry = [&](size_t i, const std::u16string& n, int type, uint32_t child, uint32_t start, uint32_t size) {
        size_t at = i * 128;
        for (size_t k = 0; k < n.size(); ++k) {
            dir[at + 2 * k] = static_cast<char>(n[k] & 0xFF);
            dir[at + 2 * k + 1] = static_cast<char>(n[k] >> 8);
        }
        dir[at + 64] = static_cast<char>((n.size() + 1) * 2);
        dir[at + 66] = static_cast<char>(type);
        dir[at + 67] = 1;
        Set32(dir, at + 68, 0xFFFFFFFF);
        Set32(dir, at + 72, 0xFFFFFFFF);
        Set32(dir, at + 76, child);
        Set32(dir, at + 116, start);
        Set32(dir, at + 120, size);
    };
    for (size_t i = 0; i < 4; ++i) {
        Set32(dir, i * 128 + 68, 0xFFFFFFFF);
        Set32(dir, i * 128 + 72, 0xFFFFFFFF);
        Set32(dir, i * 128 + 76, 0xFFFFFFFF);
    }
    entry(0, u"Root Entry", 5, 1, 0xFFFFFFFE, 0);
    entry(1, name, 2, 0xFFFFFFFF, 0, static_cast<uint32_t>(stream.size()));
    out += dir;
    for (uint32_t v : fat) Put32(out, v);
    // Extension sectors: 127 table-sector numbers each, then the next extension sector.
    uint32_t next = 109;
    for (uint32_t d = 0; d < difatSectors; ++d) {
        for (uint32_t i = 0; i < 127; ++i, ++next) Put32(out, next < fatSectors ? fatStart + next : 0xFFFFFFFF);
        Put32(out, d + 1 < difatSectors ? difatStart + d + 1 : 0xFFFFFFFE);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_bench_xls OUT.xls [sheets=4] [rows=65536]\n");
        return 2;
    }
    int sheets = argc > 2 ? std::atoi(argv[2]) : 4;
    int rows = argc > 3 ? std::atoi(argv[3]) : 65536;
    if (sheets < 1 || sheets > 255 || rows < 1 || rows > 65536) {
        std::fprintf(stderr, "make_bench_xls: 1-255 sheets of 1-65536 rows\n");
        return 2;
    }
    std::string file = Container(u"Workbook", Workbook(sheets, rows));
    FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr || std::fwrite(file.data(), 1, file.size(), f) != file.size() || std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("%s: %d sheets of %d rows, %ld cells, %zu bytes\n", argv[1], sheets, rows,
                static_cast<long>(sheets) * rows * 4, file.size());
    return 0;
}
