// Text conversion for the xlsx writer: model strings to the UTF-8 text the file holds.
#ifndef SSMODULES_XLSX_WRITER_XLSXTEXT_H
#define SSMODULES_XLSX_WRITER_XLSXTEXT_H

#include <string>

class DString;

namespace ssxlsx {

// Converts a model string (any character set) to UTF-8; the argument is not changed.
// Returns the empty string for text the converter cannot read.
std::string ToUtf8(const DString& text);

// Encodes UTF-16 units as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const unsigned short* units);

}  // namespace ssxlsx

#endif
