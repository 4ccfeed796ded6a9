// Format strings cut into tokens by the library's DNumFmt, then written as data styles.
#include "ods_writer/OdsNumberStyles.h"

#include <cstring>
#include <vector>

#include "SSStatus.h"
#include "numfmt/DNumFmt.h"
#include "package/XmlWriter.h"

namespace ssods {

namespace {

struct Token {
    long type;
    std::string text;
};

// The colours a format string names, with their RGB text.
struct NamedColor {
    const char* name;
    const char* rgb;
};
const NamedColor kColors[] = {
    {"BLACK", "#000000"}, {"BLUE", "#0000ff"},    {"CYAN", "#00ffff"},   {"GREEN", "#00ff00"},
    {"MAGENTA", "#ff00ff"}, {"RED", "#ff0000"},   {"WHITE", "#ffffff"},  {"YELLOW", "#ffff00"},
};

std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

// A format string's sections, each a list of tokens.
std::vector<std::vector<Token>> Sections(const std::string& code) {
    std::vector<std::vector<Token>> sections(1);
    DNumFmt fmt;
    fmt.SetNumberFormat(code);
    long pos = 0;
    std::vector<char> buffer(code.size() + 2);
    for (;;) {
        long type = DNumFmt::TOKEN_END;
        long before = pos;
        long status = fmt.GetNextTokenStrAt(pos, type, buffer.data(), static_cast<long>(buffer.size()));
        if (type == DNumFmt::TOKEN_END || pos <= before) break;
        if (status != SS_OK) continue;
        if (type == DNumFmt::TOKEN_SECTION) {
            sections.emplace_back();
            continue;
        }
        sections.back().push_back(Token{type, buffer.data()});
    }
    return sections;
}

// The text a literal token shows: quotes and escapes removed.
std::string LiteralText(const std::string& t) {
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '"') continue;
        if (t[i] == '\\' && i + 1 < t.size()) {
            out += t[++i];
            continue;
        }
        out += t[i];
    }
    return out;
}

bool IsDate(long t) {
    return t == DNumFmt::TOKEN_YEAR || t == DNumFmt::TOKEN_MONTH || t == DNumFmt::TOKEN_DAY ||
           t == DNumFmt::TOKEN_DAY_NAME || t == DNumFmt::TOKEN_QUARTER;
}
bool IsTime(long t) {
    return t == DNumFmt::TOKEN_HOUR || t == DNumFmt::TOKEN_MINUTE || t == DNumFmt::TOKEN_SECOND ||
           t == DNumFmt::TOKEN_SUBSECOND || t == DNumFmt::TOKEN_AMPM;
}

OdsValueKind SectionKind(const std::vector<Token>& tokens) {
    bool date = false, time = false, percent = false, text = false;
    for (const Token& t : tokens) {
        if (IsDate(t.type)) date = true;
        if (IsTime(t.type)) time = true;
        if (t.type == DNumFmt::TOKEN_PERCENT) percent = true;
        if (t.type == DNumFmt::TOKEN_LITERAL && t.text == "@") text = true;
    }
    if (date) return OdsValueKind::DATE;
    if (time) return OdsValueKind::TIME;
    if (percent) return OdsValueKind::PERCENT;
    if (text) return OdsValueKind::TEXT;
    return OdsValueKind::FLOAT;
}

// One element of a data style, as it is written.
struct Element {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;  // number:text and number:currency-symbol content
};

