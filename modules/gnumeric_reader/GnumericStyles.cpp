// Style elements, the workbook's style IDs and the region lookup of a sheet.
#include "gnumeric_reader/GnumericStyles.h"

#include "format/DBorderLine.h"
#include "format/DCellAttr.h"
#include "format/DTextAttr.h"
#include "gnumeric_reader/GnumericText.h"
#include "package/Xml.h"
#include "reader_common/SheetDelivery.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ssmod {
namespace {

// Attribute values of a Style, in both the symbolic and the older numeric spelling.
struct Named {
    const char* name;
    long value;
};
const Named kHorizontal[] = {
    {"GNM_HALIGN_GENERAL", DCellAttr::GENERAL}, {"GNM_HALIGN_LEFT", DCellAttr::LEFT},
    {"GNM_HALIGN_RIGHT", DCellAttr::RIGHT},     {"GNM_HALIGN_CENTER", DCellAttr::CENTER},
    {"GNM_HALIGN_FILL", DCellAttr::FILL},       {"GNM_HALIGN_JUSTIFY", DCellAttr::JUSTIFY},
    {"GNM_HALIGN_CENTER_ACROSS_SELECTION", DCellAttr::CENTER},
    {"GNM_HALIGN_DISTRIBUTED", DCellAttr::JUSTIFY},
    {"1", DCellAttr::GENERAL}, {"2", DCellAttr::LEFT}, {"4", DCellAttr::RIGHT}, {"8", DCellAttr::CENTER},
    {"16", DCellAttr::FILL}, {"32", DCellAttr::JUSTIFY}, {"64", DCellAttr::CENTER}, {"128", DCellAttr::JUSTIFY},
};
const Named kVertical[] = {
    {"GNM_VALIGN_TOP", DCellAttr::TOP},         {"GNM_VALIGN_BOTTOM", DCellAttr::BOTTOM},
    {"GNM_VALIGN_CENTER", DCellAttr::VERTICAL_CENTER}, {"GNM_VALIGN_JUSTIFY", DCellAttr::VERTICAL_CENTER},
    {"GNM_VALIGN_DISTRIBUTED", DCellAttr::VERTICAL_CENTER},
    {"1", DCellAttr::TOP}, {"2", DCellAttr::BOTTOM}, {"4", DCellAttr::VERTICAL_CENTER},
    {"8", DCellAttr::VERTICAL_CENTER}, {"16", DCellAttr::VERTICAL_CENTER},
};
// Border line styles by their number.
const long kBorderKinds[] = {
    DBorderLine::NONE,           // 0 none
    DBorderLine::THIN_SINGLE,    // 1 thin
    DBorderLine::THICK_SINGLE,   // 2 medium
    DBorderLine::THIN_DASH,      // 3 dashed
    DBorderLine::THIN_DOT,       // 4 dotted
    DBorderLine::EXTRA_THICK,    // 5 thick
    DBorderLine::DOUBLE,         // 6 double
    DBorderLine::THIN_SINGLE,    // 7 hair
    DBorderLine::THICK_DASH,     // 8 medium dashed
    DBorderLine::THIN_DOT_DASH,  // 9 dash dot
    DBorderLine::THICK_DOT_DASH, // 10 medium dash dot
    DBorderLine::THIN_DOT_DASH,  // 11 dash dot dot
    DBorderLine::THICK_DOT_DASH, // 12 medium dash dot dot
    DBorderLine::THICK_DOT_DASH, // 13 slanted dash dot
};

long Lookup(const Named* table, size_t n, std::string_view v, long fallback) {
    for (size_t i = 0; i < n; ++i) {
        if (v == table[i].name) return table[i].value;
    }
    return fallback;
}

const std::string_view* Attr(sspkg::XmlReader& x, std::string_view name) {
    for (const sspkg::XmlAttribute& a : x.Attributes()) {
        if (a.name == name) return &a.value;
    }
    return nullptr;
}

bool Flag(sspkg::XmlReader& x, std::string_view name) {
    const std::string_view* v = Attr(x, name);
    return v != nullptr && *v != "0" && *v != "false" && *v != "FALSE" && !v->empty();
}

long Int(sspkg::XmlReader& x, std::string_view name, long fallback) {
    const std::string_view* v = Attr(x, name);
    if (v == nullptr) return fallback;
    long out = 0;
    auto r = std::from_chars(v->data(), v->data() + v->size(), out);
    return r.ec == std::errc() ? out : fallback;
}

unsigned long Color(sspkg::XmlReader& x, std::string_view name) {
    const std::string_view* v = Attr(x, name);
    unsigned long rgb = 0;
    return v != nullptr && ParseGnumericColor(*v, rgb) ? rgb : kNoColor;
}

}  // namespace

