// Parsing of references, numbers and escaped strings.
#include "xlsx_reader/XlsxText.h"

#include "formula/TextUtf8.h"

#include <charconv>
#include <cmath>

#if __has_include(<fast_float/fast_float.h>)
#include <fast_float/fast_float.h>
#define SSMOD_HAVE_FAST_FLOAT 1
#endif

namespace ssmod {
namespace xlsx {


bool ParseCellRef(std::string_view s, long& row, long& col) {
    size_t i = 0;
    const size_t n = s.size();
    if (i < n && s[i] == '$') ++i;
    long c = 0;
    size_t letters = 0;
    while (i < n && letters < 4) {
        char ch = s[i];
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        if (ch < 'A' || ch > 'Z') break;
        c = c * 26 + (ch - 'A' + 1);
        ++i;
        ++letters;
    }
    if (letters == 0 || letters > 3 || c > kMaxColumns) return false;
    if (i < n && s[i] == '$') ++i;
    long r = 0;
    size_t digits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9' && digits < 8) {
        r = r * 10 + (s[i] - '0');
        ++i;
        ++digits;
    }
    if (digits == 0 || i != n || r < 1 || r > kMaxRows) return false;
    row = r - 1;
    col = c - 1;
    return true;
}

bool ParseBlockRef(std::string_view s, long& r1, long& c1, long& r2, long& c2) {
    size_t colon = s.find(':');
    if (colon == std::string_view::npos) {
        if (!ParseCellRef(s, r1, c1)) return false;
        r2 = r1;
        c2 = c1;
        return true;
    }
    if (!ParseCellRef(s.substr(0, colon), r1, c1) || !ParseCellRef(s.substr(colon + 1), r2, c2)) return false;
    if (r2 < r1) std::swap(r1, r2);
    if (c2 < c1) std::swap(c1, c2);
    return true;
}

bool ParseLong(std::string_view s, long lo, long hi, long& out) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '+')) s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    long long v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < lo || v > hi) return false;
    out = static_cast<long>(v);
    return true;
}

bool ParseRowNumber(std::string_view s, long& row) {
    long r = 0;
    if (!ParseLong(s, 1, kMaxRows, r)) return false;
    row = r - 1;
    return true;
}

bool ParseDouble(std::string_view s, double& out) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    double v = 0;
#ifdef SSMOD_HAVE_FAST_FLOAT
    auto r = fast_float::from_chars(s.data(), s.data() + s.size(), v);
#else
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
#endif
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ParseBool(const std::string_view* s, bool fallback) {
    if (s == nullptr) return fallback;
    if (*s == "1" || *s == "true") return true;
    if (*s == "0" || *s == "false") return false;
    return fallback;
}

namespace {

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The unit of an escape _xHHHH_ at s[i], or -1.
long EscapeAt(std::string_view s, size_t i) {
    if (i + 7 > s.size() || s[i] != '_' || s[i + 1] != 'x' || s[i + 6] != '_') return -1;
    long v = 0;
    for (size_t k = 2; k < 6; ++k) {
        int h = Hex(s[i + k]);
        if (h < 0) return -1;
        v = v * 16 + h;
    }
    return v;
}

}  // namespace

void AppendDecoded(std::string_view s, Units& out) {
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            if (b == '_') {
                long unit = EscapeAt(s, i);
                if (unit >= 0) {
                    if (unit != 0) out.push_back(static_cast<unsigned short>(unit));
                    i += 7;
                    continue;
                }
            }
            out.push_back(static_cast<unsigned short>(b));
            ++i;
            continue;
        }
        unsigned long cp = 0;
        size_t len = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            cp = b & 0x1F;
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            cp = b & 0x0F;
            len = 3;
        } else if (b >= 0xF0 && b <= 0xF4) {
            cp = b & 0x07;
            len = 4;
        }
        bool ok = len != 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) {
            unsigned char c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (ok && ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))))
            ok = false;
        if (!ok) {
            out.push_back(static_cast<unsigned short>(0xFFFD));
            ++i;
            continue;
        }
        AppendUtf16(out, cp);
        i += len;
    }
}

std::string DecodeEscapes(std::string_view s) {
    if (s.find("_x") == std::string_view::npos) return std::string(s);
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        long unit = s[i] == '_' ? EscapeAt(s, i) : -1;
        if (unit >= 0) {
            // A surrogate pair written as two escapes.
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                long low = EscapeAt(s, i + 7);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    unsigned long cp = 0x10000 + ((static_cast<unsigned long>(unit) - 0xD800) << 10) +
                                       (static_cast<unsigned long>(low) - 0xDC00);
                    AppendUtf8(out, cp);
                    i += 14;
                    continue;
                }
            }
            if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;
            if (unit != 0) AppendUtf8(out, static_cast<unsigned long>(unit));
            i += 7;
            continue;
        }
        out.push_back(s[i]);
        ++i;
    }
    return out;
}

}  // namespace xlsx
}  // namespace ssmod
