// Cell formats described in plain terms (font, fill, four border sides, alignment, wrap, lock,
// number-format code) turned into the records of a workbook's style manager, for readers whose
// formats describe each style whole (SpreadsheetML 2003, Gnumeric) rather than as tables.
#ifndef SSMOD_READER_COMMON_STYLEBUILDER_H
#define SSMOD_READER_COMMON_STYLEBUILDER_H

#include <string>
#include <string_view>

class DWorkbook;

namespace ssmod {

constexpr unsigned long kNoColor = 0xFFFFFFFFUL;

// A font as a file describes it; unset parts keep the library's defaults.
struct FontDesc {
    std::string name;              // UTF-8; empty: no font named
    double points = -1;            // size in points; not given when not positive
    bool bold = false, italic = false, strike = false;
    bool superscript = false, subscript = false;
    long underline = 0;            // a DTextAttr underline kind
    unsigned long color = kNoColor;  // 0xRRGGBB
};

// One border side: kind -1 when the file does not give the side.
struct SideDesc {
    long kind = -1;                // a DBorderLine kind
    unsigned long color = kNoColor;
};

struct StyleDesc {
    FontDesc font;
    SideDesc left, right, top, bottom;
    unsigned long fill = kNoColor;  // background colour of a filled cell
    long hAlign = 4;                // DCellAttr::GENERAL
    long vAlign = 9;                // DCellAttr::BOTTOM
    bool wrap = false;
    long locked = -1;               // 1 locked, 0 not, -1 not given
    std::string numFmt;             // the file's code (library spelling is applied); empty: General
    std::string name;               // a named style's name (UTF-8), empty for cell formats
};

// Adds styles to the style manager of one workbook; equal parts share their records.
class StyleBuilder {
public:
    explicit StyleBuilder(DWorkbook& workbook) : workbook_(workbook) {}
    // Adds the style under reader ID `id` (the ID cells carry; -1 for a named style without
    // one). Returns the style's index in the style list, or -1 when the manager refused it.
    long Add(const StyleDesc& desc, long id);
    // The text attribute of a font (for rich-text runs), as its index in the text-attribute list.
    long TextAttr(const FontDesc& font);

private:
    long FontIndex(const std::string& name);
    DWorkbook& workbook_;
};

// Whether a file's number-format code shows a date or a time (false for an empty code).
bool IsDateCode(const std::string& code);

// 0xRRGGBB of "#RRGGBB" (also without '#'); kNoColor for anything else.
unsigned long ParseHexColor(std::string_view text);

}  // namespace ssmod

#endif  // SSMOD_READER_COMMON_STYLEBUILDER_H
