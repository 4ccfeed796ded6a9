// Test support: binary workbooks assembled from their records, in a compound file of their own,
// so that tests can build the sound and the damaged cases no program writes on demand.
#ifndef SSMOD_TESTS_XLSBUILDER_H
#define SSMOD_TESTS_XLSBUILDER_H

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace xlstest {

// Little-endian field writers.
inline void Put16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}
inline void PutF64(std::string& s, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    Put32(s, static_cast<uint32_t>(bits));
    Put32(s, static_cast<uint32_t>(bits >> 32));
}
inline void Set32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline uint32_t Get32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
    return v;
}

// One record: type, length, body.
inline std::string Rec(uint16_t type, const std::string& body) {
    std::string r;
    Put16(r, type);
    Put16(r, static_cast<uint32_t>(body.size()));
    return r + body;
}

// A BIFF8 string with a 16-bit count: compressed (Latin-1 bytes) when every unit fits a byte.
inline std::string Str8(const std::u16string& s, bool count16 = true) {
    std::string b;
    if (count16) Put16(b, static_cast<uint32_t>(s.size()));
    else b.push_back(static_cast<char>(s.size()));
    bool wide = false;
    for (char16_t c : s) wide = wide || c > 0xFF;
    b.push_back(wide ? 1 : 0);
    for (char16_t c : s) {
        if (wide) Put16(b, c);
        else b.push_back(static_cast<char>(c));
    }
    return b;
}

// A compound file of 512-byte sectors holding the given root streams. Streams shorter than the
// short-stream limit are padded to it with zero bytes (records of type 0, which readers skip).
struct CompoundFileBuilder {
    std::vector<std::pair<std::u16string, std::string>> streams;
    // After Build: the file offsets of the allocation table, the directory and the table's
    // extension sectors, and the first sector of each stream.
    size_t fatOffset = 0, dirOffset = 0, difatOffset = 0;
    uint32_t difatStart = 0;  // the first extension sector, when there are any
    std::vector<uint32_t> starts;

    void Add(const std::u16string& name, std::string bytes) {
        if (bytes.size() < 4096) bytes.resize(4096, '\0');
        streams.emplace_back(name, std::move(bytes));
    }
    static size_t Offset(uint32_t sector) { return (static_cast<size_t>(sector) + 1) * 512; }
    // The FAT entry of `sector` in a built file.
    size_t FatEntry(uint32_t sector) const { return fatOffset + 4 * sector; }
    // The directory entry of stream i (the root is entry 0).
    size_t DirEntry(size_t i) const { return dirOffset + 128 * (i + 1); }

    std::string Build() {
        std::vector<uint32_t> fat;
        starts.clear();
        for (auto& s : streams) {
            uint32_t n = static_cast<uint32_t>((s.second.size() + 511) / 512);
            starts.push_back(static_cast<uint32_t>(fat.size()));
            for (uint32_t i = 0; i < n; ++i) fat.push_back(i + 1 < n ? static_cast<uint32_t>(fat.size()) + 1 : 0xFFFFFFFE);
        }
        uint32_t entries = static_cast<uint32_t>(streams.size()) + 1;
        uint32_t dirSectors = (entries * 128 + 511) / 512;
        uint32_t dirStart = static_cast<uint32_t>(fat.size());
        for (uint32_t i = 0; i < dirSectors; ++i) fat.push_back(i + 1 < dirSectors ? static_cast<uint32_t>(fat.size()) + 1 : 0xFFFFFFFE);
        // The allocation table, and extension sectors for the table sectors past the 109 the
        // header lists (127 each, then the next extension sector).
        uint32_t fatSectors = 1, difatSectors = 0;
        for (;;) {
            uint32_t total = static_cast<uint32_t>(fat.size()) + fatSectors + difatSectors;
            uint32_t needFat = (total + 127) / 128;
            uint32_t needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
            if (needFat == fatSectors && needDifat == difatSectors) break;
            fatSectors = needFat;
            difatSectors = needDifat;
        }
        uint32_t fatStart = static_cast<uint32_t>(fat.size());
        for (uint32_t i = 0; i < fatSectors; ++i) fat.push_back(0xFFFFFFFD);
        difatStart = static_cast<uint32_t>(fat.size());
        for (uint32_t i = 0; i < difatSectors; ++i) fat.push_back(0xFFFFFFFC);
        fat.resize(fatSectors * 128, 0xFFFFFFFF);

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
        Set32(h, 0x40, 0);
        Set32(h, 0x44, difatSectors > 0 ? difatStart : 0xFFFFFFFE);
        Set32(h, 0x48, difatSectors);
        for (uint32_t i = 0; i < 109; ++i) Set32(h, 0x4C + 4 * i, i < fatSectors ? fatStart + i : 0xFFFFFFFF);

        std::string out = h;
        for (auto& s : streams) {
            out += s.second;
            out.resize((out.size() + 511) / 512 * 512, '\0');
        }
        dirOffset = out.size();
        std::string dir(dirSectors * 512, '\0');
        auto entry = [&](size_t i, const std::u16string& name, int type, uint32_t right, uint32_t child, uint32_t start,
                         uint32_t size) {
            size_t at = i * 128;
            for (size_t k = 0; k < name.size() && k < 31; ++k) {
                dir[at + 2 * k] = static_cast<char>(name[k] & 0xFF);
                dir[at + 2 * k + 1] = static_cast<char>(name[k] >> 8);
            }
            dir[at + 64] = static_cast<char>((name.size() + 1) * 2);
            dir[at + 66] = static_cast<char>(type);
            dir[at + 67] = 1;
            Set32(dir, at + 68, 0xFFFFFFFF);
            Set32(dir, at + 72, right);
            Set32(dir, at + 76, child);
            Set32(dir, at + 116, start);
            Set32(dir, at + 120, size);
        };
        entry(0, u"Root Entry", 5, 0xFFFFFFFF, streams.empty() ? 0xFFFFFFFF : 1, 0xFFFFFFFE, 0);
        for (size_t i = 0; i < streams.size(); ++i) {
            uint32_t right = i + 1 < streams.size() ? static_cast<uint32_t>(i + 2) : 0xFFFFFFFF;
            entry(i + 1, streams[i].first, 2, right, 0xFFFFFFFF, starts[i], static_cast<uint32_t>(streams[i].second.size()));
        }
        for (uint32_t i = entries; i < dirSectors * 4; ++i) {
            Set32(dir, i * 128 + 68, 0xFFFFFFFF);
            Set32(dir, i * 128 + 72, 0xFFFFFFFF);
            Set32(dir, i * 128 + 76, 0xFFFFFFFF);
        }
        out += dir;
        fatOffset = out.size();
        for (uint32_t v : fat) Put32(out, v);
        difatOffset = out.size();
        uint32_t next = 109;
        for (uint32_t d = 0; d < difatSectors; ++d) {
            for (uint32_t i = 0; i < 127; ++i, ++next) Put32(out, next < fatSectors ? fatStart + next : 0xFFFFFFFF);
            Put32(out, d + 1 < difatSectors ? difatStart + d + 1 : 0xFFFFFFFE);
        }
        return out;
    }
};

