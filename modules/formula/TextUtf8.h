// UTF-8 to and from the library's Unicode strings (16-bit units), for the file-format modules.
// Malformed UTF-8 becomes U+FFFD; nothing here throws.
#ifndef SSMOD_FORMULA_TEXTUTF8_H
#define SSMOD_FORMULA_TEXTUTF8_H

#include "foundation/DString.h"

#include <string>
#include <string_view>

namespace ssmod {

// Appends the UTF-8 bytes of code point cp (below 0x200000; surrogates are not checked).
inline void AppendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}
// Appends the UTF-16 unit of code point cp, or its surrogate pair from U+10000 on.
inline void AppendUtf16(std::basic_string<unsigned short>& out, unsigned long cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<unsigned short>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<unsigned short>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<unsigned short>(cp));
    }
}
// Appends the UTF-16 units of UTF-8 text to out; each malformed sequence becomes one U+FFFD.
void AppendUtf8ToUtf16(std::basic_string<unsigned short>& out, std::string_view s);
// The UTF-16 units of UTF-8 text; each malformed sequence becomes one U+FFFD.
std::basic_string<unsigned short> Utf8ToUtf16(std::string_view s);
// UTF-8 text of UTF-16 units; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const unsigned short* s, size_t n);
// The UTF-16 units of a DString of any type; other types are converted on a copy.
std::basic_string<unsigned short> DStringToUtf16(const DString& s);
// A TYPE_UNICODE DString holding UTF-8 text.
DString Utf8ToDString(std::string_view s);
// The UTF-8 text of a DString of any type; other types are converted on a copy.
std::string DStringToUtf8(const DString& s);

}  // namespace ssmod

#endif  // SSMOD_FORMULA_TEXTUTF8_H
