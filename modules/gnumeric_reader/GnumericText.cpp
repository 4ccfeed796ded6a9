// Colours, addresses and rich-text markup of Gnumeric files.
#include "gnumeric_reader/GnumericText.h"

#include "format/DFormatRunList.h"
#include "format/DTextAttr.h"
#include "reader_common/SheetDelivery.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace ssmod {
namespace {

bool Hex16(std::string_view t, unsigned long& v) {
    if (t.empty() || t.size() > 4) return false;
    v = 0;
    for (char c : t) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return false;
        v = (v << 4) | static_cast<unsigned long>(d);
    }
    return true;
}

bool Integer(std::string_view t, long& v) {
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

}  // namespace

bool ParseGnumericColor(std::string_view t, unsigned long& rgb) {
    unsigned long c[3];
    for (int k = 0; k < 3; ++k) {
        size_t colon = t.find(':');
        std::string_view part = k < 2 ? t.substr(0, colon) : t;
        if ((k < 2 && colon == std::string_view::npos) || !Hex16(part, c[k])) return false;
        if (k < 2) t.remove_prefix(colon + 1);
    }
    rgb = ((c[0] >> 8) << 16) | ((c[1] >> 8) << 8) | (c[2] >> 8);
    return true;
}

bool ParseA1Cell(std::string_view s, long& row, long& col) {
    size_t i = 0;
    if (i < s.size() && s[i] == '$') ++i;
    long c = 0;
    size_t letters = 0;
    while (i < s.size() && letters < 4 && ((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z'))) {
        char u = s[i] >= 'a' ? static_cast<char>(s[i] - 'a' + 'A') : s[i];
        c = c * 26 + (u - 'A' + 1);
        ++i;
        ++letters;
    }
    if (letters == 0 || letters > 3) return false;
    if (i < s.size() && s[i] == '$') ++i;
    long r = 0;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 8) {
        r = r * 10 + (s[i] - '0');
        ++i;
        ++digits;
    }
    if (digits == 0 || i != s.size() || r < 1 || r > kSheetRows || c > kSheetColumns) return false;
    row = r - 1;
    col = c - 1;
    return true;
}

bool ParseA1Block(std::string_view text, long& row1, long& col1, long& row2, long& col2) {
    size_t colon = text.find(':');
    if (!ParseA1Cell(text.substr(0, colon), row1, col1)) return false;
    if (colon == std::string_view::npos) {
        row2 = row1;
        col2 = col1;
        return true;
    }
    if (!ParseA1Cell(text.substr(colon + 1), row2, col2)) return false;
    if (row2 < row1) std::swap(row1, row2);
    if (col2 < col1) std::swap(col1, col2);
    return true;
}

namespace {

// One attribute of the markup over bytes [start, end).
struct Attr {
    std::string_view name, value;
    size_t start, end;
};

// Attributes past this many are ignored: a label has few formatted parts.
constexpr size_t kMaxAttrs = 256;

void Apply(const Attr& a, FontDesc& f) {
    bool on = a.value != "0" && a.value != "false" && a.value != "FALSE";
    if (a.name == "bold") {
        long weight = 0;
        f.bold = Integer(a.value, weight) ? (weight == 1 || weight >= 600) : on;
    } else if (a.name == "italic") {
        f.italic = on;
    } else if (a.name == "strikethrough") {
        f.strike = on;
    } else if (a.name == "underline") {
        if (a.value == "double" || a.value == "2" || a.value == "doublelow" || a.value == "4")
            f.underline = DTextAttr::DOUBLE;
        else if (a.value == "none" || a.value == "0")
            f.underline = DTextAttr::NONE;
        else
            f.underline = DTextAttr::SINGLE;
    } else if (a.name == "family") {
        f.name = std::string(a.value);
    } else if (a.name == "size") {
        long size = 0;
        // Sizes are given in 1/1024 point.
        if (Integer(a.value, size) && size > 0) f.points = size >= 1024 ? size / 1024.0 : static_cast<double>(size);
    } else if (a.name == "color") {
        unsigned long rgb = 0;
        if (ParseGnumericColor(a.value, rgb)) f.color = rgb;
    } else if (a.name == "superscript") {
        f.superscript = on;
    } else if (a.name == "subscript") {
        f.subscript = on;
    }
}

// UTF-16 units of the UTF-8 bytes [0, n) of `text` (n clipped to the text).
long Units(std::string_view text, size_t n) {
    if (n > text.size()) n = text.size();
    long units = 0;
    for (size_t i = 0; i < n; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

}  // namespace

bool MarkupRuns(std::string_view format, std::string_view text, const FontDesc& base, StyleBuilder& styles,
                DFormatRunList& runs) {
    if (format.size() < 2 || format[0] != '@' || format[1] != '[' || text.empty()) return false;
    std::vector<Attr> attrs;
    size_t i = 1;
    while (i < format.size() && format[i] == '[' && attrs.size() < kMaxAttrs) {
        size_t close = format.find(']', i);
        if (close == std::string_view::npos) break;
        std::string_view body = format.substr(i + 1, close - i - 1);
        i = close + 1;
        // name=value:start:end, the value possibly holding colons itself (colours).
        size_t eq = body.find('=');
        size_t last = body.rfind(':');
        if (eq == std::string_view::npos || last == std::string_view::npos || last <= eq) continue;
        size_t mid = body.rfind(':', last - 1);
        if (mid == std::string_view::npos || mid <= eq) continue;
        long start = 0, end = 0;
        if (!Integer(body.substr(mid + 1, last - mid - 1), start) || !Integer(body.substr(last + 1), end)) continue;
        if (start < 0 || end <= start || static_cast<size_t>(start) >= text.size()) continue;
        attrs.push_back({body.substr(0, eq), body.substr(eq + 1, mid - eq - 1), static_cast<size_t>(start),
                         std::min(static_cast<size_t>(end), text.size())});
    }
    if (attrs.empty()) return false;
    std::vector<size_t> cuts = {0, text.size()};
    for (const Attr& a : attrs) {
        cuts.push_back(a.start);
        cuts.push_back(a.end);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        FontDesc f = base;
        for (const Attr& a : attrs) {
            if (a.start <= cuts[k] && cuts[k + 1] <= a.end) Apply(a, f);
        }
        long from = Units(text, cuts[k]);
        long to = Units(text, cuts[k + 1]) - 1;
        if (to < from) continue;
        long attr = styles.TextAttr(f);
        if (attr >= 0) runs.SetValue(from, to, attr);
    }
    return true;
}

}  // namespace ssmod