// A workbook stream assembled from records: the globals with one BOUNDSHEET per sheet, then
// each sheet's substream, the sheet offsets filled in.
struct WorkbookBuilder {
    bool biff8 = true;
    std::string globals;                 // records between the globals' BOF and the sheets
    std::vector<std::pair<std::u16string, std::string>> sheets;  // name and records between BOF and EOF

    static std::string Bof(bool biff8, uint16_t kind) {
        std::string b;
        Put16(b, biff8 ? 0x0600 : 0x0500);
        Put16(b, kind);
        Put16(b, 0x0DBB);
        Put16(b, 0x07CC);
        if (biff8) {
            Put32(b, 0);
            Put32(b, 0x0006);
        }
        return Rec(0x0809, b);
    }
    // The fonts and cell formats every workbook needs: one font, XF 0 a style, XF 1 a cell.
    static std::string BasicStyles(bool biff8) {
        std::string font;
        Put16(font, 200);
        Put16(font, 0);
        Put16(font, 0x7FFF);
        Put16(font, 400);
        Put16(font, 0);
        font.push_back(0);
        font.push_back(0);
        font.push_back(0);
        font.push_back(0);
        if (biff8) font += Str8(u"Arial", false);
        else font += std::string("\x05" "Arial");
        std::string out;
        for (int i = 0; i < 2; ++i) {
            std::string xf;
            Put16(xf, 0);
            Put16(xf, 0);
            Put16(xf, i == 0 ? 0xFFF5 : 0x0001);
            xf.push_back(0x20);
            if (biff8) {
                xf.push_back(0);
                xf.push_back(0);
                xf.push_back(0);
                Put32(xf, 0);
                Put32(xf, 0);
                Put16(xf, 0x20C0);
            } else {
                xf.push_back(0);
                Put32(xf, 0x000020C0);
                Put32(xf, 0);
            }
            out += Rec(0x00E0, xf);
        }
        return Rec(0x0031, font) + out;
    }

    std::string Stream() const {
        std::string head = Bof(biff8, 0x0005) + globals;
        std::vector<size_t> offsetAt;
        for (const auto& s : sheets) {
            std::string b;
            Put32(b, 0);
            b.push_back(0);
            b.push_back(0);
            if (biff8) {
                b += Str8(s.first, false);
            } else {
                b.push_back(static_cast<char>(s.first.size()));
                for (char16_t c : s.first) b.push_back(static_cast<char>(c));
            }
            offsetAt.push_back(head.size() + 4);
            head += Rec(0x0085, b);
        }
        head += Rec(0x000A, "");
        for (size_t i = 0; i < sheets.size(); ++i) {
            Set32(head, offsetAt[i], static_cast<uint32_t>(head.size()));
            head += Bof(biff8, 0x0010) + sheets[i].second + Rec(0x000A, "");
        }
        return head;
    }
    // The whole file: the stream as Workbook (BIFF8) or Book (BIFF5/7) in a compound file.
    std::string File() const {
        CompoundFileBuilder cf;
        cf.Add(biff8 ? u"Workbook" : u"Book", Stream());
        return cf.Build();
    }
};

// Cell record bodies.
inline std::string CellHead(uint16_t row, uint16_t col, uint16_t xf) {
    std::string b;
    Put16(b, row);
    Put16(b, col);
    Put16(b, xf);
    return b;
}
inline std::string Number(uint16_t row, uint16_t col, double v, uint16_t xf = 1) {
    std::string b = CellHead(row, col, xf);
    PutF64(b, v);
    return Rec(0x0203, b);
}
// A FORMULA record with a numeric cached result.
inline std::string Formula(uint16_t row, uint16_t col, double cached, const std::string& tokens, uint16_t flags = 0) {
    std::string b = CellHead(row, col, 1);
    PutF64(b, cached);
    Put16(b, flags);
    Put32(b, 0);
    Put16(b, static_cast<uint32_t>(tokens.size()));
    return Rec(0x0006, b + tokens);
}

}  // namespace xlstest

#endif  // SSMOD_TESTS_XLSBUILDER_H
