// Colours carried by formatting records, registered with the workbook's palette.
#include "format/DColor.h"

#include <string>

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"
#include "format/ColorText.h"
#include "format/DColorPalette.h"
#include "format/FormatValues.h"

using ssmodel_detail::ToPattern32;

namespace {
// Marks an undefined RGB value or index. Zero could not serve, as it is both black and a usable
// index.
const unsigned long kNone = 0xFFFFFFFFUL;
}  // namespace

namespace ssmodel_detail {

void WriteColorValue(std::ostream& out, unsigned long rgb) {
    out << "Color : ";
    const unsigned long value = ToPattern32(rgb);
    // Zero needs its own branch: the digit loop would produce nothing, and padding a bare "0x"
    // would give "00000x".
    if (value == 0) {
        out << "0x000000";
    } else {
        static const char kDigits[] = "0123456789abcdef";
        std::string digits;
        // The lowest four bits come out first, so each digit goes in front of the earlier ones.
        // 0xABC gives "abc", then "0xabc", and the padding to six characters makes it "00xabc".
        for (unsigned long rest = value; rest != 0; rest >>= 4) digits.insert(digits.begin(), kDigits[rest & 0xF]);
        std::string text = "0x" + digits;
        if (text.size() < 6) text.insert(0, 6 - text.size(), '0');
        out << text;
    }
    out.fill(' ');
    out.width(0);
    out.setf(std::ios::dec, std::ios::basefield);
    out.unsetf(std::ios::adjustfield);
}

}  // namespace ssmodel_detail

unsigned long DColor::GetRedFromRGB(unsigned long rgb) { return (rgb >> 16) & 0xFF; }
unsigned long DColor::GetGreenFromRGB(unsigned long rgb) { return (rgb >> 8) & 0xFF; }
unsigned long DColor::GetBlueFromRGB(unsigned long rgb) { return rgb & 0xFF; }

