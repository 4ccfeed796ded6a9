// The small notations inside Gnumeric files: colours, A1 cell and block addresses, and the
// markup of rich text (attributes over byte ranges of the cell's text).
#ifndef SSMOD_GNUMERIC_READER_GNUMERICTEXT_H
#define SSMOD_GNUMERIC_READER_GNUMERICTEXT_H

#include "reader_common/StyleBuilder.h"

#include <string_view>

class DFormatRunList;

namespace ssmod {

// 0xRRGGBB of "RRRR:GGGG:BBBB" (16-bit hexadecimal components); false when a component is
// missing, not hexadecimal or above FFFF.
bool ParseGnumericColor(std::string_view text, unsigned long& rgb);
// A cell address "[$]COL[$]ROW" as 0-based row and column inside the sheet; false otherwise.
bool ParseA1Cell(std::string_view text, long& row, long& col);
// A block "A1:B2" (or one cell), corners ordered; false when either corner is not an address.
bool ParseA1Block(std::string_view text, long& row1, long& col1, long& row2, long& col2);
// The rich-text runs of a label from its value format "@[bold=1:0:4][italic=1:2:6]..." (byte
// offsets into the UTF-8 `text`, end exclusive): every part of the text gets a run, formatted
// parts the text attribute of `base` with their attributes applied. False (and `runs` left
// alone) when the format is no markup or gives no attribute.
bool MarkupRuns(std::string_view format, std::string_view text, const FontDesc& base, StyleBuilder& styles,
                DFormatRunList& runs);

}  // namespace ssmod

#endif  // SSMOD_GNUMERIC_READER_GNUMERICTEXT_H