bool ReadGnumericStyle(sspkg::XmlReader& x, StyleDesc& desc) {
    desc = StyleDesc();
    if (const std::string_view* h = Attr(x, "HAlign"))
        desc.hAlign = Lookup(kHorizontal, sizeof kHorizontal / sizeof kHorizontal[0], *h, DCellAttr::GENERAL);
    if (const std::string_view* v = Attr(x, "VAlign"))
        desc.vAlign = Lookup(kVertical, sizeof kVertical / sizeof kVertical[0], *v, DCellAttr::BOTTOM);
    desc.wrap = Flag(x, "WrapText");
    if (Attr(x, "Locked") != nullptr) desc.locked = Flag(x, "Locked") ? 1 : 0;
    // A shade (pattern) paints the background colour; none leaves the cell unfilled.
    if (Int(x, "Shade", 0) > 0) desc.fill = Color(x, "Back");
    desc.font.color = Color(x, "Fore");
    if (const std::string_view* f = Attr(x, "Format")) {
        if (*f != "General") desc.numFmt = std::string(*f);
    }
    // Every child is read to its end, so the next END is the Style's own.
    for (;;) {
        sspkg::XmlReader::Event e = x.Next();
        if (e == sspkg::XmlReader::ERROR || e == sspkg::XmlReader::DONE) return false;
        if (e == sspkg::XmlReader::END) return true;
        if (e != sspkg::XmlReader::START) continue;
        if (x.Name() == "Font") {
            const std::string_view* unit = Attr(x, "Unit");
            if (unit != nullptr) {
                double points = 0;
                auto r = std::from_chars(unit->data(), unit->data() + unit->size(), points);
                if (r.ec == std::errc() && std::isfinite(points)) desc.font.points = points;
            }
            desc.font.bold = Flag(x, "Bold");
            desc.font.italic = Flag(x, "Italic");
            desc.font.strike = Flag(x, "StrikeThrough");
            long underline = Int(x, "Underline", 0);
            desc.font.underline = underline == 2 || underline == 4 ? DTextAttr::DOUBLE
                                  : underline != 0                  ? DTextAttr::SINGLE
                                                                    : DTextAttr::NONE;
            long script = Int(x, "Script", 0);
            desc.font.superscript = script > 0;
            desc.font.subscript = script < 0;
            std::string name;
            if (!x.ReadText(name)) return false;
            if (name.size() > 255) name.resize(255);
            desc.font.name = name;
        } else if (x.Name() == "StyleBorder") {
            for (;;) {
                e = x.Next();
                if (e == sspkg::XmlReader::ERROR || e == sspkg::XmlReader::DONE) return false;
                if (e == sspkg::XmlReader::END) break;
                if (e != sspkg::XmlReader::START) continue;
                SideDesc* side = x.Name() == "Top"      ? &desc.top
                                 : x.Name() == "Bottom" ? &desc.bottom
                                 : x.Name() == "Left"   ? &desc.left
                                 : x.Name() == "Right"  ? &desc.right
                                                        : nullptr;
                if (side != nullptr) {
                    long style = Int(x, "Style", 0);
                    side->kind = style >= 0 && style < static_cast<long>(sizeof kBorderKinds / sizeof kBorderKinds[0])
                                     ? kBorderKinds[style]
                                     : static_cast<long>(DBorderLine::THIN_SINGLE);
                    side->color = side->kind == DBorderLine::NONE ? kNoColor : Color(x, "Color");
                }
                if (!x.Skip()) return false;
            }
        } else if (!x.Skip()) {
            return false;
        }
    }
}

