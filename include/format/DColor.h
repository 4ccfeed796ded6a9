// DColor: a colour that formatting records carry, either an RGB value 0x00RRGGBB or a position
// in the reader's palette, registered with the workbook's colour palette.
#ifndef SSMODEL_FORMAT_DCOLOR_H
#define SSMODEL_FORMAT_DCOLOR_H

#include <fstream>

#include "SSExport.h"

class DColorPalette;

// An RGB colour, an indexed colour (a reader palette position) or undefined. A colour that
// knows a palette holds one use of its value there, released when the value changes or the
// colour goes; the palette must outlive the colours registered with it. 0xFFFFFFFF means none.
class SSMODEL_API DColor {
public:
    // Red component of an RGB word: (rgb >> 16) & 0xFF.
    static unsigned long GetRedFromRGB(unsigned long rgb);
    // Green component of an RGB word: (rgb >> 8) & 0xFF.
    static unsigned long GetGreenFromRGB(unsigned long rgb);
    // Blue component of an RGB word: rgb & 0xFF.
    static unsigned long GetBlueFromRGB(unsigned long rgb);
    // The RGB word of three components, each cut to 8 bits.
    static unsigned long CreateRGB(unsigned long r, unsigned long g, unsigned long b);

    // An undefined colour that knows no palette.
    DColor();
    // The same value and palette as `other`, registered as one more use of the value.
    DColor(const DColor& other);
    // Releases this colour's value, then takes `other`'s value and palette and registers it.
    DColor& operator=(const DColor& other);
    // Releases the colour's value from the palette that holds its use.
    ~DColor();

    // Operations with a palette argument remember a non-NULL palette (GetIndex excepted).

    // The colour to write: with a known palette the writer colour it maps to, else the stored
    // RGB value as it is; 0xFFFFFFFF when undefined or unknown to the palette.
    unsigned long GetRGB(DColorPalette* palette = nullptr);
    // Red component of GetRGB.
    unsigned long GetRed(DColorPalette* palette = nullptr);
    // Green component of GetRGB.
    unsigned long GetGreen(DColorPalette* palette = nullptr);
    // Blue component of GetRGB.
    unsigned long GetBlue(DColorPalette* palette = nullptr);

    // Makes this an RGB colour (the value unchecked) and registers it with the known palette.
    // Returns the palette's AddColor status, SS_OK without a palette.
    long SetRGB(unsigned long rgb, DColorPalette* palette = nullptr);
    // SetRGB of CreateRGB(r, g, b). Returns SS_OK always.
    long SetRGB(unsigned long r, unsigned long g, unsigned long b, DColorPalette* palette = nullptr);
    // Replaces the red component of the stored RGB value (all ones for a colour without one),
    // the value unmasked, then as SetRGB.
    long SetRed(unsigned long value, DColorPalette* palette = nullptr);
    // Replaces the green component, as SetRed.
    long SetGreen(unsigned long value, DColorPalette* palette = nullptr);
    // Replaces the blue component, as SetRed.
    long SetBlue(unsigned long value, DColorPalette* palette = nullptr);
    // Makes this an indexed colour and registers the index with the known palette. Returns the
    // palette's AddColorByIndex status (SS_OK without a palette); refuses 0xFFFFFFFF with
    // SSR_VALUE_OUT_OF_RANGE and changes nothing.
    long SetIndex(unsigned long index, DColorPalette* palette = nullptr);

    // The writer palette index of this colour in `palette` (not remembered); -1 for a NULL
    // palette, an undefined colour, or a colour the writer palette does not hold.
    long GetIndex(DColorPalette* palette) const;

    // Takes the source's value and palette (SetRGB or SetIndex); an undefined source changes
    // nothing. SSR_NULL_ARG (no error bit) for NULL, else SS_OK.
    long Copy(const DColor* source);
    // Decided by the other colour's kind: with an RGB value, the RGB values are compared,
    // otherwise the reader indexes. Not symmetric; false for NULL.
    bool IsEqual(const DColor* other) const;

    // The stored RGB value (0xFFFFFFFF when none), unmapped.
    unsigned long GetStoredRGB() const;
    // The stored reader index (0xFFFFFFFF when none).
    unsigned long GetStoredIndex() const;
    // The remembered palette, or NULL.
    DColorPalette* GetPalette() const;

    // Continues the caller's line with "Color : 0x..  , Idx : n" (the GetRGB value and the
    // reader index or UNDEFINED) and ends it. Maps the colour when a palette is known.
    void DumpData(std::ofstream& out, long depth, char* indent);

private:
    // Releases the stored value from `palette` (when not NULL), then makes the colour
    // undefined. Returns SS_OK.
    long DeleteThisColor(DColorPalette* palette);
    // Releases the value from the palette that holds its use and makes the colour undefined.
    void Release();
    // Registers the stored value with the remembered palette; returns the palette's status.
    long Register();

    unsigned long m_rgb;
    unsigned long m_index;
    DColorPalette* m_palette;
    // The palette that holds one use of the current value, or NULL.
    DColorPalette* m_registeredWith;
};

#endif  // SSMODEL_FORMAT_DCOLOR_H
