// Fonts, formats, XF records and the palette to style-manager records.
#include "xls_reader/XlsStyles.h"

#include "common/BuiltInNumberFormats.h"
#include "format/DBorder.h"
#include "format/DBorderLine.h"
#include "format/DCellAttr.h"
#include "format/DColor.h"
#include "format/DColorPalette.h"
#include "format/DFont.h"
#include "format/DFormatList.h"
#include "format/DStyle.h"
#include "format/DStyleMgr.h"
#include "format/DTextAttr.h"
#include "formula/TextUtf8.h"
#include "foundation/DTwip.h"
#include "model/DWorkbook.h"
#include "numfmt/DNumFmt.h"
#include "xls_reader/BiffRecords.h"
#include "xls_reader/BiffText.h"
#include "xls_reader/XlsNumberFormats.h"

namespace ssmod {
namespace {

// The colours of palette indexes 0 to 63 when the file defines none of its own.
const uint32_t kDefaultPalette[64] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// Border line styles of the file, by number, as the model's line kinds.
const long kLineKinds[14] = {
    DBorderLine::NONE,           // none
    DBorderLine::THIN_SINGLE,    // thin
    DBorderLine::THICK_SINGLE,   // medium
    DBorderLine::THIN_DASH,      // dashed
    DBorderLine::THIN_DOT,       // dotted
    DBorderLine::EXTRA_THICK,    // thick
    DBorderLine::DOUBLE,         // double
    DBorderLine::THIN_SINGLE,    // hair
    DBorderLine::THICK_DASH,     // medium dashed
    DBorderLine::THIN_DOT_DASH,  // dash-dot
    DBorderLine::THICK_DOT_DASH, // medium dash-dot
    DBorderLine::THIN_DOT_DASH,  // dash-dot-dot
    DBorderLine::THICK_DOT_DASH, // medium dash-dot-dot
    DBorderLine::THICK_DOT_DASH, // slanted dash-dot
};

// Horizontal alignments 0-7 and vertical alignments 0-4 of the file.
const long kHorizontal[8] = {DCellAttr::GENERAL, DCellAttr::LEFT, DCellAttr::CENTER, DCellAttr::RIGHT,
                             DCellAttr::FILL, DCellAttr::JUSTIFY, DCellAttr::CENTER, DCellAttr::JUSTIFY};
const long kVertical[5] = {DCellAttr::TOP, DCellAttr::VERTICAL_CENTER, DCellAttr::BOTTOM,
                           DCellAttr::VERTICAL_CENTER, DCellAttr::VERTICAL_CENTER};

// Attribute-group bits of an XF.
enum Group { GROUP_NUMBER = 0x01, GROUP_FONT = 0x02, GROUP_ALIGN = 0x04, GROUP_BORDER = 0x08,
             GROUP_FILL = 0x10, GROUP_PROTECTION = 0x20 };

// Underline kinds of the file.
long UnderlineOf(long uls) {
    switch (uls) {
        case 0x01: return DTextAttr::SINGLE;
        case 0x02: return DTextAttr::DOUBLE;
        case 0x21: return DTextAttr::SINGLE_ACCOUNTING;
        case 0x22: return DTextAttr::DOUBLE_ACCOUNTING;
        default: return DTextAttr::NONE;
    }
}

}  // namespace

bool XlsStyles::AddFont(BiffCursor& c, BiffStrings& strings, std::string& why) {
    Font f;
    f.height = c.U16();
    uint16_t grbit = c.U16();
    f.italic = (grbit & 0x02) != 0;
    f.strike = (grbit & 0x08) != 0;
    f.outline = (grbit & 0x10) != 0;
    f.shadow = (grbit & 0x20) != 0;
    f.color = c.U16();
    f.weight = c.U16();
    f.escapement = c.U16();
    f.underline = c.U8();
    c.Skip(3);  // family, character set, reserved
    if (!c.Ok()) {
        why = "a font record is too short";
        return false;
    }
    f.name = strings.Read(c, false);
    fonts_.push_back(std::move(f));
    return true;
}

bool XlsStyles::AddFormat(BiffCursor& c, BiffStrings& strings, std::string& why) {
    long id = c.U16();
    DString code = strings.Read(c, strings.Biff8());
    if (!c.Ok()) {
        why = "a number-format record is too short";
        return false;
    }
    formats_[id] = DStringToUtf8(code);
    return true;
}

bool XlsStyles::AddXf(BiffCursor& c, bool biff8, std::string& why) {
    Xf x;
    x.font = c.U16();
    x.format = c.U16();
    uint16_t type = c.U16();
    x.locked = (type & 0x0001) != 0;
    x.style = (type & 0x0004) != 0;
    long parent = (type >> 4) & 0x0FFF;
    x.parent = x.style || parent == 0x0FFF ? -1 : parent;
    uint8_t align = c.U8();
    x.hAlign = align & 0x07;
    x.wrap = (align & 0x08) != 0;
    x.vAlign = (align >> 4) & 0x07;
    if (biff8) {
        c.Skip(2);  // rotation, indent
        x.used = c.U8() >> 2;
        uint32_t b1 = c.U32();
        uint32_t b2 = c.U32();
        uint16_t fill = c.U16();
        x.left = b1 & 0x0F;
        x.right = (b1 >> 4) & 0x0F;
        x.top = (b1 >> 8) & 0x0F;
        x.bottom = (b1 >> 12) & 0x0F;
        x.leftColor = (b1 >> 16) & 0x7F;
        x.rightColor = (b1 >> 23) & 0x7F;
        x.topColor = b2 & 0x7F;
        x.bottomColor = (b2 >> 7) & 0x7F;
        x.pattern = (b2 >> 26) & 0x3F;
        x.fore = fill & 0x7F;
        x.back = (fill >> 7) & 0x7F;
    } else {
        x.used = c.U8() >> 2;
        uint32_t a = c.U32();
        uint32_t b = c.U32();
        x.fore = a & 0x7F;
        x.back = (a >> 7) & 0x7F;
        x.pattern = (a >> 16) & 0x3F;
        x.bottom = (a >> 22) & 0x07;
        x.bottomColor = (a >> 25) & 0x7F;
        x.top = b & 0x07;
        x.left = (b >> 3) & 0x07;
        x.right = (b >> 6) & 0x07;
        x.topColor = (b >> 9) & 0x7F;
        x.leftColor = (b >> 16) & 0x7F;
        x.rightColor = (b >> 23) & 0x7F;
    }
    if (!c.Ok()) {
        why = "a cell-format record is too short";
        return false;
    }
    // A style XF gives every group; a cell XF's flags say which groups it gives itself.
    if (x.style) x.used = 0x3F;
    xfs_.push_back(x);
    return true;
}

bool XlsStyles::SetPalette(BiffCursor& c, std::string& why) {
    uint16_t count = c.U16();
    if (static_cast<size_t>(count) * 4 > c.Remaining()) {
        why = "the palette claims more colours than its record holds";
        return false;
    }
    palette_.clear();
    for (uint16_t i = 0; i < count && i < 56; ++i) {
        uint8_t r = c.U8(), g = c.U8(), b = c.U8();
        c.Skip(1);
        palette_.push_back(DColor::CreateRGB(r, g, b));
    }
    return true;
}

long XlsStyles::ColorIndex(long icv) {
    if (icv < 0 || icv >= 64) return -1;  // 64 and above: the system's automatic colours
    if (defined_.empty()) defined_.assign(64, 0);
    if (!defined_[static_cast<size_t>(icv)]) {
        uint32_t rgb = kDefaultPalette[icv];
        if (icv >= 8 && static_cast<size_t>(icv - 8) < palette_.size()) rgb = palette_[static_cast<size_t>(icv - 8)];
        workbook_.GetColorPalette()->SetColorAtIndex(static_cast<unsigned long>(icv), static_cast<long>(rgb));
        defined_[static_cast<size_t>(icv)] = 1;
    }
    return icv;
}

const XlsStyles::Xf& XlsStyles::Group(const Xf& xf, int bit) const {
    if ((xf.used & bit) != 0 || xf.parent < 0 || xf.parent >= static_cast<long>(xfs_.size())) return xf;
    const Xf& parent = xfs_[static_cast<size_t>(xf.parent)];
    return parent.style ? parent : xf;
}

long XlsStyles::TextAttrOfFont(long font) { return FontTextAttr(font); }

long XlsStyles::FontTextAttr(long fontIndex) {
    // Font number 4 does not exist: the fifth record is number 5.
    if (fontIndex == 4 || fontIndex < 0) return -1;
    long record = fontIndex < 4 ? fontIndex : fontIndex - 1;
    if (record >= static_cast<long>(fonts_.size())) return -1;
    auto cached = textAttrOfFont_.find(record);
    if (cached != textAttrOfFont_.end()) return cached->second;
    const Font& f = fonts_[static_cast<size_t>(record)];
    DStyleMgr* mgr = workbook_.GetStyleMgr();
    DTextAttr attr;
    if (DString(f.name).GetNumberOfChars() > 0) {
        DFont font;
        font.SetFont(f.name, workbook_.GetFontRLDB());
        font.AddID(record);
        mgr->AddFont(&font);
        attr.SetFont(mgr->GetFontIndexByID(record));
    }
    if (f.weight >= 600) attr.SetBold();
    if (f.italic) attr.SetItalic();
    if (f.strike) attr.SetStrikethrough();
    if (f.outline) attr.SetOutline();
    if (f.shadow) attr.SetShadow();
    if (f.escapement == 1) attr.SetSuperscript();
    if (f.escapement == 2) attr.SetSubscript();
    attr.SetUnderline(UnderlineOf(f.underline));
    if (f.height > 0) {
        DTwip size(f.height);
        attr.SetSize(&size);
    }
    long icv = ColorIndex(f.color);
    if (icv >= 0) {
        DColor color;
        color.SetIndex(static_cast<unsigned long>(icv), workbook_.GetColorPalette());
        attr.SetColor(&color);
    }
    attr.AddID(record);
    mgr->AddTextAttr(&attr);
    long index = mgr->GetTextAttrIndexByID(record);
    textAttrOfFont_[record] = index;
    return index;
}

long XlsStyles::BorderIndex(const Xf& xf) {
    auto kind = [](int style) { return style >= 0 && style < 14 ? kLineKinds[style] : static_cast<long>(DBorderLine::THIN_SINGLE); };
    uint64_t key = static_cast<uint64_t>(xf.left) | (static_cast<uint64_t>(xf.right) << 4) |
                   (static_cast<uint64_t>(xf.top) << 8) | (static_cast<uint64_t>(xf.bottom) << 12) |
                   (static_cast<uint64_t>(xf.leftColor & 0x7F) << 16) | (static_cast<uint64_t>(xf.rightColor & 0x7F) << 23) |
                   (static_cast<uint64_t>(xf.topColor & 0x7F) << 30) | (static_cast<uint64_t>(xf.bottomColor & 0x7F) << 37);
    auto cached = borderOf_.find(key);
    if (cached != borderOf_.end()) return cached->second;
    long id = static_cast<long>(borderOf_.size());
    DBorder border;
    DColorPalette* palette = workbook_.GetColorPalette();
    auto side = [&](int style, long color, DBorderLine* line) {
        line->SetBorder(kind(style));
        long icv = ColorIndex(color);
        if (style != 0 && icv >= 0) {
            DColor c;
            c.SetIndex(static_cast<unsigned long>(icv), palette);
            line->SetColor(&c);
        }
    };
    // Only the sides that have a line are created, so equal borders compare equal.
    if (xf.left) side(xf.left, xf.leftColor, border.GetLeftBorder());
    if (xf.right) side(xf.right, xf.rightColor, border.GetRightBorder());
    if (xf.top) side(xf.top, xf.topColor, border.GetTopBorder());
    if (xf.bottom) side(xf.bottom, xf.bottomColor, border.GetBottomBorder());
    border.AddID(id);
    DStyleMgr* mgr = workbook_.GetStyleMgr();
    mgr->AddBorder(&border);
    long index = mgr->GetBorderIndexByID(id);
    borderOf_[key] = index;
    return index;
}

std::string XlsStyles::FormatCode(long format) const {
    auto it = formats_.find(format);
    if (it != formats_.end()) return it->second;
    const char* code = BuiltInFormatCode(format);
    return code != nullptr ? std::string(code) : std::string();
}

long XlsStyles::NumFmtIndex(long format) {
    auto cached = numFmtOf_.find(format);
    if (cached != numFmtOf_.end()) return cached->second;
    std::string code = FormatCode(format);
    if (code.empty()) code = "General";
    DNumFmt fmt;
    fmt.SetNumberFormat(XlsLibraryFormatCode(code));
    fmt.AddID(format);
    DStyleMgr* mgr = workbook_.GetStyleMgr();
    mgr->AddNumFmt(&fmt);
    long index = mgr->GetNumFmtIndexByID(format);
    numFmtOf_[format] = index;
    return index;
}

bool XlsStyles::IsDateXf(long xf) const {
    return xf >= 0 && static_cast<size_t>(xf) < dateXf_.size() && dateXf_[static_cast<size_t>(xf)] != 0;
}

void XlsStyles::Build() {
    DStyleMgr* mgr = workbook_.GetStyleMgr();
    DColorPalette* palette = workbook_.GetColorPalette();
    dateXf_.assign(xfs_.size(), 0);
    for (size_t i = 0; i < xfs_.size(); ++i) {
        const Xf& xf = xfs_[i];
        const Xf& number = Group(xf, GROUP_NUMBER);
        const Xf& font = Group(xf, GROUP_FONT);
        const Xf& align = Group(xf, GROUP_ALIGN);
        const Xf& border = Group(xf, GROUP_BORDER);
        const Xf& fill = Group(xf, GROUP_FILL);
        const Xf& protection = Group(xf, GROUP_PROTECTION);
        long id = static_cast<long>(i);
        dateXf_[i] = IsDateFormatCode(FormatCode(number.format)) ? 1 : 0;
        DStyle style;
        style.SetTextAttr(FontTextAttr(font.font));
        style.SetBorder(BorderIndex(border));
        style.SetNumFmt(NumFmtIndex(number.format));
        DCellAttr attr;
        attr.SetAlignment(kHorizontal[align.hAlign & 7]);
        attr.SetVerticalAlignment(align.vAlign < 5 ? kVertical[align.vAlign] : static_cast<long>(DCellAttr::BOTTOM));
        if (align.wrap) attr.SetWrap();
        attr.SetLock(protection.locked ? 1 : 0);
        if (fill.pattern != 0) {
            long icv = ColorIndex(fill.pattern == 1 ? fill.fore : (fill.fore < 64 ? fill.fore : fill.back));
            if (icv >= 0) {
                DColor c;
                c.SetIndex(static_cast<unsigned long>(icv), palette);
                attr.SetBGColor(&c);
            }
        }
        attr.AddID(id);
        DCellAttr* canon = mgr->AddCellAttr(&attr);
        style.SetCellAttr(mgr->GetCellAttrList()->GetIndex(canon));
        Parts parts;
        parts.textAttr = FontTextAttr(font.font);
        parts.border = BorderIndex(border);
        parts.numFmt = NumFmtIndex(number.format);
        parts.cellAttr = mgr->GetCellAttrList()->GetIndex(canon);
        parts_.push_back(parts);
        style.AddID(id);
        mgr->AddStyle(&style);
    }
    // Named styles join the style list under their names, without reader IDs of their own.
    for (const auto& named : named_) {
        if (named.first < 0 || named.first >= static_cast<long>(parts_.size())) continue;
        const Parts& p = parts_[static_cast<size_t>(named.first)];
        DStyle style;
        style.SetTextAttr(p.textAttr);
        style.SetBorder(p.border);
        style.SetNumFmt(p.numFmt);
        style.SetCellAttr(p.cellAttr);
        style.SetName(named.second);
        mgr->AddStyle(&style);
    }
}

void XlsStyles::AddNamedStyle(BiffCursor& c, BiffStrings& strings) {
    static const char* const kBuiltIn[] = {"Normal", "RowLevel", "ColLevel", "Comma", "Currency",
                                           "Percent", "Comma [0]", "Currency [0]", "Hyperlink",
                                           "Followed Hyperlink"};
    uint16_t ixfe = c.U16();
    long xf = ixfe & 0x0FFF;
    DString name;
    if (ixfe & 0x8000) {
        uint8_t builtIn = c.U8();
        if (builtIn >= sizeof kBuiltIn / sizeof kBuiltIn[0] || builtIn == 1 || builtIn == 2) return;
        name = Utf8ToDString(kBuiltIn[builtIn]);
    } else {
        name = strings.Read(c, strings.Biff8());
    }
    if (!c.Ok() || DString(name).GetNumberOfChars() == 0) return;
    named_.emplace_back(xf, name);
}

}  // namespace ssmod
