// Styles, data styles and page layouts of an OpenDocument spreadsheet.
#include "ods_reader/OdsStyles.h"

#include "format/DBorder.h"
#include "format/DBorderLine.h"
#include "format/DCellAttr.h"
#include "format/DColor.h"
#include "format/DFont.h"
#include "format/DFormatList.h"
#include "format/DStyle.h"
#include "format/DStyleMgr.h"
#include "format/DTextAttr.h"
#include "formula/DStringToken.h"
#include "formula/DToken.h"
#include "formula/DTokenStream.h"
#include "formula/TextUtf8.h"
#include "foundation/DTwip.h"
#include "model/DWorkbook.h"
#include "numfmt/DNumFmt.h"
#include "ods_reader/OdsValues.h"
#include "ods_reader/OdsXml.h"
#include "settings/DCaption.h"
#include "settings/DMargins.h"
#include "settings/DPrintData.h"

#include <cmath>
#include <cstdlib>

namespace ssods {

using sspkg::XmlReader;

namespace {

constexpr int kMaxChain = 64;  // parent links followed before a chain counts as a cycle

// Border line styles of the file and the library's line kinds, thin and thick.
struct LineStyle {
    const char* name;
    long thin;
    long thick;
};
const LineStyle kLineStyles[] = {
    {"none", DBorderLine::NONE, DBorderLine::NONE},
    {"hidden", DBorderLine::NONE, DBorderLine::NONE},
    {"solid", DBorderLine::THIN_SINGLE, DBorderLine::THICK_SINGLE},
    {"dotted", DBorderLine::THIN_DOT, DBorderLine::THICK_DOT},
    {"dashed", DBorderLine::THIN_DASH, DBorderLine::THICK_DASH},
    {"fine-dashed", DBorderLine::THIN_DASH, DBorderLine::THICK_DASH},
    {"dash-dot", DBorderLine::THIN_DOT_DASH, DBorderLine::THICK_DOT_DASH},
    {"dot-dash", DBorderLine::THIN_DOT_DASH, DBorderLine::THICK_DOT_DASH},
    {"dash-dot-dot", DBorderLine::THIN_DOT_DASH, DBorderLine::THICK_DOT_DASH},
    {"dot-dot-dash", DBorderLine::THIN_DOT_DASH, DBorderLine::THICK_DOT_DASH},
    {"double", DBorderLine::DOUBLE, DBorderLine::DOUBLE},
    {"double-thin", DBorderLine::DOUBLE, DBorderLine::DOUBLE},
    {"groove", DBorderLine::THIN_SINGLE, DBorderLine::THICK_SINGLE},
    {"ridge", DBorderLine::THIN_SINGLE, DBorderLine::THICK_SINGLE},
    {"inset", DBorderLine::THIN_SINGLE, DBorderLine::THICK_SINGLE},
    {"outset", DBorderLine::THIN_SINGLE, DBorderLine::THICK_SINGLE},
    {"wave", DBorderLine::THIN_SINGLE, DBorderLine::THICK_SINGLE},
};

// Horizontal alignments (fo:text-align) and vertical ones (style:vertical-align).
struct Align {
    const char* name;
    long kind;
};
const Align kHorizontal[] = {
    {"start", DCellAttr::LEFT},  {"left", DCellAttr::LEFT},       {"center", DCellAttr::CENTER},
    {"end", DCellAttr::RIGHT},   {"right", DCellAttr::RIGHT},     {"justify", DCellAttr::JUSTIFY},
};
const Align kVertical[] = {
    {"top", DCellAttr::TOP},
    {"middle", DCellAttr::VERTICAL_CENTER},
    {"bottom", DCellAttr::BOTTOM},
    {"automatic", DCellAttr::BOTTOM},
    {"justify", DCellAttr::VERTICAL_CENTER},
};

// Paper sizes the page layouts name by their dimensions are matched by DPrintData.
// Colours a number format names in brackets.
struct NamedColor {
    unsigned long rgb;
    const char* name;
};
const NamedColor kFormatColors[] = {
    {0x000000, "[BLACK]"}, {0x0000FF, "[BLUE]"},  {0x00FFFF, "[CYAN]"},  {0x00FF00, "[GREEN]"},
    {0xFF00FF, "[MAGENTA]"}, {0xFF0000, "[RED]"}, {0xFFFFFF, "[WHITE]"}, {0xFFFF00, "[YELLOW]"},
};

// One side "width style colour" of fo:border; widths above 1.5 pt are thick, above 3 pt
// extra thick (plain lines); only the styles none and hidden draw no line.
BorderSide ParseBorder(std::string_view v) {
    BorderSide side;
    side.given = true;
    side.kind = DBorderLine::NONE;
    long twips = -1;
    long thin = -1, thick = -1;
    bool styled = false;
    while (!v.empty()) {
        size_t sp = v.find(' ');
        std::string_view word = v.substr(0, sp);
        v = sp == std::string_view::npos ? std::string_view() : v.substr(sp + 1);
        if (word.empty()) continue;
        unsigned long rgb = 0;
        if (ParseColor(word, rgb)) {
            side.color = rgb;
            continue;
        }
        long t = LengthToTwips(word);
        if (t >= 0) {
            twips = t;
            continue;
        }
        for (const LineStyle& s : kLineStyles) {
            if (word == s.name) {
                thin = s.thin;
                thick = s.thick;
                styled = true;
            }
        }
        if (word == "thin") twips = 15;
        if (word == "medium") twips = 40;
        if (word == "thick") twips = 70;
    }
    if (!styled) {
        side.kind = DBorderLine::NONE;
        return side;
    }
    // A line of zero width is a hairline (some writers give every line that width).
    side.kind = thin;
    if (twips > 30) side.kind = thick;
    if (twips > 60 && thin == DBorderLine::THIN_SINGLE) side.kind = DBorderLine::EXTRA_THICK;
    return side;
}

std::string FontFamily(std::string_view v) {
    // The first family of a list, without quotes.
    size_t comma = v.find(',');
    if (comma != std::string_view::npos) v = v.substr(0, comma);
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    return std::string(v);
}

// A literal of a number format: quoted, with the characters that need no quotes left bare.
void AppendLiteral(std::string& code, std::string_view text, bool dateOrTime, bool percentStyle) {
    std::string quoted;
    auto flush = [&]() {
        if (quoted.empty()) return;
        code += '"';
        code += quoted;
        code += '"';
        quoted.clear();
    };
    for (char c : text) {
        bool bare = c == ' ' || (dateOrTime && (c == '-' || c == '/' || c == ':' || c == ',' || c == '.'));
        if (c == '%' && percentStyle) {
            flush();
            code += '%';
        } else if (bare) {
            flush();
            code += c;
        } else if (c == '"') {
            flush();
            code += "\\\"";
        } else {
            quoted += c;
        }
    }
    flush();
}

bool Long(std::string_view v) { return v == "long"; }

// A header or footer region as text and field tokens; runs of text become one string token.
void AppendCaption(const CaptionPart& part, DTokenStream& stream) {
    std::string text;
    auto flush = [&]() {
        if (text.empty()) return;
        DStringToken token;
        token.SetString(ssmod::Utf8ToDString(text));
        stream.PushToken(&token);
        text.clear();
    };
    for (const CaptionPart::Piece& p : part.pieces) {
        long type = KPL_UNDEFINED;
        switch (p.kind) {
            case CaptionPart::TEXT: text += p.text; continue;
            case CaptionPart::PAGE: type = KPL_PAGE_NUMBER; break;
            case CaptionPart::PAGES: type = KPL_NUM_PAGES; break;
            case CaptionPart::DATE: type = KPL_DATE; break;
            case CaptionPart::TIME: type = KPL_TIME; break;
            case CaptionPart::FILE: type = KPL_FILE_NAME; break;
            case CaptionPart::SHEET: continue;  // the model has no sheet-name field
        }
        flush();
        DToken field;
        field.SetType(type);
        stream.PushToken(&field);
    }
    flush();
}

}  // namespace

void TextProps::Over(const TextProps& top) {
    if (!top.font.empty()) font = top.font;
    if (top.size > 0) size = top.size;
    if (top.bold >= 0) bold = top.bold;
    if (top.italic >= 0) italic = top.italic;
    if (top.strike >= 0) strike = top.strike;
    if (top.script >= 0) script = top.script;
    if (top.underline >= 0) underline = top.underline;
    if (top.color != kNoColor) color = top.color;
}

bool TextProps::Any() const {
    return !font.empty() || size > 0 || bold >= 0 || italic >= 0 || strike >= 0 || script >= 0 || underline >= 0 ||
           color != kNoColor;
}

void CellProps::Over(const CellProps& top) {
    if (top.hasBackground >= 0) {
        hasBackground = top.hasBackground;
        background = top.background;
    }
    for (int i = 0; i < 4; ++i) {
        if (top.sides[i].given) sides[i] = top.sides[i];
    }
    if (top.wrap >= 0) wrap = top.wrap;
    if (top.hAlign >= 0) hAlign = top.hAlign;
    if (top.vAlign >= 0) vAlign = top.vAlign;
    if (top.lock >= 0) lock = top.lock;
    if (top.rotation >= 0) rotation = top.rotation;
}

Styles::Styles(DWorkbook& workbook) : workbook_(workbook) {}
Styles::~Styles() = default;

bool Styles::ReadFontFaces(XmlReader& xml) {
    return ForChildren(xml, [&]() {
        if (Is(xml, NS_STYLE, "font-face")) {
            std::string_view name = Attr(xml, NS_STYLE, "name");
            std::string_view family = Attr(xml, NS_SVG, "font-family");
            if (!name.empty() && fontFaces_.size() < 100000)
                fontFaces_[std::string(name)] = FontFamily(family.empty() ? name : family);
        }
        return xml.Skip();
    });
}

void Styles::ReadTextProps(XmlReader& xml, TextProps& t) {
    std::string_view v;
    if (!(v = Attr(xml, NS_STYLE, "font-name")).empty()) {
        auto it = fontFaces_.find(v);
        t.font = it != fontFaces_.end() ? it->second : FontFamily(v);
    } else if (!(v = Attr(xml, NS_FO, "font-family")).empty()) {
        t.font = FontFamily(v);
    }
    if (!(v = Attr(xml, NS_FO, "font-size")).empty()) {
        long twips = LengthToTwips(v);
        if (twips > 0) t.size = twips / 20.0;
    }
    if (!(v = Attr(xml, NS_FO, "font-weight")).empty()) {
        long w = 0;
        t.bold = v == "bold" || (ParseLong(v, w) && w >= 600) ? 1 : 0;
    }
    if (!(v = Attr(xml, NS_FO, "font-style")).empty()) t.italic = v == "italic" || v == "oblique" ? 1 : 0;
    if (!(v = Attr(xml, NS_STYLE, "text-line-through-style")).empty()) t.strike = v != "none" ? 1 : 0;
    std::string_view ulStyle = Attr(xml, NS_STYLE, "text-underline-style");
    std::string_view ulType = Attr(xml, NS_STYLE, "text-underline-type");
    if (!ulStyle.empty() || !ulType.empty()) {
        if (ulStyle == "none" || ulType == "none") t.underline = DTextAttr::NONE;
        else t.underline = ulType == "double" ? DTextAttr::DOUBLE : DTextAttr::SINGLE;
    }
    if (!(v = Attr(xml, NS_FO, "color")).empty()) {
        unsigned long rgb = 0;
        if (ParseColor(v, rgb)) t.color = rgb;
    }
    if (!(v = Attr(xml, NS_STYLE, "text-position")).empty()) {
        if (v.substr(0, 5) == "super") t.script = 1;
        else if (v.substr(0, 3) == "sub") t.script = 2;
        else if (v.substr(0, 2) == "0%" || v.substr(0, 1) == "0") t.script = 0;
        else if (v[0] == '-') t.script = 2;
        else t.script = 1;
    }
}

void Styles::ReadCellProps(XmlReader& xml, CellProps& c) {
    std::string_view v;
    if (!(v = Attr(xml, NS_FO, "background-color")).empty()) {
        unsigned long rgb = 0;
        if (ParseColor(v, rgb)) {
            c.hasBackground = 1;
            c.background = rgb;
        } else if (v == "transparent") {
            c.hasBackground = 0;
        }
    }
    if (!(v = Attr(xml, NS_FO, "border")).empty()) {
        BorderSide side = ParseBorder(v);
        for (BorderSide& s : c.sides) s = side;
    }
    static const char* const kSides[4] = {"border-left", "border-right", "border-top", "border-bottom"};
    for (int i = 0; i < 4; ++i) {
        if (!(v = Attr(xml, NS_FO, kSides[i])).empty()) c.sides[i] = ParseBorder(v);
    }
    if (!(v = Attr(xml, NS_FO, "wrap-option")).empty()) c.wrap = v == "wrap" ? 1 : 0;
    if (!(v = Attr(xml, NS_STYLE, "vertical-align")).empty()) {
        for (const Align& a : kVertical) {
            if (v == a.name) c.vAlign = a.kind;
        }
    }
    if (!(v = Attr(xml, NS_STYLE, "cell-protect")).empty()) c.lock = v.find("protected") != std::string_view::npos ? 1 : 0;
    if (!(v = Attr(xml, NS_STYLE, "rotation-angle")).empty()) {
        double deg = 0;
        if (ParseDouble(v, deg) && deg >= 0 && deg < 360) c.rotation = static_cast<long>(std::lround(deg)) % 360;
    }
    if (Attr(xml, NS_STYLE, "repeat-content") == "true") c.hAlign = DCellAttr::FILL;
}

bool Styles::ReadStyle(XmlReader& xml, bool common, bool isDefault) {
    std::string_view familyName = Attr(xml, NS_STYLE, "family");
    Family family = OTHER;
    if (familyName == "table-cell") family = CELL;
    else if (familyName == "table-column") family = COLUMN;
    else if (familyName == "table-row") family = ROW;
    else if (familyName == "table") family = TABLE;
    else if (familyName == "text") family = TEXT;
    else if (familyName == "paragraph") family = PARAGRAPH;
    std::string_view name = Attr(xml, NS_STYLE, "name");
    if (family == OTHER || (!isDefault && name.empty())) return xml.Skip();
    if (isDefault && family != CELL) return xml.Skip();
    StyleDef scratch;
    StyleDef* def = &scratch;
    if (isDefault) {
        def = &defaultCell_;
        haveDefault_ = true;
    } else if (styles_[family].size() < 65536) {
        def = &styles_[family][std::string(name)];
        *def = StyleDef();
    }
    def->common = common;
    def->parent = std::string(Attr(xml, NS_STYLE, "parent-style-name"));
    def->dataStyle = std::string(Attr(xml, NS_STYLE, "data-style-name"));
    def->displayName = std::string(Attr(xml, NS_STYLE, "display-name"));
    def->masterPage = std::string(Attr(xml, NS_STYLE, "master-page-name"));
    return ForChildren(xml, [&]() {
        if (xml.Namespace() == NS_STYLE) {
            std::string_view el = xml.Name();
            std::string_view v;
            if (el == "text-properties") {
                ReadTextProps(xml, def->text);
            } else if (el == "table-cell-properties") {
                ReadCellProps(xml, def->cell);
            } else if (el == "paragraph-properties") {
                if (!(v = Attr(xml, NS_FO, "text-align")).empty()) {
                    for (const Align& a : kHorizontal) {
                        if (v == a.name) def->cell.hAlign = a.kind;
                    }
                }
            } else if (el == "table-column-properties") {
                if (!(v = Attr(xml, NS_STYLE, "column-width")).empty()) def->width = LengthToTwips(v);
                def->pageBreak = Attr(xml, NS_FO, "break-before") == "page";
            } else if (el == "table-row-properties") {
                if (!(v = Attr(xml, NS_STYLE, "row-height")).empty()) def->height = LengthToTwips(v);
                if (!(v = Attr(xml, NS_STYLE, "use-optimal-row-height")).empty()) def->optimalHeight = v == "true";
                def->pageBreak = Attr(xml, NS_FO, "break-before") == "page";
            } else if (el == "table-properties") {
                if (!(v = Attr(xml, NS_TABLE, "display")).empty()) def->display = v == "false" ? 0 : 1;
                unsigned long rgb = 0;
                if (ParseColor(Attr(xml, NS_TABLE, "tab-color"), rgb) ||
                    ParseColor(Attr(xml, NS_LOEXT, "tab-color"), rgb))
                    def->tabColor = rgb;
            }
        }
        return xml.Skip();
    });
}

bool Styles::ReadDataStyle(XmlReader& xml, std::string_view kind, bool common) {
    (void)common;
    std::string name(Attr(xml, NS_STYLE, "name"));
    const bool dateOrTime = kind == "date-style" || kind == "time-style";
    const bool percent = kind == "percentage-style";
    const bool elapsed = kind == "time-style" && Attr(xml, NS_NUMBER, "truncate-on-overflow") == "false";
    DataStyle ds;
    std::string& code = ds.code;
    bool firstHour = true;
    bool ok = ForChildren(xml, [&]() {
        std::string_view el = xml.Name();
        if (xml.Namespace() == NS_STYLE && el == "map") {
            if (ds.maps.size() < 3)
                ds.maps.emplace_back(std::string(Attr(xml, NS_STYLE, "condition")),
                                     std::string(Attr(xml, NS_STYLE, "apply-style-name")));
            return xml.Skip();
        }
        if (xml.Namespace() == NS_STYLE && el == "text-properties") {
            unsigned long rgb = 0;
            if (ParseColor(Attr(xml, NS_FO, "color"), rgb)) {
                for (const NamedColor& c : kFormatColors) {
                    if (c.rgb == rgb) ds.color = c.name;
                }
            }
            return xml.Skip();
        }
        if (xml.Namespace() != NS_NUMBER || code.size() > 4096) return xml.Skip();
        if (el == "number" || el == "scientific-number" || el == "fraction") {
            long decimals = 0, minInt = 1, minDec = -1;
            if (!ParseLong(Attr(xml, NS_NUMBER, "decimal-places"), decimals)) decimals = el == "number" ? 0 : 0;
            if (!ParseLong(Attr(xml, NS_NUMBER, "min-integer-digits"), minInt)) minInt = el == "fraction" ? 0 : 1;
            if (!ParseLong(Attr(xml, NS_NUMBER, "min-decimal-places"), minDec)) minDec = decimals;
            if (decimals < 0 || decimals > 30) decimals = 0;
            if (minInt < 0 || minInt > 30) minInt = 1;
            if (minDec < 0 || minDec > decimals) minDec = decimals;
            bool grouping = Attr(xml, NS_NUMBER, "grouping") == "true";
            std::string integer;
            if (grouping) {
                // At least four places, so that the group separator shows.
                long places = minInt > 4 ? minInt : 4;
                for (long i = places; i > 0; --i) {
                    integer += i <= minInt ? '0' : '#';
                    if (i == 4) integer += ',';
                }
            } else {
                for (long i = 0; i < minInt; ++i) integer += '0';
                if (integer.empty()) integer = "#";
            }
            if (el == "fraction") {
                long num = 1, den = 1, value = 0;
                if (!ParseLong(Attr(xml, NS_NUMBER, "min-numerator-digits"), num) || num < 1 || num > 10) num = 1;
                if (!ParseLong(Attr(xml, NS_NUMBER, "min-denominator-digits"), den) || den < 1 || den > 10) den = 1;
                // An integer part shows when the style gives its digits.
                if (xml.Attribute(NS_NUMBER, "min-integer-digits") != nullptr) {
                    code += minInt > 0 ? std::string(static_cast<size_t>(minInt), '0') : std::string("#");
                    code += ' ';
                }
                code.append(static_cast<size_t>(num), '?');
                code += '/';
                if (ParseLong(Attr(xml, NS_NUMBER, "denominator-value"), value) && value > 0) code += std::to_string(value);
                else code.append(static_cast<size_t>(den), '?');
                return xml.Skip();
            }
            code += integer;
            if (decimals > 0) {
                code += '.';
                for (long i = 0; i < decimals; ++i) code += i < minDec ? '0' : '#';
            }
            if (el == "scientific-number") {
                long exp = 2;
                if (!ParseLong(Attr(xml, NS_NUMBER, "min-exponent-digits"), exp) || exp < 1 || exp > 5) exp = 2;
                code += "E+";
                code.append(static_cast<size_t>(exp), '0');
            } else {
                double factor = 0;
                if (ParseDouble(Attr(xml, NS_NUMBER, "display-factor"), factor) && factor >= 1000) {
                    for (double f = factor; f >= 1000 && code.size() < 4096; f /= 1000) code += ',';
                }
            }
            // Embedded text (number:embedded-text) is not kept.
            return xml.Skip();
        }
        if (el == "text") {
            std::string text;
            if (!xml.ReadText(text)) return false;
            AppendLiteral(code, text, dateOrTime, percent);
            return true;
        }
        if (el == "currency-symbol") {
            std::string text;
            if (!xml.ReadText(text)) return false;
            code += "[$";
            for (char c : text) {
                if (c != ']' && c != '[') code += c;
            }
            code += ']';
            return true;
        }
        if (el == "text-content") {
            code += '@';
            return xml.Skip();
        }
        if (el == "boolean") {
            code += "\"TRUE\";\"TRUE\";\"FALSE\"";
            return xml.Skip();
        }
        const bool lng = Long(Attr(xml, NS_NUMBER, "style"));
        if (el == "day") code += lng ? "dd" : "d";
        else if (el == "month") {
            bool textual = Attr(xml, NS_NUMBER, "textual") == "true";
            code += textual ? (lng ? "mmmm" : "mmm") : (lng ? "mm" : "m");
        } else if (el == "year") code += lng ? "yyyy" : "yy";
        else if (el == "day-of-week") code += lng ? "dddd" : "ddd";
        else if (el == "quarter") code += lng ? "qq" : "q";
        else if (el == "hours") {
            if (elapsed && firstHour) code += lng ? "[hh]" : "[h]";
            else code += lng ? "hh" : "h";
            firstHour = false;
        } else if (el == "minutes") code += lng ? "MM" : "M";
        else if (el == "seconds") {
            code += lng ? "ss" : "s";
            long decimals = 0;
            if (ParseLong(Attr(xml, NS_NUMBER, "decimal-places"), decimals) && decimals > 0 && decimals <= 9) {
                code += '.';
                code.append(static_cast<size_t>(decimals), '0');
            }
        } else if (el == "am-pm") code += "AM/PM";
        return xml.Skip();
    });
    if (!ok) return false;
    if (kind == "text-style" && code.find('@') == std::string::npos) code += '@';
    if (!name.empty() && dataStyles_.size() < 65536) dataStyles_[name] = std::move(ds);
    return true;
}

std::string Styles::Code(std::string_view name, int depth) const {
    auto it = dataStyles_.find(name);
    if (it == dataStyles_.end() || depth > 3) return std::string();
    const DataStyle& ds = it->second;
    std::string own = ds.color + ds.code;
    if (ds.maps.empty()) return own;
    std::string out;
    for (const auto& [condition, style] : ds.maps) {
        std::string section = Code(style, depth + 1);
        // Only the first section of a mapped style is kept.
        size_t semi = section.find(';');
        if (semi != std::string::npos && section.find('"') == std::string::npos) section.resize(semi);
        std::string_view c = condition;
        if (c.substr(0, 7) == "value()") c.remove_prefix(7);
        if (c == ">=0" || c == ">0") {
            out += section;
        } else if (c == "<0" && ds.maps.size() > 1) {
            out += section;
        } else {
            out += '[';
            out += c;
            out += ']';
            out += section;
        }
        out += ';';
    }
    out += own;
    return out;
}

std::string Styles::DataStyleCode(std::string_view name) const { return Code(name, 0); }

bool Styles::ReadPageLayout(XmlReader& xml) {
    std::string name(Attr(xml, NS_STYLE, "name"));
    PageLayout layout;
    bool ok = ForChildren(xml, [&]() {
        if (Is(xml, NS_STYLE, "page-layout-properties")) {
            static const char* const kMargins[4] = {"margin-top", "margin-bottom", "margin-left", "margin-right"};
            for (int i = 0; i < 4; ++i) layout.margins[i] = LengthToTwips(Attr(xml, NS_FO, kMargins[i]));
            layout.width = LengthToTwips(Attr(xml, NS_FO, "page-width"));
            layout.height = LengthToTwips(Attr(xml, NS_FO, "page-height"));
            std::string_view o = Attr(xml, NS_STYLE, "print-orientation");
            if (o == "landscape") layout.orientation = DPrintData::LANDSCAPE;
            else if (o == "portrait") layout.orientation = DPrintData::PORTRAIT;
            long scale = 0;
            if (ParseLong(Attr(xml, NS_STYLE, "scale-to"), scale) && scale > 0) layout.scale = scale;
            else {
                double pct = 0;
                if (ParsePercent(Attr(xml, NS_STYLE, "scale-to"), pct) && pct > 0 && pct < 10000)
                    layout.scale = static_cast<long>(std::lround(pct));
            }
            std::string_view c = Attr(xml, NS_TABLE, "table-centering");
            if (c == "both") layout.centering = DPrintData::BOTH_CENTERING;
            else if (c == "horizontal") layout.centering = DPrintData::LEFT_TO_RIGHT;
            else if (c == "vertical") layout.centering = DPrintData::TOP_TO_BOTTOM;
            else if (c == "none") layout.centering = DPrintData::NO_CENTERING;
            std::string_view print = Attr(xml, NS_STYLE, "print");
            if (!print.empty() || xml.Attribute(NS_STYLE, "print") != nullptr) {
                layout.grids = print.find("grid") != std::string_view::npos ? DPrintData::BOTH_GRIDS : DPrintData::NO_GRIDS;
                layout.headings = print.find("headers") != std::string_view::npos ? DPrintData::BOTH_HEADINGS
                                                                                  : DPrintData::NO_HEADINGS;
            }
            return xml.Skip();
        }
        if (Is(xml, NS_STYLE, "header-style") || Is(xml, NS_STYLE, "footer-style")) {
            bool header = xml.Name() == "header-style";
            return ForChildren(xml, [&]() {
                if (Is(xml, NS_STYLE, "header-footer-properties")) {
                    long h = LengthToTwips(Attr(xml, NS_FO, "min-height"));
                    if (h < 0) h = LengthToTwips(Attr(xml, NS_SVG, "height"));
                    (header ? layout.headerHeight : layout.footerHeight) = h;
                }
                return xml.Skip();
            });
        }
        return xml.Skip();
    });
    if (ok && !name.empty() && layouts_.size() < 100000) layouts_[name] = layout;
    return ok;
}

bool Styles::ReadCaptionParagraph(XmlReader& xml, CaptionPart& out) {
    // Text and fields of one paragraph, nested spans included.
    int level = 0;
    for (;;) {
        XmlReader::Event ev = xml.Next();
        if (ev == XmlReader::ERROR || ev == XmlReader::DONE) return false;
        if (ev == XmlReader::TEXT) {
            if (out.pieces.size() < 1000) out.pieces.push_back({CaptionPart::TEXT, std::string(xml.Text())});
            continue;
        }
        if (ev == XmlReader::END) {
            if (level == 0) return true;
            --level;
            continue;
        }
        CaptionPart::Kind kind = CaptionPart::TEXT;
        bool field = xml.Namespace() == NS_TEXT;
        std::string_view n = xml.Name();
        if (field && n == "page-number") kind = CaptionPart::PAGE;
        else if (field && n == "page-count") kind = CaptionPart::PAGES;
        else if (field && n == "date") kind = CaptionPart::DATE;
        else if (field && n == "time") kind = CaptionPart::TIME;
        else if (field && (n == "file-name" || n == "title")) kind = CaptionPart::FILE;
        else if (field && n == "sheet-name") kind = CaptionPart::SHEET;
        else if (field && (n == "s" || n == "tab")) {
            long c = n == "s" ? ParseCount(Attr(xml, NS_TEXT, "c"), 1000) : 1;
            if (out.pieces.size() < 1000)
                out.pieces.push_back({CaptionPart::TEXT, std::string(static_cast<size_t>(c), n == "s" ? ' ' : '\t')});
            if (!xml.Skip()) return false;
            continue;
        }
        if (kind != CaptionPart::TEXT) {
            if (out.pieces.size() < 1000) out.pieces.push_back({kind, std::string()});
            if (!xml.Skip()) return false;  // the field's shown text is not kept
            continue;
        }
        ++level;
    }
}

bool Styles::ReadCaptionPart(XmlReader& xml, CaptionPart& out) {
    bool firstParagraph = true;
    return ForChildren(xml, [&]() {
        if (!Is(xml, NS_TEXT, "p")) return xml.Skip();
        if (!firstParagraph) out.pieces.push_back({CaptionPart::TEXT, "\n"});
        firstParagraph = false;
        return ReadCaptionParagraph(xml, out);
    });
}

bool Styles::ReadMasterPage(XmlReader& xml) {
    std::string name(Attr(xml, NS_STYLE, "name"));
    MasterPage page;
    page.layout = std::string(Attr(xml, NS_STYLE, "page-layout-name"));
    bool ok = ForChildren(xml, [&]() {
        bool header = Is(xml, NS_STYLE, "header");
        bool footer = Is(xml, NS_STYLE, "footer");
        if (!header && !footer) return xml.Skip();
        Caption& cap = header ? page.header : page.footer;
        cap.shown = Attr(xml, NS_STYLE, "display") != "false";
        bool regions = false;
        CaptionPart whole;
        bool ok2 = ForChildren(xml, [&]() {
            int part = -1;
            if (Is(xml, NS_STYLE, "region-left")) part = 0;
            else if (Is(xml, NS_STYLE, "region-center")) part = 1;
            else if (Is(xml, NS_STYLE, "region-right")) part = 2;
            if (part >= 0) {
                regions = true;
                // ReadCaptionPart reads the paragraphs of the region.
                return ReadCaptionPart(xml, cap.parts[part]);
            }
            if (Is(xml, NS_TEXT, "p")) {
                // A header without regions: its paragraphs are the centre part.
                if (!whole.pieces.empty()) whole.pieces.push_back({CaptionPart::TEXT, "\n"});
                return ReadCaptionParagraph(xml, whole);
            }
            return xml.Skip();
        });
        if (!regions && !whole.pieces.empty()) cap.parts[1] = whole;
        return ok2;
    });
    if (ok && !name.empty() && masters_.size() < 100000) masters_[name] = std::move(page);
    return ok;
}

bool Styles::ReadStyles(XmlReader& xml, bool common) {
    return ForChildren(xml, [&]() {
        if (xml.Namespace() == NS_STYLE) {
            if (xml.Name() == "style") return ReadStyle(xml, common, false);
            if (xml.Name() == "default-style") return ReadStyle(xml, common, true);
            if (xml.Name() == "page-layout") return ReadPageLayout(xml);
        }
        if (xml.Namespace() == NS_NUMBER) {
            std::string_view n = xml.Name();
            if (n == "number-style" || n == "percentage-style" || n == "currency-style" || n == "date-style" ||
                n == "time-style" || n == "boolean-style" || n == "text-style") {
                std::string kind(n);
                return ReadDataStyle(xml, kind, common);
            }
        }
        return xml.Skip();
    });
}

bool Styles::ReadMasterStyles(XmlReader& xml) {
    return ForChildren(xml, [&]() {
        if (Is(xml, NS_STYLE, "master-page")) return ReadMasterPage(xml);
        return xml.Skip();
    });
}

const StyleDef* Styles::Find(Family family, std::string_view name) const {
    if (family == OTHER || name.empty()) return nullptr;
    auto it = styles_[family].find(name);
    return it == styles_[family].end() ? nullptr : &it->second;
}

void Styles::Chain(StyleDef& def, TextProps& text, CellProps& cell, std::string& dataStyle, int depth) {
    if (depth > kMaxChain || def.state == 1) return;
    def.state = 1;
    if (!def.parent.empty()) {
        auto it = styles_[CELL].find(def.parent);
        if (it != styles_[CELL].end()) Chain(it->second, text, cell, dataStyle, depth + 1);
    } else if (haveDefault_ && &def != &defaultCell_) {
        Chain(defaultCell_, text, cell, dataStyle, depth + 1);
    }
    text.Over(def.text);
    cell.Over(def.cell);
    if (!def.dataStyle.empty()) dataStyle = def.dataStyle;
    def.state = 0;
}

long Styles::AddTextAttr(const TextProps& t) {
    DStyleMgr* mgr = workbook_.GetStyleMgr();
    DTextAttr attr;
    if (!t.font.empty()) {
        DFont font;
        font.SetFont(ssmod::Utf8ToDString(t.font), workbook_.GetFontRLDB());
        DFont* canon = mgr->AddFont(&font);
        attr.SetFont(mgr->GetFontList()->GetIndex(canon));
    }
    if (t.bold > 0) attr.SetBold();
    if (t.italic > 0) attr.SetItalic();
    if (t.strike > 0) attr.SetStrikethrough();
    if (t.script == 1) attr.SetSuperscript();
    if (t.script == 2) attr.SetSubscript();
    if (t.underline > 0) attr.SetUnderline(t.underline);
    if (t.size > 0) {
        DTwip size;
        size.SetPoints(t.size);
        attr.SetSize(&size);
    }
    if (t.color != kNoColor) {
        DColor c;
        c.SetRGB(t.color, workbook_.GetColorPalette());
        attr.SetColor(&c);
    }
    DTextAttr* canon = mgr->AddTextAttr(&attr);
    return mgr->GetTextAttrList()->GetIndex(canon);
}

long Styles::CellStyleID(std::string_view name) {
    if (name.empty()) return -1;
    unsigned long hash = 2166136261ul;
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619ul;
    CacheSlot& slot = cache_[hash % (sizeof cache_ / sizeof cache_[0])];
    if (slot.id >= 0 && name == slot.name) return slot.id;
    auto it = styles_[CELL].find(name);
    if (it == styles_[CELL].end()) return -1;
    StyleDef& def = it->second;
    if (def.id < 0) {
        TextProps text;
        CellProps cell;
        std::string dataStyle;
        Chain(def, text, cell, dataStyle, 0);
        DStyleMgr* mgr = workbook_.GetStyleMgr();
        long id = nextID_++;
        DStyle style;
        style.SetTextAttr(AddTextAttr(text));
        // Borders: only the sides the chain gives, so equal borders compare equal; a style
        // whose sides are all without a line has no border.
        DBorder border;
        DBorderLine* (DBorder::*side[4])() = {&DBorder::GetLeftBorder, &DBorder::GetRightBorder,
                                               &DBorder::GetTopBorder, &DBorder::GetBottomBorder};
        bool anySide = false;
        for (int i = 0; i < 4; ++i) {
            const BorderSide& s = cell.sides[i];
            if (!s.given) continue;
            anySide = anySide || s.kind != DBorderLine::NONE;
            DBorderLine* line = (border.*side[i])();
            line->SetBorder(s.kind);
            if (s.color != kNoColor && s.kind != DBorderLine::NONE) {
                DColor c;
                c.SetRGB(s.color, workbook_.GetColorPalette());
                line->SetColor(&c);
            }
        }
        if (anySide) {
            DBorder* canon = mgr->AddBorder(&border);
            style.SetBorder(mgr->GetBorderList()->GetIndex(canon));
        }
        std::string code = dataStyle.empty() ? std::string() : DataStyleCode(dataStyle);
        DNumFmt fmt;
        fmt.SetNumberFormat(code.empty() ? std::string("General") : code);
        DNumFmt* canonFmt = mgr->AddNumFmt(&fmt);
        style.SetNumFmt(mgr->GetNumFmtList()->GetIndex(canonFmt));
        DCellAttr attr;
        attr.SetAlignment(cell.hAlign >= 0 ? cell.hAlign : static_cast<long>(DCellAttr::GENERAL));
        attr.SetVerticalAlignment(cell.vAlign >= 0 ? cell.vAlign : static_cast<long>(DCellAttr::BOTTOM));
        if (cell.wrap > 0) attr.SetWrap();
        // Cells are protected unless their style says otherwise.
        attr.SetLock(cell.lock >= 0 ? cell.lock : 1);
        if (cell.rotation > 0) attr.SetRotation(cell.rotation);
        if (cell.hasBackground > 0) {
            DColor c;
            c.SetRGB(cell.background, workbook_.GetColorPalette());
            attr.SetBGColor(&c);
        }
        DCellAttr* canonAttr = mgr->AddCellAttr(&attr);
        style.SetCellAttr(mgr->GetCellAttrList()->GetIndex(canonAttr));
        if (def.common) {
            std::string_view shown = def.displayName.empty() ? name : std::string_view(def.displayName);
            style.SetName(ssmod::Utf8ToDString(shown));
        }
        style.AddID(id);
        mgr->AddStyle(&style);
        def.id = id;
    }
    slot.name.assign(name.data(), name.size());
    slot.id = def.id;
    return def.id;
}

void Styles::AddNamedCellStyles() {
    for (auto& [name, def] : styles_[CELL]) {
        if (def.common && def.id < 0) CellStyleID(name);
    }
}

long Styles::TextAttrIndex(std::string_view name) {
    if (name.empty()) return -1;
    auto cached = textAttrs_.find(name);
    if (cached != textAttrs_.end()) return cached->second;
    auto it = styles_[TEXT].find(name);
    if (it == styles_[TEXT].end()) return -1;
    TextProps t = it->second.text;
    long index = t.Any() ? AddTextAttr(t) : -1;
    if (textAttrs_.size() < 100000) textAttrs_[std::string(name)] = index;
    return index;
}

bool Styles::PageSetup(std::string_view tableStyle, DPrintData& print) const {
    const StyleDef* table = Find(TABLE, tableStyle);
    std::string_view master = table != nullptr && !table->masterPage.empty() ? std::string_view(table->masterPage)
                                                                                : std::string_view("Default");
    auto m = masters_.find(master);
    if (m == masters_.end()) return false;
    auto l = layouts_.find(m->second.layout);
    if (l != layouts_.end()) {
        const PageLayout& p = l->second;
        DMargins margins;
        bool anyMargin = false;
        DTwip t;
        if (p.margins[0] >= 0) { t.SetTwips(p.margins[0]); margins.SetTop(&t); anyMargin = true; }
        if (p.margins[1] >= 0) { t.SetTwips(p.margins[1]); margins.SetBottom(&t); anyMargin = true; }
        if (p.margins[2] >= 0) { t.SetTwips(p.margins[2]); margins.SetLeft(&t); anyMargin = true; }
        if (p.margins[3] >= 0) { t.SetTwips(p.margins[3]); margins.SetRight(&t); anyMargin = true; }
        if (anyMargin) print.SetMargins(&margins);
        if (p.orientation >= 0) print.SetOrientation(p.orientation);
        if (p.width > 0 && p.height > 0) {
            // The table holds portrait sizes.
            DTwip w(p.width < p.height ? p.width : p.height), h(p.width < p.height ? p.height : p.width);
            print.SetPaperSize(&w, &h);
            long type = print.MapPaperSizeToPaperType();
            print.SetPaperType(type);
            print.SetPaperSize(&w, &h);
        }
        if (p.scale > 0) print.SetCompression(p.scale);
        if (p.centering >= 0) print.SetCentering(p.centering);
        if (p.grids >= 0) print.SetGrids(p.grids);
        if (p.headings >= 0) print.SetHeadings(p.headings);
    }
    auto build = [&](const Caption& src, long height, bool header) {
        if (!src.shown) return;
        bool any = false;
        for (const CaptionPart& part : src.parts) any = any || !part.pieces.empty();
        if (!any) return;
        DCaption cap;
        if (height >= 0) {
            DTwip h(height);
            cap.SetHeight(&h);
        }
        DTokenStream* streams[3] = {cap.GetLeftPrintStream(), cap.GetCenterPrintStream(), cap.GetRightPrintStream()};
        for (int i = 0; i < 3; ++i) AppendCaption(src.parts[i], *streams[i]);
        if (header) print.SetHeader(&cap);
        else print.SetFooter(&cap);
    };
    const PageLayout* layout = l != layouts_.end() ? &l->second : nullptr;
    build(m->second.header, layout ? layout->headerHeight : -1, true);
    build(m->second.footer, layout ? layout->footerHeight : -1, false);
    return true;
}

}  // namespace ssods
