#include "xlsx_writer/XlsxText.h"

#include "foundation/DString.h"

namespace ssxlsx {

namespace {

void AppendCodePoint(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string Utf16ToUtf8(const unsigned short* units) {
    std::string out;
    if (units == nullptr) return out;
    for (const unsigned short* p = units; *p != 0; ++p) {
        unsigned long u = *p;
        if (u >= 0xD800 && u <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            unsigned long low = *++p;
            AppendCodePoint(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendCodePoint(out, 0xFFFD);
        } else {
            AppendCodePoint(out, u);
        }
    }
    return out;
}

std::string ToUtf8(const DString& text) {
    if (text.GetType() == TYPE_UNICODE) return Utf16ToUtf8(text.GetWideString());
    DString copy(text);
    copy.SetType(TYPE_UNICODE);
    return Utf16ToUtf8(copy.GetWideString());
}

}  // namespace ssxlsx
