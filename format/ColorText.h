// Internal helper of the colour dumps: how an RGB value is written.
#ifndef SSMODEL_FORMAT_COLORTEXT_H
#define SSMODEL_FORMAT_COLORTEXT_H

#include <ostream>

namespace ssmodel_detail {

// Writes "Color : " and the value: "0x000000" for 0, otherwise "0x" and the lower-case hex
// digits right-aligned in a field of at least 6 characters filled with '0' ("000xff" for 0xFF).
// Leaves the stream with fill ' ', width 0, decimal base and no adjustment flag.
void WriteColorValue(std::ostream& out, unsigned long rgb);

}  // namespace ssmodel_detail

#endif  // SSMODEL_FORMAT_COLORTEXT_H
