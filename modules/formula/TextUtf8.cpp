// UTF-8 conversions for the modules.
#include "formula/TextUtf8.h"

namespace ssmod {

namespace {

// Calls f with the UTF-16 units of s and their count; other types are converted on a copy.
template <class F>
auto WithUnits(const DString& s, F f) {
    if (s.GetType() == TYPE_UNICODE) {
        const unsigned short* w = s.GetWideString();
        size_t n = 0;
        while (w[n] != 0) ++n;
        return f(w, n);
    }
    DString copy(s);
    copy.SetType(TYPE_UNICODE);
    const unsigned short* w = copy.GetWideString();
    size_t n = 0;
    while (w[n] != 0) ++n;
    return f(w, n);
}

}  // namespace

void AppendUtf8ToUtf16(std::basic_string<unsigned short>& out, std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        unsigned long cp = 0;
        size_t len = 0;
        if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
        bool ok = len != 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
                   (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) {
            ok = false;
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            while (i < n && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
            continue;
        }
        AppendUtf16(out, cp);
        i += len;
    }
}

std::basic_string<unsigned short> Utf8ToUtf16(std::string_view s) {
    std::basic_string<unsigned short> out;
    out.reserve(s.size());
    AppendUtf8ToUtf16(out, s);
    return out;
}

std::string Utf16ToUtf8(const unsigned short* s, size_t n) {
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        unsigned long cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

DString Utf8ToDString(std::string_view s) {
    std::basic_string<unsigned short> w = Utf8ToUtf16(s);
    DString d;
    d.SetWideString(w.c_str(), TYPE_UNICODE);
    return d;
}

std::basic_string<unsigned short> DStringToUtf16(const DString& s) {
    return WithUnits(s, [](const unsigned short* w, size_t n) { return std::basic_string<unsigned short>(w, n); });
}

std::string DStringToUtf8(const DString& s) {
    return WithUnits(s, [](const unsigned short* w, size_t n) { return Utf16ToUtf8(w, n); });
}

}  // namespace ssmod