// The number:number (or fraction) element of a number token; false when it cannot be written.
bool NumberElement(const std::string& t, Element& e) {
    size_t slash = t.find('/');
    if (slash != std::string::npos) {
        // "# ?/?": whole part, numerator digits, denominator digits or a fixed denominator.
        size_t space = t.rfind(' ', slash);
        std::string whole = space == std::string::npos ? std::string() : t.substr(0, space);
        std::string num = t.substr(space == std::string::npos ? 0 : space + 1, slash - (space == std::string::npos ? 0 : space + 1));
        std::string den = t.substr(slash + 1);
        e.name = "number:fraction";
        long minInt = 0;
        for (char c : whole) minInt += c == '0';
        e.attributes.push_back({"number:min-integer-digits", std::to_string(minInt)});
        long numDigits = 0;
        for (char c : num) numDigits += (c == '?' || c == '0' || c == '#');
        e.attributes.push_back({"number:min-numerator-digits", std::to_string(numDigits > 0 ? numDigits : 1)});
        bool fixed = !den.empty() && den.find_first_not_of("0123456789") == std::string::npos && den[0] != '0';
        if (fixed) {
            e.attributes.push_back({"number:denominator-value", den});
            e.attributes.push_back({"number:min-denominator-digits", std::to_string(den.size())});
        } else {
            long d = 0;
            for (char c : den) d += (c == '?' || c == '0' || c == '#');
            e.attributes.push_back({"number:min-denominator-digits", std::to_string(d > 0 ? d : 1)});
        }
        return true;
    }
    size_t dot = t.find('.');
    std::string whole = t.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : t.substr(dot + 1);
    long minInt = 0, places = 0, minPlaces = 0, factor = 0;
    bool grouping = false, digitSeen = false;
    for (size_t i = 0; i < whole.size(); ++i) {
        char c = whole[i];
        if (c == '0') minInt++;
        if (c == '0' || c == '#' || c == '?') digitSeen = true;
        if (c == ',') {
            // A comma followed by more digits groups; trailing commas divide by 1000 each.
            bool more = whole.find_first_of("0#?", i) != std::string::npos;
            if (more && digitSeen) grouping = true;
            else if (!more) factor++;
        }
    }
    for (char c : frac) {
        if (c == '0' || c == '#' || c == '?') places++;
        if (c == '0') minPlaces++;
        if (c == ',') factor++;
    }
    e.name = "number:number";
    e.attributes.push_back({"number:decimal-places", std::to_string(places)});
    if (minPlaces != places) e.attributes.push_back({"number:min-decimal-places", std::to_string(minPlaces)});
    e.attributes.push_back({"number:min-integer-digits", std::to_string(minInt)});
    if (grouping) e.attributes.push_back({"number:grouping", "true"});
    if (factor > 0) {
        std::string f = "1";
        for (long i = 0; i < factor; ++i) f += "000";
        e.attributes.push_back({"number:display-factor", f});
    }
    return true;
}

// The elements of one section; false when a token cannot be expressed.
bool SectionElements(const std::vector<Token>& tokens, std::vector<Element>& out, std::string& color,
                     bool& elapsed) {
    auto literal = [&out](const std::string& s) {
        if (s.empty()) return;
        if (!out.empty() && out.back().name == "number:text") {
            out.back().text += s;
        } else {
            Element e;
            e.name = "number:text";
            e.text = s;
            out.push_back(e);
        }
    };
    auto simple = [&out](const char* name, bool isLong) {
        Element e;
        e.name = name;
        if (isLong) e.attributes.push_back({"number:style", "long"});
        out.push_back(e);
    };
    for (const Token& t : tokens) {
        size_t n = t.text.size();
        switch (t.type) {
            case DNumFmt::TOKEN_LITERAL:
                if (t.text == "@") {
                    Element e;
                    e.name = "number:text-content";
                    out.push_back(e);
                } else {
                    literal(LiteralText(t.text));
                }
                break;
            case DNumFmt::TOKEN_NUMBER: {
                Element e;
                if (!NumberElement(t.text, e)) return false;
                out.push_back(e);
                break;
            }
            case DNumFmt::TOKEN_EXPONENT: {
                // The mantissa is the number before: it becomes a scientific number.
                if (out.empty() || out.back().name != "number:number") return false;
                Element& m = out.back();
                m.name = "number:scientific-number";
                long digits = 0;
                for (char c : t.text) digits += c == '0';
                std::vector<std::pair<std::string, std::string>> kept;
                for (auto& a : m.attributes) {
                    if (a.first != "number:display-factor") kept.push_back(a);
                }
                m.attributes = kept;
                m.attributes.push_back({"number:min-exponent-digits", std::to_string(digits > 0 ? digits : 1)});
                break;
            }
            case DNumFmt::TOKEN_PERCENT: literal("%"); break;
            case DNumFmt::TOKEN_CURRENCY: {
                // [$sym-lcid]: the symbol between '$' and '-'.
                std::string inner = t.text.substr(1, n >= 2 ? n - 2 : 0);
                if (!inner.empty() && inner[0] == '$') inner.erase(0, 1);
                std::string symbol = inner.substr(0, inner.find('-'));
                if (!symbol.empty()) {
                    Element e;
                    e.name = "number:currency-symbol";
                    e.text = symbol;
                    out.push_back(e);
                }
                break;
            }
            case DNumFmt::TOKEN_YEAR: simple("number:year", n > 2); break;
            case DNumFmt::TOKEN_MONTH: {
                Element e;
                e.name = "number:month";
                if (n == 2 || n == 4) e.attributes.push_back({"number:style", "long"});
                if (n >= 3) e.attributes.push_back({"number:textual", "true"});
                out.push_back(e);
                break;
            }
            case DNumFmt::TOKEN_DAY: simple("number:day", n >= 2); break;
            case DNumFmt::TOKEN_DAY_NAME: simple("number:day-of-week", n >= 4); break;
            case DNumFmt::TOKEN_QUARTER: simple("number:quarter", n >= 2); break;
            case DNumFmt::TOKEN_HOUR:
                if (t.text[0] == '[') elapsed = true;
                simple("number:hours", t.text[0] == '[' ? n >= 4 : n >= 2);
                break;
            case DNumFmt::TOKEN_MINUTE:
                if (t.text[0] == '[') elapsed = true;
                simple("number:minutes", t.text[0] == '[' ? n >= 4 : n >= 2);
                break;
            case DNumFmt::TOKEN_SECOND:
                if (t.text[0] == '[') elapsed = true;
                simple("number:seconds", t.text[0] == '[' ? n >= 4 : n >= 2);
                break;
            case DNumFmt::TOKEN_SUBSECOND: {
                if (out.empty() || out.back().name != "number:seconds") return false;
                out.back().attributes.push_back({"number:decimal-places", std::to_string(n > 0 ? n - 1 : 0)});
                break;
            }
            case DNumFmt::TOKEN_AMPM: simple("number:am-pm", false); break;
            case DNumFmt::TOKEN_COLOR: {
                std::string name = Upper(t.text.substr(1, n >= 2 ? n - 2 : 0));
                bool known = false;
                for (const NamedColor& c : kColors) {
                    if (name == c.name) {
                        color = c.rgb;
                        known = true;
                    }
                }
                if (!known) return false;
                break;
            }
            case DNumFmt::TOKEN_SKIP: literal(" "); break;
            case DNumFmt::TOKEN_GENERAL: {
                Element e;
                e.name = "number:number";
                e.attributes.push_back({"number:min-integer-digits", "1"});
                out.push_back(e);
                break;
            }
            case DNumFmt::TOKEN_NO_COMMA:
            case DNumFmt::TOKEN_COMMA: break;
            default:  // conditions, fill characters
                return false;
        }
    }
    return true;
}

