// UTF-8 to and from the library's Unicode strings (16-bit units), for the file-format modules.
// Malformed UTF-8 becomes U+FFFD; nothing here throws.
#ifndef SSMOD_FORMULA_TEXTUTF8_H
#define SSMOD_FORMULA_TEXTUTF8_H

#include "foundation/DString.h"

#include <string>
#include <string_view>

namespace ssmod {

// The UTF-16 units of UTF-8 text; each malformed sequence becomes one U+FFFD.
std::basic_string<unsigned short> Utf8ToUtf16(std::string_view s);
// UTF-8 text of UTF-16 units; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const unsigned short* s, size_t n);
// A TYPE_UNICODE DString holding UTF-8 text.
DString Utf8ToDString(std::string_view s);
// The UTF-8 text of a DString of any type; other types are converted on a copy.
std::string DStringToUtf8(const DString& s);

}  // namespace ssmod

#endif  // SSMOD_FORMULA_TEXTUTF8_H
