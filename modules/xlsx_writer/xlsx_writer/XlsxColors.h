// The xlsx writer's palette: declares a writer palette that holds every reader colour, so
// that colours resolve through the workbook's palette without being changed.
#ifndef SSMODULES_XLSX_WRITER_XLSXCOLORS_H
#define SSMODULES_XLSX_WRITER_XLSXCOLORS_H

#include <cstdint>
#include <set>
#include <vector>

class DColor;
class DColorPalette;

namespace ssxlsx {

// xlsx stores any RGB value. The writer palette is declared once, large enough for every
// reader colour and with spare places that colours registered later are put into.
class XlsxColors {
public:
    // The value for "no colour".
    static const uint32_t kNone = 0xFFFFFFFFu;

    // Resolves through the workbook's `palette` (not owned; null: colours keep their own RGB).
    explicit XlsxColors(DColorPalette* palette) : palette_(palette) {}

    // Declares the writer palette (SetWriterPaletteSize) once; later calls do nothing.
    // Returns SS_OK, or the palette's refusal status.
    long Declare();
    // The colour value to hand the xlsx library for `color` (0x00RRGGBB, black as the
    // library's own black value), or kNone for a null or undefined colour.
    uint32_t Resolve(DColor* color);

private:
    DColorPalette* palette_;
    bool declared_ = false;
    std::set<unsigned long> present_;
    std::vector<unsigned long> spare_;
};

}  // namespace ssxlsx

#endif
