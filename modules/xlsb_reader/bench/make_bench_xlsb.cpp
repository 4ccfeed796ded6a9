// Writes the benchmark workbook as a binary workbook: the same sheet as make_bench_xlsx (ROWS x
// 10 cells: decimals, shared strings, a date column, a formula column with cached results,
// whole numbers) and the same style tables, as BIFF12 records in a deflated package.
//   make_bench_xlsb OUTPUT.xlsb [ROWS]   (default 100000 rows: one million cells)
#include "package/ZipWriter.h"
#include "xlsb_reader/bench/XlsbBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace xlsbbuild;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_bench_xlsb OUTPUT.xlsb [ROWS]\n");
        return 1;
    }
    const long rows = argc > 2 ? std::atol(argv[2]) : 100000;
    const int kStrings = 5000, kFonts = 12, kFills = 10, kBorders = 5, kXfs = 300;
    Package p;
    p.sheetNames = {"Bench"};
    for (int i = 0; i < kStrings; ++i) {
        Body b;
        b.U8(0);
        std::string t = "Item " + std::to_string(i) + " r";
        std::u16string text(t.begin(), t.end());
        text += u"\u00E9sum\u00E9";
        b.U32(static_cast<uint32_t>(text.size()));
        for (char16_t ch : text) b.U16(ch);
        p.strings += Record(SSTITEM, b);
    }
    p.strings = Record(BEGINSST, Body().U32(kStrings).U32(kStrings)) + p.strings + Record(ENDSST);

    std::string& st = p.styles;
    st += Record(FMT, Body().U16(164).Str("yyyy\\-mm\\-dd")) + Record(FMT, Body().U16(165).Str("#,##0.000"));
    for (int i = 0; i < kFonts; ++i) {
        const uint32_t rgb = i % 4 == 0 ? 0x000000 : i % 4 == 1 ? 0xFF0000 : i % 4 == 2 ? 0x0000FF : 0x008000;
        Body b;
        b.U16(static_cast<uint32_t>((9 + i % 6) * 20)).U16(i % 3 == 1 ? 0x02 : 0).U16(i % 2 ? 700 : 400).U16(0).U8(0)
            .U8(2).U8(0).U8(0).Color(2, 0, rgb).U8(0).Str(i % 2 ? "Arial" : "Calibri");
        st += Record(FONT, b);
    }
    for (int i = 0; i < kFills; ++i) {
        Body b;
        uint32_t rgb = (static_cast<uint32_t>(255 - i * 20) << 16) | (static_cast<uint32_t>(200 + i * 5) << 8) | (100 + i * 15);
        b.U32(i == 0 ? 0 : i == 1 ? 17 : 1).Color(2, 0, rgb).Color(1, 64).U32(0);
        for (int k = 0; k < 5; ++k) b.F64(0);
        b.U32(0);
        st += Record(FILL, b);
    }
    for (int i = 0; i <= kBorders; ++i) {
        Body b;
        b.U8(0);
        const uint8_t lines[] = {1, 2, 3, 6, 5};
        for (int side = 0; side < 5; ++side) {
            uint8_t dg = i > 0 && side == 1 ? lines[i - 1] : 0;
            b.U8(dg).U8(0).Color(2, 0, 0);
        }
        st += Record(BORDER, b);
    }
    st += Record(BEGINCELLSTYLEXFS, Body().U32(1)) +
          Record(XF, Body().U16(0xFFFF).U16(0).U16(0).U16(0).U16(0).U8(0).U8(0).U16(0x1010).U16(0)) +
          Record(ENDCELLSTYLEXFS) + Record(BEGINCELLXFS, Body().U32(kXfs));
    const int numFmts[] = {0, 2, 4, 10, 164, 165, 14, 3};
    for (int i = 0; i < kXfs; ++i) {
        int nf = i == 1 ? 164 : numFmts[i % 8];
        uint32_t align = static_cast<uint32_t>((i / 11) % 4) | (2u << 3) | 0x1000;
        st += Record(XF, Body().U16(0).U16(static_cast<uint32_t>(nf)).U16(static_cast<uint32_t>(i % kFonts))
                             .U16(static_cast<uint32_t>((i / 3) % kFills)).U16(static_cast<uint32_t>((i / 7) % (kBorders + 1)))
                             .U8(0).U8(0).U16(align).U16(0));
    }
    st += Record(ENDCELLXFS) + Record(STYLE, Body().U32(0).U16(1).U8(0).U8(0).Str("Normal"));

    std::string sheet;
    sheet.reserve(static_cast<size_t>(rows) * 160);
    sheet = Record(BEGINSHEET) + Record(BEGINSHEETDATA);
    for (long r = 0; r < rows; ++r) {
        const long rr = r + 1;
        sheet += Row(static_cast<uint32_t>(r));
        double a = static_cast<double>(rr) * 1.25;
        long s = (rr * 7919) % kStrings;
        long date = 40000 + rr % 3000;
        uint32_t style = static_cast<uint32_t>((rr * 13) % kXfs);
        sheet += Record(CELLREAL, Body().Cell(0, style).F64(a));
        sheet += Record(CELLISST, Body().Cell(1, 0).U32(static_cast<uint32_t>(s)));
        sheet += Record(CELLRK, Body().Cell(2, 1).U32(static_cast<uint32_t>(date) << 2 | 2));
        Body tokens;
        tokens.U8(0x44).U32(static_cast<uint32_t>(r)).U16(0xC000).U8(0x1E).U16(2).U8(0x05)
            .U8(0x44).U32(static_cast<uint32_t>(r)).U16(0xC002).U8(0x03);
        sheet += Record(FMLANUM, Body().Cell(3, 0).F64(a * 2 + static_cast<double>(date)).U16(0).Formula(tokens.s));
        for (uint32_t c = 4; c < 10; ++c) {
            uint32_t v = static_cast<uint32_t>((rr * (c + 3)) % 100003);
            sheet += Record(CELLRK, Body().Cell(c, static_cast<uint32_t>((rr + c * 37) % kXfs)).U32(v << 2 | 2));
        }
    }
    sheet += Record(ENDSHEETDATA) + Record(ENDSHEET);
    p.sheets = {sheet};

    sspkg::ZipWriter zip;
    bool ok = zip.Open(argv[1]);
    for (const auto& [name, data] : p.Parts()) {
        ok = ok && zip.Begin(name) && zip.Write(data.data(), data.size()) && zip.End();
    }
    ok = ok && zip.Finish();
    if (!ok) {
        std::fprintf(stderr, "make_bench_xlsb: cannot write %s: %s\n", argv[1], zip.Error().c_str());
        return 1;
    }
    return 0;
}
