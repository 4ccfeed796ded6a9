// Colours of an xlsx workbook: given as RGB, as an index into the file's palette (its own
// indexedColors or the standard one), or as a theme colour with a tint; resolved to RGB.
#ifndef SSMOD_XLSX_READER_COLORS_H
#define SSMOD_XLSX_READER_COLORS_H

#include "package/Source.h"
#include "package/Xml.h"

#include <string>
#include <vector>

namespace ssmod {
namespace xlsx {

constexpr unsigned long kNoColor = 0xFFFFFFFFul;

// A colour as a file writes it, before the palette and theme are known.
struct ColorDesc {
    enum Kind { NONE, RGB, INDEXED, THEME, AUTO };
    Kind kind = NONE;
    unsigned long value = 0;  // RGB 0xRRGGBB, palette index or theme index
    double tint = 0;          // -1..1: darker or lighter
};

// The colour a CT_Color element's attributes (rgb, indexed, theme, tint, auto) describe.
ColorDesc ReadColorDesc(const sspkg::XmlReader& xml);

// The theme's colour scheme (dk1, lt1, dk2, lt2, accent1..6, hlink, folHlink), with the
// default Office scheme until a theme part is read.
class Theme {
public:
    Theme();
    // Reads a theme part; false with the reason in `why` when it is not well formed (the
    // default scheme stays).
    bool Read(sspkg::ByteSource& part, std::string& why);
    // The RGB of a SpreadsheetML theme index (0 lt1, 1 dk1, 2 lt2, 3 dk2, 4.. accents), or kNoColor.
    unsigned long Color(unsigned long index) const;

private:
    unsigned long scheme_[12];  // in the scheme's own order: dk1, lt1, dk2, lt2, accent1..6, hlink, folHlink
};

// Resolves colour descriptions through the file's palette and theme.
class ColorResolver {
public:
    ColorResolver();
    Theme& GetTheme() { return theme_; }
    // Replaces palette entries from the styles part's indexedColors (in order).
    void SetIndexed(const std::vector<unsigned long>& colors);
    // The RGB (0xRRGGBB) of a colour, or kNoColor for none, automatic, or an unknown index.
    unsigned long Resolve(const ColorDesc& desc) const;

private:
    Theme theme_;
    std::vector<unsigned long> indexed_;
};

// A colour with a tint applied on its luminance (negative darkens, positive lightens).
unsigned long ApplyTint(unsigned long rgb, double tint);

}  // namespace xlsx
}  // namespace ssmod

#endif  // SSMOD_XLSX_READER_COLORS_H