const char* StyleElement(OdsValueKind kind) {
    switch (kind) {
        case OdsValueKind::DATE: return "number:date-style";
        case OdsValueKind::TIME: return "number:time-style";
        case OdsValueKind::PERCENT: return "number:percentage-style";
        case OdsValueKind::TEXT: return "number:text-style";
        default: return "number:number-style";
    }
}

struct Built {
    OdsValueKind kind;
    std::vector<Element> elements;
    std::string color;
    bool elapsed = false;
};

void WriteStyle(sspkg::XmlWriter& xml, const std::string& name, const Built& b, bool isVolatile,
                const std::vector<std::pair<std::string, std::string>>& maps) {
    xml.Start(StyleElement(b.kind));
    xml.Attribute("style:name", name);
    if (isVolatile) xml.Attribute("style:volatile", "true");
    if (b.elapsed) xml.Attribute("number:truncate-on-overflow", "false");
    if (!b.color.empty()) {
        xml.Start("style:text-properties");
        xml.Attribute("fo:color", b.color);
        xml.End();
    }
    for (const Element& e : b.elements) {
        xml.Start(e.name);
        for (const auto& a : e.attributes) xml.Attribute(a.first, a.second);
        if (!e.text.empty()) xml.Text(e.text);
        xml.End();
    }
    for (const auto& m : maps) {
        xml.Start("style:map");
        xml.Attribute("style:condition", m.first);
        xml.Attribute("style:apply-style-name", m.second);
        xml.End();
    }
    xml.End();
}

}  // namespace

OdsValueKind OdsNumberStyles::KindOf(const std::string& code) {
    std::vector<std::vector<Token>> sections = Sections(code);
    return SectionKind(sections[0]);
}

bool OdsNumberStyles::Write(const std::string& code, const std::string& name, sspkg::XmlWriter& xml,
                            OdsValueKind& kind, bool& written) {
    written = false;
    kind = OdsValueKind::FLOAT;
    std::vector<std::vector<Token>> sections = Sections(code);
    if (sections.size() == 1 && sections[0].size() == 1 && sections[0][0].type == DNumFmt::TOKEN_GENERAL) return true;
    if (sections.size() > 4) return false;
    std::vector<Built> built(sections.size());
    for (size_t i = 0; i < sections.size(); ++i) {
        built[i].kind = SectionKind(sections[i]);
        if (!SectionElements(sections[i], built[i].elements, built[i].color, built[i].elapsed)) return false;
    }
    kind = built[0].kind;
    // A text section applies to text only: it is left out.
    if (built.size() > 1 && built.back().kind == OdsValueKind::TEXT) built.pop_back();
    // One section: the style itself. Two: >=0 and the rest. Three: >0, <0 and zero.
    if (built.size() == 1) {
        WriteStyle(xml, name, built[0], false, {});
    } else if (built.size() == 2) {
        WriteStyle(xml, name + "P0", built[0], true, {});
        WriteStyle(xml, name, built[1], false, {{"value()>=0", name + "P0"}});
    } else {
        WriteStyle(xml, name + "P0", built[0], true, {});
        WriteStyle(xml, name + "P1", built[1], true, {});
        WriteStyle(xml, name, built[2], false, {{"value()>0", name + "P0"}, {"value()<0", name + "P1"}});
    }
    written = true;
    return true;
}

}  // namespace ssods
