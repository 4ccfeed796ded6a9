// Style tables to deduplicated format records.
#include "xlsx_reader/StyleSheet.h"

#include "common/BuiltInNumberFormats.h"
#include "format/DBorder.h"
#include "format/DBorderLine.h"
#include "format/DCellAttr.h"
#include "format/DColor.h"
#include "format/DFont.h"
#include "format/DFormatList.h"
#include "format/DStyle.h"
#include "format/DStyleMgr.h"
#include "format/DTextAttr.h"
#include "formula/TextUtf8.h"
#include "foundation/DTwip.h"
#include "model/DWorkbook.h"
#include "numfmt/DNumFmt.h"
#include "reader_common/FormatCode.h"
#include "xlsx_reader/XlsxNamespaces.h"
#include "xlsx_reader/XlsxText.h"
#include "xlsx_reader/XmlWalk.h"

namespace ssmod {
namespace xlsx {
namespace {

// The RGB of a font's colour; the theme's first dark colour without a tint is the automatic
// text colour, which a format without a colour shows too.
unsigned long FontColor(const ColorResolver& colors, const ColorDesc& desc) {
    if (desc.kind == ColorDesc::THEME && desc.value == 1 && desc.tint == 0) return kNoColor;
    return colors.Resolve(desc);
}

// Entries of one table the reader keeps; a file claiming more is cut there.
constexpr size_t kMaxEntries = 1u << 20;

struct Named {
    const char* name;
    long kind;
};

// Border line styles of the file and the library's line kinds.
const Named kBorderKinds[] = {
    {"none", DBorderLine::NONE},
    {"thin", DBorderLine::THIN_SINGLE},
    {"hair", DBorderLine::THIN_SINGLE},
    {"dotted", DBorderLine::THIN_DOT},
    {"dashed", DBorderLine::THIN_DASH},
    {"dashDot", DBorderLine::THIN_DOT_DASH},
    {"dashDotDot", DBorderLine::THIN_DOT_DASH},
    {"medium", DBorderLine::THICK_SINGLE},
    {"mediumDashed", DBorderLine::THICK_DASH},
    {"mediumDashDot", DBorderLine::THICK_DOT_DASH},
    {"mediumDashDotDot", DBorderLine::THICK_DOT_DASH},
    {"slantDashDot", DBorderLine::THICK_DOT_DASH},
    {"thick", DBorderLine::EXTRA_THICK},
    {"double", DBorderLine::DOUBLE},
};

const Named kHorizontal[] = {
    {"general", DCellAttr::GENERAL},
    {"left", DCellAttr::LEFT},
    {"center", DCellAttr::CENTER},
    {"centerContinuous", DCellAttr::CENTER},
    {"right", DCellAttr::RIGHT},
    {"justify", DCellAttr::JUSTIFY},
    {"distributed", DCellAttr::JUSTIFY},
    {"fill", DCellAttr::FILL},
};

const Named kVertical[] = {
    {"top", DCellAttr::TOP},
    {"center", DCellAttr::VERTICAL_CENTER},
    {"bottom", DCellAttr::BOTTOM},
    {"justify", DCellAttr::VERTICAL_CENTER},
    {"distributed", DCellAttr::VERTICAL_CENTER},
};

const Named kUnderlines[] = {
    {"none", DTextAttr::NONE},
    {"single", DTextAttr::SINGLE},
    {"double", DTextAttr::DOUBLE},
    {"singleAccounting", DTextAttr::SINGLE_ACCOUNTING},
    {"doubleAccounting", DTextAttr::DOUBLE_ACCOUNTING},
};

template <size_t N>
long Lookup(const Named (&table)[N], std::string_view name, long fallback) {
    for (const Named& n : table) {
        if (name == n.name) return n.kind;
    }
    return fallback;
}

// An index attribute in [0, kMaxEntries); false when absent or out of range.
bool IndexAttr(const sspkg::XmlReader& xml, std::string_view name, long& out) {
    const std::string_view* v = xml.Attribute(NS_NONE, name);
    return v != nullptr && ParseLong(*v, 0, static_cast<long>(kMaxEntries), out);
}

// Whether a boolean-valued element (<b/>, <b val="0"/>) is on.
bool On(const sspkg::XmlReader& xml) { return ParseBool(xml.Attribute(NS_NONE, "val"), true); }

}  // namespace

bool ReadFontProperty(const sspkg::XmlReader& xml, FontDesc& font) {
    if (xml.Namespace() != NS_MAIN) return false;
    std::string_view n = xml.Name();
    std::string_view val = Attr(xml, "val");
    if (n == "b") {
        font.bold = On(xml);
    } else if (n == "i") {
        font.italic = On(xml);
    } else if (n == "strike") {
        font.strike = On(xml);
    } else if (n == "u") {
        font.underline = val.empty() ? static_cast<long>(DTextAttr::SINGLE) : Lookup(kUnderlines, val, DTextAttr::SINGLE);
    } else if (n == "sz") {
        double size = 0;
        if (ParseDouble(val, size) && size > 0 && size < 4096) font.size = size;
    } else if (n == "color") {
        font.color = ReadColorDesc(xml);
    } else if (n == "name" || n == "rFont") {
        font.name = DecodeEscapes(val);
    } else if (n == "vertAlign") {
        font.superscript = val == "superscript";
        font.subscript = val == "subscript";
    } else {
        return false;
    }
    font.any = true;
    return true;
}

StyleSheet::StyleSheet(DWorkbook& workbook) : workbook_(workbook) {}

bool StyleSheet::ReadFont(sspkg::XmlReader& xml) {
    FontDesc font;
    bool ok = WalkChildren(xml, [&](sspkg::XmlReader& x) {
        ReadFontProperty(x, font);
        return x.Skip();
    });
    if (ok && fonts_.size() < kMaxEntries) fonts_.push_back(font);
    return ok;
}

bool StyleSheet::ReadFill(sspkg::XmlReader& xml) {
    Fill fill;
    bool ok = WalkChildren(xml, [&](sspkg::XmlReader& x) {
        if (Is(x, NS_MAIN, "patternFill")) {
            std::string_view pattern = Attr(x, "patternType");
            // A pattern fill without a type still shows its colours when it gives one.
            fill.none = pattern == "none";
            bool typed = !pattern.empty();
            bool ok2 = WalkChildren(x, [&](sspkg::XmlReader& c) {
                if (Is(c, NS_MAIN, "fgColor")) fill.fg = ReadColorDesc(c);
                if (Is(c, NS_MAIN, "bgColor")) fill.bg = ReadColorDesc(c);
                return c.Skip();
            });
            if (!typed && fill.fg.kind == ColorDesc::NONE) fill.none = true;
            return ok2;
        }
        if (Is(x, NS_MAIN, "gradientFill")) {
            // The first stop's colour stands for the gradient.
            bool first = true;
            fill.none = false;
            return WalkChildren(x, [&](sspkg::XmlReader& stop) {
                return WalkChildren(stop, [&](sspkg::XmlReader& c) {
                    if (first && Is(c, NS_MAIN, "color")) {
                        fill.fg = ReadColorDesc(c);
                        first = false;
                    }
                    return c.Skip();
                });
            });
        }
        return x.Skip();
    });
    if (ok && fills_.size() < kMaxEntries) fills_.push_back(fill);
    return ok;
}

bool StyleSheet::ReadBorder(sspkg::XmlReader& xml) {
    Border border;
    bool ok = WalkChildren(xml, [&](sspkg::XmlReader& x) {
        Side* side = nullptr;
        if (x.Namespace() == NS_MAIN) {
            std::string_view n = x.Name();
            if (n == "left" || n == "start") side = &border.left;
            else if (n == "right" || n == "end") side = &border.right;
            else if (n == "top") side = &border.top;
            else if (n == "bottom") side = &border.bottom;
        }
        if (side == nullptr) return x.Skip();
        if (const std::string_view* style = x.Attribute(NS_NONE, "style"))
            side->kind = Lookup(kBorderKinds, *style, DBorderLine::THIN_SINGLE);
        return WalkChildren(x, [&](sspkg::XmlReader& c) {
            if (Is(c, NS_MAIN, "color")) side->color = ReadColorDesc(c);
            return c.Skip();
        });
    });
    if (ok && borders_.size() < kMaxEntries) borders_.push_back(border);
    return ok;
}

bool StyleSheet::ReadXf(sspkg::XmlReader& xml, std::vector<Xf>& into, bool cellXf) {
    Xf xf;
    xf.hasNumFmt = IndexAttr(xml, "numFmtId", xf.numFmt);
    xf.hasFont = IndexAttr(xml, "fontId", xf.font);
    xf.hasFill = IndexAttr(xml, "fillId", xf.fill);
    xf.hasBorder = IndexAttr(xml, "borderId", xf.border);
    if (cellXf) {
        IndexAttr(xml, "xfId", xf.parent);
        // A cell format whose apply flag is off takes that part from its cell style.
        if (!ParseBool(xml.Attribute(NS_NONE, "applyNumberFormat"), true)) xf.hasNumFmt = false;
        if (!ParseBool(xml.Attribute(NS_NONE, "applyFont"), true)) xf.hasFont = false;
        if (!ParseBool(xml.Attribute(NS_NONE, "applyFill"), true)) xf.hasFill = false;
        if (!ParseBool(xml.Attribute(NS_NONE, "applyBorder"), true)) xf.hasBorder = false;
    }
    bool applyAlignment = ParseBool(xml.Attribute(NS_NONE, "applyAlignment"), true);
    bool applyProtection = ParseBool(xml.Attribute(NS_NONE, "applyProtection"), true);
    bool ok = WalkChildren(xml, [&](sspkg::XmlReader& x) {
        if (Is(x, NS_MAIN, "alignment")) {
            xf.hasAlignment = applyAlignment || !cellXf;
            xf.hAlign = Lookup(kHorizontal, Attr(x, "horizontal"), -1);
            xf.vAlign = Lookup(kVertical, Attr(x, "vertical"), -1);
            xf.wrap = ParseBool(x.Attribute(NS_NONE, "wrapText"), false);
            long rotation = 0;
            if (ParseLong(Attr(x, "textRotation"), 0, 255, rotation)) xf.rotation = rotation;
        } else if (Is(x, NS_MAIN, "protection")) {
            xf.hasProtection = applyProtection || !cellXf;
            if (const std::string_view* locked = x.Attribute(NS_NONE, "locked")) xf.locked = ParseBool(locked, true) ? 1 : 0;
        }
        return x.Skip();
    });
    if (ok && into.size() < kMaxEntries) into.push_back(xf);
    return ok;
}

bool StyleSheet::Read(sspkg::ByteSource& part, std::string& why) {
    sspkg::XmlReader xml(part);
    MapNamespaces(xml);
    std::vector<unsigned long> indexed;
    bool root = false;
    for (;;) {
        sspkg::XmlReader::Event e = xml.Next();
        if (e == sspkg::XmlReader::DONE) break;
        if (e == sspkg::XmlReader::ERROR) {
            why = xml.Error();
            return false;
        }
        if (e != sspkg::XmlReader::START) continue;
        if (!root) {
            root = true;
            continue;
        }
        // A section of the style sheet.
        std::string_view section = xml.Namespace() == NS_MAIN ? xml.Name() : std::string_view();
        bool ok = true;
        if (section == "numFmts") {
            ok = WalkChildren(xml, [&](sspkg::XmlReader& x) {
                long id = 0;
                if (Is(x, NS_MAIN, "numFmt") && IndexAttr(x, "numFmtId", id) && numFmts_.size() < kMaxEntries)
                    numFmts_[id] = DecodeEscapes(Attr(x, "formatCode"));
                return x.Skip();
            });
        } else if (section == "fonts") {
            ok = WalkChildren(xml, [&](sspkg::XmlReader& x) { return Is(x, NS_MAIN, "font") ? ReadFont(x) : x.Skip(); });
        } else if (section == "fills") {
            ok = WalkChildren(xml, [&](sspkg::XmlReader& x) { return Is(x, NS_MAIN, "fill") ? ReadFill(x) : x.Skip(); });
        } else if (section == "borders") {
            ok = WalkChildren(xml, [&](sspkg::XmlReader& x) { return Is(x, NS_MAIN, "border") ? ReadBorder(x) : x.Skip(); });
        } else if (section == "cellStyleXfs" || section == "cellXfs") {
            bool cell = section == "cellXfs";
            ok = WalkChildren(xml, [&](sspkg::XmlReader& x) {
                return Is(x, NS_MAIN, "xf") ? ReadXf(x, cell ? cellXfs_ : styleXfs_, cell) : x.Skip();
            });
        } else if (section == "cellStyles") {
            ok = WalkChildren(xml, [&](sspkg::XmlReader& x) {
                long id = 0;
                if (Is(x, NS_MAIN, "cellStyle") && IndexAttr(x, "xfId", id) && cellStyles_.size() < kMaxEntries)
                    cellStyles_.emplace_back(DecodeEscapes(Attr(x, "name")), id);
                return x.Skip();
            });
        } else if (section == "colors") {
            ok = WalkChildren(xml, [&](sspkg::XmlReader& x) {
                if (!Is(x, NS_MAIN, "indexedColors")) return x.Skip();
                return WalkChildren(x, [&](sspkg::XmlReader& c) {
                    if (Is(c, NS_MAIN, "rgbColor") && indexed.size() < 64) {
                        ColorDesc desc = ReadColorDesc(c);
                        indexed.push_back(desc.kind == ColorDesc::RGB ? desc.value : 0);
                    }
                    return c.Skip();
                });
            });
        } else {
            ok = xml.Skip();
        }
        if (!ok) {
            why = xml.Error().empty() ? "the styles part ends early" : xml.Error();
            return false;
        }
    }
    colors_.SetIndexed(indexed);
    Build();
    return true;
}

void StyleSheet::AddDefaults() {
    if (!cellXfs_.empty()) return;
    cellXfs_.push_back(Xf());
    Build();
}

StyleSheet::Xf StyleSheet::Effective(const Xf& xf) const {
    Xf out = xf;
    if (xf.parent < 0 || xf.parent >= static_cast<long>(styleXfs_.size())) return out;
    const Xf& style = styleXfs_[static_cast<size_t>(xf.parent)];
    if (!xf.hasNumFmt && style.hasNumFmt) out.numFmt = style.numFmt;
    if (!xf.hasFont && style.hasFont) out.font = style.font;
    if (!xf.hasFill && style.hasFill) out.fill = style.fill;
    if (!xf.hasBorder && style.hasBorder) out.border = style.border;
    if (!xf.hasAlignment && style.hasAlignment) {
        out.hAlign = style.hAlign;
        out.vAlign = style.vAlign;
        out.wrap = style.wrap;
        out.rotation = style.rotation;
    }
    if (!xf.hasProtection && style.hasProtection) out.locked = style.locked;
    return out;
}

void StyleSheet::Build() {
    isDate_.clear();
    for (size_t i = 0; i < cellXfs_.size(); ++i) {
        Xf xf = Effective(cellXfs_[i]);
        AddStyle(xf, static_cast<long>(i), std::string());
        NumFmtIndex(xf.numFmt);
        isDate_.push_back(numFmtIsDate_[xf.numFmt]);
    }
    // Named cell styles join the style list with their name and no reader ID.
    for (const auto& [name, xfId] : cellStyles_) {
        if (xfId >= 0 && xfId < static_cast<long>(styleXfs_.size()) && !name.empty())
            AddStyle(styleXfs_[static_cast<size_t>(xfId)], -1, name);
    }
}

long StyleSheet::FontTextAttr(long fontIndex) {
    auto cached = textAttrOfFont_.find(fontIndex);
    if (cached != textAttrOfFont_.end()) return cached->second;
    if (fontIndex < 0 || fontIndex >= static_cast<long>(fonts_.size())) return -1;
    const FontDesc& f = fonts_[static_cast<size_t>(fontIndex)];
    DStyleMgr* mgr = workbook_.GetStyleMgr();
    DTextAttr attr;
    if (!f.name.empty()) {
        DFont font;
        font.SetFont(Utf8ToDString(f.name), workbook_.GetFontRLDB());
        font.AddID(fontIndex);
        mgr->AddFont(&font);
        attr.SetFont(mgr->GetFontIndexByID(fontIndex));
    }
    if (f.bold) attr.SetBold();
    if (f.italic) attr.SetItalic();
    if (f.strike) attr.SetStrikethrough();
    if (f.superscript) attr.SetSuperscript();
    if (f.subscript) attr.SetSubscript();
    attr.SetUnderline(f.underline);
    if (f.size > 0) {
        DTwip size;
        size.SetPoints(f.size);
        attr.SetSize(&size);
    }
    unsigned long rgb = FontColor(colors_, f.color);
    if (rgb != kNoColor) {
        DColor c;
        c.SetRGB(rgb, workbook_.GetColorPalette());
        attr.SetColor(&c);
    }
    attr.AddID(fontIndex);
    mgr->AddTextAttr(&attr);
    long index = mgr->GetTextAttrIndexByID(fontIndex);
    textAttrOfFont_[fontIndex] = index;
    return index;
}

long StyleSheet::RunTextAttr(const FontDesc& f) {
    DStyleMgr* mgr = workbook_.GetStyleMgr();
    DTextAttr attr;
    if (!f.name.empty()) {
        DFont font;
        font.SetFont(Utf8ToDString(f.name), workbook_.GetFontRLDB());
        DFont* canon = mgr->AddFont(&font);
        attr.SetFont(mgr->GetFontList()->GetIndex(canon));
    }
    if (f.bold) attr.SetBold();
    if (f.italic) attr.SetItalic();
    if (f.strike) attr.SetStrikethrough();
    if (f.superscript) attr.SetSuperscript();
    if (f.subscript) attr.SetSubscript();
    if (f.underline != 0) attr.SetUnderline(f.underline);
    if (f.size > 0) {
        DTwip size;
        size.SetPoints(f.size);
        attr.SetSize(&size);
    }
    unsigned long rgb = FontColor(colors_, f.color);
    if (rgb != kNoColor) {
        DColor c;
        c.SetRGB(rgb, workbook_.GetColorPalette());
        attr.SetColor(&c);
    }
    DTextAttr* canon = mgr->AddTextAttr(&attr);
    return mgr->GetTextAttrList()->GetIndex(canon);
}

long StyleSheet::BorderIndex(long borderIndex) {
    auto cached = borderOf_.find(borderIndex);
    if (cached != borderOf_.end()) return cached->second;
    if (borderIndex < 0 || borderIndex >= static_cast<long>(borders_.size())) return -1;
    const Border& src = borders_[static_cast<size_t>(borderIndex)];
    DBorder border;
    auto side = [&](const Side& s, DBorderLine* line) {
        line->SetBorder(s.kind);
        unsigned long rgb = colors_.Resolve(s.color);
        if (rgb != kNoColor && s.kind != DBorderLine::NONE) {
            DColor c;
            c.SetRGB(rgb, workbook_.GetColorPalette());
            line->SetColor(&c);
        }
    };
    // Only the sides the file gives are created, so equal borders compare equal.
    if (src.left.kind >= 0) side(src.left, border.GetLeftBorder());
    if (src.right.kind >= 0) side(src.right, border.GetRightBorder());
    if (src.top.kind >= 0) side(src.top, border.GetTopBorder());
    if (src.bottom.kind >= 0) side(src.bottom, border.GetBottomBorder());
    border.AddID(borderIndex);
    DStyleMgr* mgr = workbook_.GetStyleMgr();
    mgr->AddBorder(&border);
    long index = mgr->GetBorderIndexByID(borderIndex);
    borderOf_[borderIndex] = index;
    return index;
}

long StyleSheet::NumFmtIndex(long numFmtID) {
    auto cached = numFmtOf_.find(numFmtID);
    if (cached != numFmtOf_.end()) return cached->second;
    std::string code;
    auto it = numFmts_.find(numFmtID);
    if (it != numFmts_.end()) {
        code = it->second;
    } else if (const char* builtIn = BuiltInFormatCode(numFmtID)) {
        code = builtIn;
    }
    if (code.empty()) code = "General";
    DNumFmt fmt;
    fmt.SetNumberFormat(LibraryFormatCode(code));
    numFmtIsDate_[numFmtID] = fmt.IsDateFormat();
    fmt.AddID(numFmtID);
    DStyleMgr* mgr = workbook_.GetStyleMgr();
    mgr->AddNumFmt(&fmt);
    long index = mgr->GetNumFmtIndexByID(numFmtID);
    numFmtOf_[numFmtID] = index;
    return index;
}

void StyleSheet::AddStyle(const Xf& xf, long id, const std::string& name) {
    DStyleMgr* mgr = workbook_.GetStyleMgr();
    DStyle style;
    style.SetTextAttr(FontTextAttr(xf.font));
    style.SetBorder(BorderIndex(xf.border));
    style.SetNumFmt(NumFmtIndex(xf.numFmt));
    DCellAttr attr;
    attr.SetAlignment(xf.hAlign >= 0 ? xf.hAlign : static_cast<long>(DCellAttr::GENERAL));
    attr.SetVerticalAlignment(xf.vAlign >= 0 ? xf.vAlign : static_cast<long>(DCellAttr::BOTTOM));
    if (xf.wrap) attr.SetWrap();
    // Cells are locked unless their format says otherwise.
    attr.SetLock(xf.locked >= 0 ? xf.locked : 1);
    if (xf.fill >= 0 && xf.fill < static_cast<long>(fills_.size())) {
        const Fill& fill = fills_[static_cast<size_t>(xf.fill)];
        unsigned long rgb = colors_.Resolve(fill.fg);
        if (rgb == kNoColor) rgb = colors_.Resolve(fill.bg);
        if (!fill.none && rgb != kNoColor) {
            DColor c;
            c.SetRGB(rgb, workbook_.GetColorPalette());
            attr.SetBGColor(&c);
        }
    }
    if (id >= 0) attr.AddID(id);
    DCellAttr* canonAttr = mgr->AddCellAttr(&attr);
    style.SetCellAttr(mgr->GetCellAttrList()->GetIndex(canonAttr));
    if (!name.empty()) style.SetName(Utf8ToDString(name));
    if (id >= 0) style.AddID(id);
    mgr->AddStyle(&style);
}

}  // namespace xlsx
}  // namespace ssmod
