// Palette, theme scheme and tints.
#include "xlsx_reader/Colors.h"

#include "xlsx_reader/XlsxNamespaces.h"
#include "xlsx_reader/XlsxText.h"

#include <algorithm>
#include <cmath>

namespace ssmod {
namespace xlsx {
namespace {

// The standard palette, indexes 0..63; 64 and 65 are the system foreground and background.
const unsigned long kStandardPalette[] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
    0x000000, 0xFFFFFF,
};

// The default Office colour scheme, in the scheme's order.
const unsigned long kDefaultScheme[12] = {
    0x000000, 0xFFFFFF, 0x1F497D, 0xEEECE1, 0x4F81BD, 0xC0504D,
    0x9BBB59, 0x8064A2, 0x4BACC6, 0xF79646, 0x0000FF, 0x800080,
};

// The scheme's element names, in its order.
const char* const kSchemeNames[12] = {
    "dk1", "lt1", "dk2", "lt2", "accent1", "accent2", "accent3", "accent4", "accent5", "accent6", "hlink", "folHlink",
};

// SpreadsheetML theme indexes 0..3 name lt1, dk1, lt2, dk2: the pairs are swapped.
const unsigned long kThemeToScheme[12] = {1, 0, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11};

bool HexRgb(std::string_view s, unsigned long& rgb) {
    if (s.size() != 6 && s.size() != 8) return false;
    unsigned long v = 0;
    for (char c : s) {
        int h = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (h < 0) return false;
        v = (v << 4) | static_cast<unsigned long>(h);
    }
    rgb = v & 0xFFFFFFul;
    return true;
}

}  // namespace

ColorDesc ReadColorDesc(const sspkg::XmlReader& xml) {
    ColorDesc desc;
    long n = 0;
    if (const std::string_view* rgb = xml.Attribute(NS_NONE, "rgb")) {
        unsigned long v = 0;
        if (HexRgb(*rgb, v)) {
            desc.kind = ColorDesc::RGB;
            desc.value = v;
        }
    } else if (const std::string_view* theme = xml.Attribute(NS_NONE, "theme")) {
        if (ParseLong(*theme, 0, 11, n)) {
            desc.kind = ColorDesc::THEME;
            desc.value = static_cast<unsigned long>(n);
        }
    } else if (const std::string_view* indexed = xml.Attribute(NS_NONE, "indexed")) {
        if (ParseLong(*indexed, 0, 65535, n)) {
            desc.kind = ColorDesc::INDEXED;
            desc.value = static_cast<unsigned long>(n);
        }
    } else if (ParseBool(xml.Attribute(NS_NONE, "auto"), false)) {
        desc.kind = ColorDesc::AUTO;
    }
    double tint = 0;
    if (const std::string_view* t = xml.Attribute(NS_NONE, "tint")) {
        if (ParseDouble(*t, tint)) desc.tint = std::max(-1.0, std::min(1.0, tint));
    }
    return desc;
}

Theme::Theme() { std::copy(kDefaultScheme, kDefaultScheme + 12, scheme_); }

bool Theme::Read(sspkg::ByteSource& part, std::string& why) {
    sspkg::XmlReader xml(part);
    MapNamespaces(xml);
    unsigned long read[12];
    std::copy(scheme_, scheme_ + 12, read);
    bool inScheme = false;
    int slot = -1;
    for (;;) {
        sspkg::XmlReader::Event e = xml.Next();
        if (e == sspkg::XmlReader::ERROR) {
            why = xml.Error();
            return false;
        }
        if (e == sspkg::XmlReader::DONE) break;
        if (e == sspkg::XmlReader::END) {
            if (xml.Namespace() == NS_DRAWING && xml.Name() == "clrScheme") inScheme = false;
            continue;
        }
        if (e != sspkg::XmlReader::START || xml.Namespace() != NS_DRAWING) continue;
        std::string_view name = xml.Name();
        if (name == "clrScheme") {
            inScheme = true;
            continue;
        }
        if (!inScheme) continue;
        for (int i = 0; i < 12; ++i) {
            if (name == kSchemeNames[i]) slot = i;
        }
        unsigned long v = 0;
        if (slot >= 0 && name == "srgbClr") {
            if (const std::string_view* val = xml.Attribute(NS_NONE, "val"); val && HexRgb(*val, v)) read[slot] = v;
        } else if (slot >= 0 && name == "sysClr") {
            if (const std::string_view* last = xml.Attribute(NS_NONE, "lastClr"); last && HexRgb(*last, v)) read[slot] = v;
        }
    }
    std::copy(read, read + 12, scheme_);
    return true;
}

unsigned long Theme::Color(unsigned long index) const {
    if (index >= 12) return kNoColor;
    return scheme_[kThemeToScheme[index]];
}

ColorResolver::ColorResolver() : indexed_(std::begin(kStandardPalette), std::end(kStandardPalette)) {}

void ColorResolver::SetIndexed(const std::vector<unsigned long>& colors) {
    for (size_t i = 0; i < colors.size() && i < 64; ++i) indexed_[i] = colors[i];
}

unsigned long ColorResolver::Resolve(const ColorDesc& desc) const {
    unsigned long rgb = kNoColor;
    switch (desc.kind) {
        case ColorDesc::RGB: rgb = desc.value; break;
        case ColorDesc::INDEXED:
            if (desc.value < indexed_.size()) rgb = indexed_[desc.value];
            break;
        case ColorDesc::THEME: rgb = theme_.Color(desc.value); break;
        default: return kNoColor;
    }
    if (rgb == kNoColor || desc.tint == 0) return rgb;
    return ApplyTint(rgb, desc.tint);
}

unsigned long ApplyTint(unsigned long rgb, double tint) {
    double r = ((rgb >> 16) & 0xFF) / 255.0, g = ((rgb >> 8) & 0xFF) / 255.0, b = (rgb & 0xFF) / 255.0;
    double mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b));
    double h = 0, s = 0, l = (mx + mn) / 2;
    double d = mx - mn;
    if (d > 0) {
        s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        if (mx == r) h = (g - b) / d + (g < b ? 6 : 0);
        else if (mx == g) h = (b - r) / d + 2;
        else h = (r - g) / d + 4;
        h /= 6;
    }
    l = tint < 0 ? l * (1 + tint) : l * (1 - tint) + tint;
    l = std::max(0.0, std::min(1.0, l));
    auto hue = [](double p, double q, double t) {
        if (t < 0) t += 1;
        if (t > 1) t -= 1;
        if (t < 1.0 / 6) return p + (q - p) * 6 * t;
        if (t < 0.5) return q;
        if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    double r2 = l, g2 = l, b2 = l;
    if (s > 0) {
        double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
        double p = 2 * l - q;
        r2 = hue(p, q, h + 1.0 / 3);
        g2 = hue(p, q, h);
        b2 = hue(p, q, h - 1.0 / 3);
    }
    auto byte = [](double v) { return static_cast<unsigned long>(std::lround(std::max(0.0, std::min(1.0, v)) * 255.0)); };
    return (byte(r2) << 16) | (byte(g2) << 8) | byte(b2);
}

}  // namespace xlsx
}  // namespace ssmod
