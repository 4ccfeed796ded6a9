// Style elements of SpreadsheetML: alignment, borders, font, interior, number format and
// protection over the parent style's.
#include "ssml_reader/SsmlStyles.h"

#include "format/DBorderLine.h"
#include "format/DCellAttr.h"
#include "format/DTextAttr.h"
#include "package/Xml.h"

#include <charconv>
#include <cmath>

namespace ssmod {
namespace {

struct Named {
    const char* name;
    long value;
};
const Named kHorizontal[] = {
    {"Automatic", DCellAttr::GENERAL}, {"General", DCellAttr::GENERAL},  {"Left", DCellAttr::LEFT},
    {"Center", DCellAttr::CENTER},     {"Right", DCellAttr::RIGHT},      {"Fill", DCellAttr::FILL},
    {"Justify", DCellAttr::JUSTIFY},   {"CenterAcrossSelection", DCellAttr::CENTER},
    {"Distributed", DCellAttr::JUSTIFY}, {"JustifyDistributed", DCellAttr::JUSTIFY},
};
const Named kVertical[] = {
    {"Automatic", DCellAttr::BOTTOM}, {"Top", DCellAttr::TOP},
    {"Bottom", DCellAttr::BOTTOM},    {"Center", DCellAttr::VERTICAL_CENTER},
    {"Justify", DCellAttr::VERTICAL_CENTER}, {"Distributed", DCellAttr::VERTICAL_CENTER},
    {"JustifyDistributed", DCellAttr::VERTICAL_CENTER},
};
const Named kUnderline[] = {
    {"None", DTextAttr::NONE},
    {"Single", DTextAttr::SINGLE},
    {"Double", DTextAttr::DOUBLE},
    {"SingleAccounting", DTextAttr::SINGLE_ACCOUNTING},
    {"DoubleAccounting", DTextAttr::DOUBLE_ACCOUNTING},
};
// Line kinds by line style, for thin (weight 0 or 1) and thicker lines.
struct LineStyle {
    const char* name;
    long thin, medium, thick;
};
const LineStyle kLineStyles[] = {
    {"None", DBorderLine::NONE, DBorderLine::NONE, DBorderLine::NONE},
    {"Continuous", DBorderLine::THIN_SINGLE, DBorderLine::THICK_SINGLE, DBorderLine::EXTRA_THICK},
    {"Dash", DBorderLine::THIN_DASH, DBorderLine::THICK_DASH, DBorderLine::THICK_DASH},
    {"Dot", DBorderLine::THIN_DOT, DBorderLine::THICK_DOT, DBorderLine::THICK_DOT},
    {"DashDot", DBorderLine::THIN_DOT_DASH, DBorderLine::THICK_DOT_DASH, DBorderLine::THICK_DOT_DASH},
    {"DashDotDot", DBorderLine::THIN_DOT_DASH, DBorderLine::THICK_DOT_DASH, DBorderLine::THICK_DOT_DASH},
    {"SlantDashDot", DBorderLine::THICK_DOT_DASH, DBorderLine::THICK_DOT_DASH, DBorderLine::THICK_DOT_DASH},
    {"Double", DBorderLine::DOUBLE, DBorderLine::DOUBLE, DBorderLine::DOUBLE},
};
// The named number formats and the codes they stand for.
struct NamedFormat {
    const char* name;
    const char* code;
};
const NamedFormat kFormats[] = {
    {"General", "General"},
    {"General Number", "General"},
    {"General Date", "m/d/yyyy h:mm"},
    {"Long Date", "dddd, mmmm d, yyyy"},
    {"Medium Date", "d-mmm-yy"},
    {"Short Date", "m/d/yyyy"},
    {"Long Time", "h:mm:ss AM/PM"},
    {"Medium Time", "h:mm AM/PM"},
    {"Short Time", "h:mm"},
    {"Currency", "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)"},
    {"Euro Currency", "[$\xE2\x82\xAC-2] #,##0.00"},
    {"Fixed", "0.00"},
    {"Standard", "#,##0.00"},
    {"Percent", "0.00%"},
    {"Scientific", "0.00E+00"},
    {"Yes/No", "\"Yes\";\"Yes\";\"No\""},
    {"True/False", "\"True\";\"True\";\"False\""},
    {"On/Off", "\"On\";\"On\";\"Off\""},
};

template <typename T, size_t N>
const T* Find(const T (&table)[N], std::string_view name) {
    for (const T& row : table) {
        if (name == row.name) return &row;
    }
    return nullptr;
}

bool Flag(sspkg::XmlReader& x, std::string_view name) {
    const std::string_view* v = SsmlAttr(x, name);
    return v != nullptr && (*v == "1" || *v == "true" || *v == "True");
}

bool Number(const std::string_view* v, double& out) {
    if (v == nullptr) return false;
    auto r = std::from_chars(v->data(), v->data() + v->size(), out, std::chars_format::general);
    return r.ec == std::errc() && std::isfinite(out);
}

}  // namespace

const std::string_view* SsmlAttr(sspkg::XmlReader& x, std::string_view name) {
    const std::string_view* v = x.Attribute(SSML_NS, name);
    return v != nullptr ? v : x.Attribute(sspkg::kNoNamespace, name);
}

std::string SsmlFormatCode(std::string_view format) {
    const NamedFormat* f = Find(kFormats, format);
    return f != nullptr ? std::string(f->code) : std::string(format.substr(0, 1024));
}

bool SsmlStyles::ReadStyle(sspkg::XmlReader& x) {
    std::string id;
    if (const std::string_view* v = SsmlAttr(x, "ID")) id.assign(v->data(), v->size());
    // A style is read over its parent's, or over the Default style's when it names none.
    StyleDesc desc;
    const std::string_view* parent = SsmlAttr(x, "Parent");
    long p = parent != nullptr ? IdOf(*parent) : DefaultId();
    if (p >= 0) desc = descs_[p];
    desc.name.clear();
    if (const std::string_view* name = SsmlAttr(x, "Name")) desc.name.assign(name->data(), std::min<size_t>(name->size(), 255));
    for (;;) {
        sspkg::XmlReader::Event e = x.Next();
        if (e == sspkg::XmlReader::ERROR || e == sspkg::XmlReader::DONE) return false;
        if (e == sspkg::XmlReader::END) break;
        if (e != sspkg::XmlReader::START) continue;
        std::string_view n = x.Name();
        if (n == "Alignment") {
            if (const std::string_view* h = SsmlAttr(x, "Horizontal")) {
                if (const Named* a = Find(kHorizontal, *h)) desc.hAlign = a->value;
            }
            if (const std::string_view* v = SsmlAttr(x, "Vertical")) {
                if (const Named* a = Find(kVertical, *v)) desc.vAlign = a->value;
            }
            if (SsmlAttr(x, "WrapText") != nullptr) desc.wrap = Flag(x, "WrapText");
            if (!x.Skip()) return false;
        } else if (n == "Borders") {
            for (;;) {
                e = x.Next();
                if (e == sspkg::XmlReader::ERROR || e == sspkg::XmlReader::DONE) return false;
                if (e == sspkg::XmlReader::END) break;
                if (e != sspkg::XmlReader::START) continue;
                const std::string_view* pos = SsmlAttr(x, "Position");
                SideDesc* side = pos == nullptr        ? nullptr
                                 : *pos == "Left"   ? &desc.left
                                 : *pos == "Right"  ? &desc.right
                                 : *pos == "Top"    ? &desc.top
                                 : *pos == "Bottom" ? &desc.bottom
                                                    : nullptr;
                if (side != nullptr && x.Name() == "Border") {
                    const std::string_view* style = SsmlAttr(x, "LineStyle");
                    const LineStyle* ls = style != nullptr ? Find(kLineStyles, *style) : nullptr;
                    double weight = 1;
                    Number(SsmlAttr(x, "Weight"), weight);
                    if (ls == nullptr) ls = &kLineStyles[1];
                    side->kind = weight >= 3 ? ls->thick : weight >= 2 ? ls->medium : ls->thin;
                    side->color = kNoColor;
                    if (const std::string_view* c = SsmlAttr(x, "Color")) side->color = ParseHexColor(*c);
                }
                if (!x.Skip()) return false;
            }
        } else if (n == "Font") {
            FontDesc& f = desc.font;
            if (const std::string_view* v = SsmlAttr(x, "FontName")) f.name.assign(v->data(), std::min<size_t>(v->size(), 255));
            double size = 0;
            if (Number(SsmlAttr(x, "Size"), size) && size > 0) f.points = size;
            if (SsmlAttr(x, "Bold") != nullptr) f.bold = Flag(x, "Bold");
            if (SsmlAttr(x, "Italic") != nullptr) f.italic = Flag(x, "Italic");
            if (SsmlAttr(x, "StrikeThrough") != nullptr) f.strike = Flag(x, "StrikeThrough");
            if (const std::string_view* u = SsmlAttr(x, "Underline")) {
                if (const Named* a = Find(kUnderline, *u)) f.underline = a->value;
            }
            if (const std::string_view* c = SsmlAttr(x, "Color")) f.color = ParseHexColor(*c);
            if (const std::string_view* v = SsmlAttr(x, "VerticalAlign")) {
                f.superscript = *v == "Superscript";
                f.subscript = *v == "Subscript";
            }
            if (!x.Skip()) return false;
        } else if (n == "Interior") {
            const std::string_view* pattern = SsmlAttr(x, "Pattern");
            const std::string_view* color = SsmlAttr(x, "Color");
            if (pattern != nullptr && *pattern == "None") desc.fill = kNoColor;
            else if (color != nullptr) desc.fill = ParseHexColor(*color);
            if (!x.Skip()) return false;
        } else if (n == "NumberFormat") {
            if (const std::string_view* f = SsmlAttr(x, "Format")) {
                std::string code = SsmlFormatCode(*f);
                desc.numFmt = code == "General" ? std::string() : code;
            }
            if (!x.Skip()) return false;
        } else if (n == "Protection") {
            if (SsmlAttr(x, "Protected") != nullptr) desc.locked = Flag(x, "Protected") ? 1 : 0;
            if (!x.Skip()) return false;
        } else if (!x.Skip()) {
            return false;
        }
    }
    if (id.empty() || id.size() > 255 || ids_.count(id) != 0) return true;
    long readerId = next_++;
    builder_.Add(desc, readerId);
    ids_.emplace(id, readerId);
    descs_.emplace(readerId, std::move(desc));
    return true;
}

long SsmlStyles::IdOf(std::string_view id) const {
    auto it = ids_.find(id);
    return it == ids_.end() ? -1 : it->second;
}

bool SsmlStyles::IsDate(long id) const {
    auto it = descs_.find(id);
    return it != descs_.end() && IsDateCode(it->second.numFmt);
}

const FontDesc* SsmlStyles::FontOf(long id) const {
    auto it = descs_.find(id);
    return it == descs_.end() ? nullptr : &it->second.font;
}

}  // namespace ssmod