long GnumericStyleTable::IdOf(const StyleDesc& s) {
    std::string key;
    auto num = [&](long v) {
        key += std::to_string(v);
        key.push_back('|');
    };
    key += s.font.name;
    key.push_back('|');
    key += std::to_string(s.font.points);
    num(s.font.bold);
    num(s.font.italic);
    num(s.font.strike);
    num(s.font.superscript);
    num(s.font.subscript);
    num(s.font.underline);
    num(static_cast<long>(s.font.color));
    for (const SideDesc* side : {&s.left, &s.right, &s.top, &s.bottom}) {
        num(side->kind);
        num(static_cast<long>(side->color));
    }
    num(static_cast<long>(s.fill));
    num(s.hAlign);
    num(s.vAlign);
    num(s.wrap);
    num(s.locked);
    key += s.numFmt;
    auto it = ids_.find(key);
    if (it != ids_.end()) return it->second;
    long id = static_cast<long>(fonts_.size());
    builder_.Add(s, id);
    fonts_.push_back(s.font);
    dates_.push_back(IsDateCode(s.numFmt));
    descs_.push_back(s);
    ids_.emplace(std::move(key), id);
    return id;
}

long GnumericStyleTable::WithFormat(long id, std::string_view code) {
    StyleDesc desc = id >= 0 && id < static_cast<long>(descs_.size()) ? descs_[static_cast<size_t>(id)] : StyleDesc();
    std::string format(code.substr(0, 1024));
    if (format == "General") format.clear();
    if (format == desc.numFmt) return id;
    desc.numFmt = std::move(format);
    return IdOf(desc);
}

bool GnumericStyleTable::IsDate(long id) const {
    return id >= 0 && id < static_cast<long>(dates_.size()) && dates_[static_cast<size_t>(id)];
}

const FontDesc* GnumericStyleTable::FontOf(long id) const {
    return id >= 0 && id < static_cast<long>(fonts_.size()) ? &fonts_[static_cast<size_t>(id)] : nullptr;
}

void StyleRegions::Add(long row1, long col1, long row2, long col2, long style) {
    if (row2 < row1) std::swap(row1, row2);
    if (col2 < col1) std::swap(col1, col2);
    if (row1 >= kSheetRows || col1 >= kSheetColumns || row2 < 0 || col2 < 0) return;
    regions_.push_back({std::max(row1, 0L), std::max(col1, 0L), std::min(row2, kSheetRows - 1),
                        std::min(col2, kSheetColumns - 1), style});
}

void StyleRegions::Start() {
    std::stable_sort(regions_.begin(), regions_.end(),
                     [](const Region& a, const Region& b) { return a.row1 < b.row1; });
    next_ = 0;
    active_.clear();
    ends_ = decltype(ends_)();
    row_ = -1;
}

long StyleRegions::StyleAt(long row, long col) {
    if (row != row_) {
        row_ = row;
        while (!ends_.empty() && ends_.top().first < row) {
            size_t gone = ends_.top().second;
            ends_.pop();
            auto range = active_.equal_range(regions_[gone].col1);
            for (auto it = range.first; it != range.second; ++it) {
                if (it->second == gone) {
                    active_.erase(it);
                    break;
                }
            }
        }
        while (next_ < regions_.size() && regions_[next_].row1 <= row) {
            if (regions_[next_].row2 >= row) {
                active_.emplace(regions_[next_].col1, next_);
                ends_.emplace(regions_[next_].row2, next_);
            }
            ++next_;
        }
    }
    // The region starting at or before the column with the largest first column; a later
    // region (in file order) wins among overlapping ones that start there.
    auto it = active_.upper_bound(col);
    while (it != active_.begin()) {
        --it;
        const Region& r = regions_[it->second];
        if (r.col2 >= col) return r.style;
        // Regions do not overlap in sound files: the one just before is the only candidate.
        break;
    }
    return -1;
}

}  // namespace ssmod