// Packs red into bits 16 to 23, green into 8 to 15 and blue into 0 to 7. Each part is cut to its
// low byte, so a red of 0x1FF counts as 0xFF.
unsigned long DColor::CreateRGB(unsigned long r, unsigned long g, unsigned long b) {
    return ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

DColor::DColor() : m_rgb(kNone), m_index(kNone), m_palette(nullptr), m_registeredWith(nullptr) {}

// The registration is not copied, because the source's use belongs to the source. Register counts
// a separate use for this object, which its destructor gives back.
DColor::DColor(const DColor& other)
    : m_rgb(other.m_rgb), m_index(other.m_index), m_palette(other.m_palette), m_registeredWith(nullptr) {
    Register();
}

DColor& DColor::operator=(const DColor& other) {
    if (this != &other) {
        // Must come before the values are overwritten, since the palette is told to delete the
        // value still stored here.
        Release();
        m_rgb = other.m_rgb;
        m_index = other.m_index;
        m_palette = other.m_palette;
        Register();
    }
    return *this;
}

DColor::~DColor() { Release(); }

// A palette passed in is remembered for later calls, but the registration stays with the palette
// that counted the value. Without any palette the stored RGB is returned, which is kNone for an
// indexed colour.
unsigned long DColor::GetRGB(DColorPalette* palette) {
    if (palette != nullptr) m_palette = palette;
    if (m_palette == nullptr) return m_rgb;
    if (m_rgb != kNone) return ToPattern32(static_cast<unsigned long>(m_palette->GetColor(static_cast<long>(m_rgb))));
    if (m_index != kNone) return ToPattern32(static_cast<unsigned long>(m_palette->GetColorByIndex(m_index)));
    return kNone;
}

unsigned long DColor::GetRed(DColorPalette* palette) { return GetRedFromRGB(GetRGB(palette)); }
unsigned long DColor::GetGreen(DColorPalette* palette) { return GetGreenFromRGB(GetRGB(palette)); }
unsigned long DColor::GetBlue(DColorPalette* palette) { return GetBlueFromRGB(GetRGB(palette)); }

// Setting an RGB value clears the index, and SetIndex does the reverse, so at most one of them is
// defined. Passing 0xFFFFFFFF leaves the colour undefined and registers nothing.
long DColor::SetRGB(unsigned long rgb, DColorPalette* palette) {
    if (palette != nullptr) m_palette = palette;
    Release();
    m_rgb = ToPattern32(rgb);
    m_index = kNone;
    return Register();
}

long DColor::SetRGB(unsigned long r, unsigned long g, unsigned long b, DColorPalette* palette) {
    SetRGB(CreateRGB(r, g, b), palette);
    return SS_OK;
}

// Keeps green and blue and replaces the rest: 0x123456 with red 0xAB becomes 0xAB3456. The value
// is not masked, so callers must keep it within 0 to 255; the same holds for SetGreen and SetBlue.
long DColor::SetRed(unsigned long value, DColorPalette* palette) {
    return SetRGB((m_rgb & 0x0000FFFFUL) | (value << 16), palette);
}

long DColor::SetGreen(unsigned long value, DColorPalette* palette) {
    return SetRGB((m_rgb & 0x00FF00FFUL) | (value << 8), palette);
}

long DColor::SetBlue(unsigned long value, DColorPalette* palette) {
    return SetRGB((m_rgb & 0x00FFFF00UL) | value, palette);
}

long DColor::SetIndex(unsigned long index, DColorPalette* palette) {
    const unsigned long value = ToPattern32(index);
    // Refused before anything changes, so the old colour and its registration survive.
    if (value == kNone) return SSR_VALUE_OUT_OF_RANGE;
    if (palette != nullptr) m_palette = palette;
    Release();
    m_index = value;
    m_rgb = kNone;
    return Register();
}

// Looks only at the palette passed in, not at the remembered one. -1 stands for no palette or an
// undefined colour.
long DColor::GetIndex(DColorPalette* palette) const {
    if (palette == nullptr) return -1;
    if (m_rgb != kNone) return palette->GetIndexInWriterPalette(static_cast<long>(m_rgb));
    if (m_index != kNone) return palette->GetIndexInWriterPaletteByReaderIndex(m_index);
    return -1;
}

// Takes over the stored value, not the palette's translation of it, and counts the use with the
// source's palette. If the source has none, this colour keeps its own palette. Registration
// failures are not reported.
long DColor::Copy(const DColor* source) {
    if (source == nullptr) return SSR_NULL_ARG;
    if (source == this) return SS_OK;
    if (source->m_rgb != kNone) {
        SetRGB(source->m_rgb, source->m_palette);
    } else {
        // An undefined source is refused by SetIndex and leaves this colour as it is.
        SetIndex(source->m_index, source->m_palette);
    }
    return SS_OK;
}

// Works on stored values and asks no palette, so an RGB colour and an indexed one differ even
// where a palette would show both alike.
bool DColor::IsEqual(const DColor* other) const {
    if (other == nullptr) return false;
    if (other->m_rgb != kNone) return m_rgb == other->m_rgb;
    return m_index == other->m_index;
}

unsigned long DColor::GetStoredRGB() const { return m_rgb; }
unsigned long DColor::GetStoredIndex() const { return m_index; }
DColorPalette* DColor::GetPalette() const { return m_palette; }

// Prints the colour as the remembered palette resolves it, next to the stored index. Index 5
// without a palette gives "Color : 0xffffffff  , Idx : 5"; an RGB colour prints UNDEFINED as its
// index.
void DColor::DumpData(std::ofstream& out, long /*depth*/, char* /*indent*/) {
    ssmodel_detail::WriteColorValue(out, GetRGB(m_palette));
    out << "  , Idx : ";
    if (m_index == kNone) {
        out << "UNDEFINED";
    } else {
        out << m_index;
    }
    ssmodel_detail::EndLine(out);
}

// The stored values are cleared even when the palette is null, so callers that want to keep a
// value must save it first.
long DColor::DeleteThisColor(DColorPalette* palette) {
    if (palette != nullptr) {
        if (m_rgb != kNone) palette->DeleteColor(static_cast<long>(m_rgb));
        if (m_index != kNone) palette->DeleteColorByIndex(m_index);
    }
    m_rgb = kNone;
    m_index = kNone;
    return SS_OK;
}

void DColor::Release() {
    // Only the palette that counted the value gives the use back.
    DeleteThisColor(m_registeredWith);
    // With the pointer cleared, a second Release deletes nothing from the palette, so one
    // registration is given back once.
    m_registeredWith = nullptr;
}

// Expects that Release has already run, because the old registration pointer is overwritten
// without giving its use back.
long DColor::Register() {
    m_registeredWith = nullptr;
    if (m_palette == nullptr) return SS_OK;
    long status = SS_OK;
    if (m_rgb != kNone) {
        status = m_palette->AddColor(static_cast<long>(m_rgb));
        m_registeredWith = m_palette;
    } else if (m_index != kNone) {
        status = m_palette->AddColorByIndex(m_index);
        // An index the palette rejects as out of range was not counted, so no palette is recorded
        // and Release will not give back a use that never existed.
        if (status != SSR_VALUE_OUT_OF_RANGE) m_registeredWith = m_palette;
    }
    return status;
}
