// Style tables to deduplicated format records.
#include "orcus_reader/Styles.h"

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
#include "orcus_reader/NumberFormats.h"

#include <orcus/measurement.hpp>

namespace ssmod {

using namespace orcus::spreadsheet;

namespace {

// Line kinds of the file's border styles; a plain line's width picks thin, thick or extra thick.
struct BorderKind {
    border_style_t style;
    long kind;
};
// Several file styles share one library kind, so dash_dot and dash_dot_dot can't be told apart
// afterwards. Only the entries mapped to THIN_SINGLE are open to widening by commit_border.
const BorderKind kBorderKinds[] = {
    {border_style_t::none, DBorderLine::NONE},
    {border_style_t::solid, DBorderLine::THIN_SINGLE},
    {border_style_t::hair, DBorderLine::THIN_SINGLE},
    {border_style_t::thin, DBorderLine::THIN_SINGLE},
    {border_style_t::dotted, DBorderLine::THIN_DOT},
    {border_style_t::dashed, DBorderLine::THIN_DASH},
    {border_style_t::fine_dashed, DBorderLine::THIN_DASH},
    {border_style_t::dash_dot, DBorderLine::THIN_DOT_DASH},
    {border_style_t::dash_dot_dot, DBorderLine::THIN_DOT_DASH},
    {border_style_t::medium, DBorderLine::THICK_SINGLE},
    {border_style_t::medium_dashed, DBorderLine::THICK_DASH},
    {border_style_t::medium_dash_dot, DBorderLine::THICK_DOT_DASH},
    {border_style_t::medium_dash_dot_dot, DBorderLine::THICK_DOT_DASH},
    {border_style_t::slant_dash_dot, DBorderLine::THICK_DOT_DASH},
    {border_style_t::thick, DBorderLine::EXTRA_THICK},
    {border_style_t::double_border, DBorderLine::DOUBLE},
    {border_style_t::double_thin, DBorderLine::DOUBLE},
};

// Horizontal alignments of the file and of the library.
struct Alignment {
    // Held as int so that one struct and one Lookup serve both the horizontal and the vertical
    // enumeration.
    int file;
    long kind;
};
// A value missing here, such as the -1 of a cell format that gives no alignment, gets the fallback
// AddStyle passes to Lookup, GENERAL.
const Alignment kHorizontal[] = {
    {static_cast<int>(hor_alignment_t::unknown), DCellAttr::GENERAL},
    {static_cast<int>(hor_alignment_t::left), DCellAttr::LEFT},
    {static_cast<int>(hor_alignment_t::center), DCellAttr::CENTER},
    {static_cast<int>(hor_alignment_t::right), DCellAttr::RIGHT},
    {static_cast<int>(hor_alignment_t::justified), DCellAttr::JUSTIFY},
    {static_cast<int>(hor_alignment_t::distributed), DCellAttr::JUSTIFY},
    {static_cast<int>(hor_alignment_t::filled), DCellAttr::FILL},
};
// Vertical justified and distributed both become centred; a missing value falls back to BOTTOM in
// AddStyle.
const Alignment kVertical[] = {
    {static_cast<int>(ver_alignment_t::unknown), DCellAttr::BOTTOM},
    {static_cast<int>(ver_alignment_t::top), DCellAttr::TOP},
    {static_cast<int>(ver_alignment_t::middle), DCellAttr::VERTICAL_CENTER},
    {static_cast<int>(ver_alignment_t::bottom), DCellAttr::BOTTOM},
    {static_cast<int>(ver_alignment_t::justified), DCellAttr::VERTICAL_CENTER},
    {static_cast<int>(ver_alignment_t::distributed), DCellAttr::VERTICAL_CENTER},
};

// Linear search that returns the first match, or `fallback` when no row has the value.
long Lookup(const Alignment* table, size_t n, int file, long fallback) {
    for (size_t i = 0; i < n; ++i) {
        if (table[i].file == file) return table[i].kind;
    }
    return fallback;
}

}  // namespace

void Styles::set_font_underline(underline_t e) {
    switch (e) {
        case underline_t::none: font_.underline = DTextAttr::NONE; break;
        case underline_t::single_accounting: font_.underline = DTextAttr::SINGLE_ACCOUNTING; break;
        case underline_t::double_line: font_.underline = DTextAttr::DOUBLE; break;
        case underline_t::double_accounting: font_.underline = DTextAttr::DOUBLE_ACCOUNTING; break;
        // Single lines and every style without a case of its own come out as a plain single
        // underline.
        default: font_.underline = DTextAttr::SINGLE; break;
    }
}

// Refines an underline that is already there. It relies on set_font_underline having run first: a
// double type on a font whose underline is still NONE changes nothing.
void Styles::set_font_underline_type(underline_type_t e) {
    if (e == underline_type_t::double_type && font_.underline != DTextAttr::NONE) font_.underline = DTextAttr::DOUBLE;
}

// Alpha is dropped. The packed value replaces 0xFFFFFFFF, which stands for a colour not given.
void Styles::set_font_color(color_elem_t, color_elem_t red, color_elem_t green, color_elem_t blue) {
    font_.color = DColor::CreateRGB(red, green, blue);
}

void Styles::set_strikethrough_style(strikethrough_style_t s) { font_.strike = s != strikethrough_style_t::none; }
// Can only switch the strike off. Other types leave it as set_strikethrough_style set it.
void Styles::set_strikethrough_type(strikethrough_type_t s) {
    if (s == strikethrough_type_t::none) font_.strike = false;
}

// Returns the position in fonts_, the number by which cell formats name the font. The pending
// record is reset so that bold or colour doesn't leak into the next font, which may set only some
// fields.
size_t Styles::commit_font() {
    fonts_.push_back(font_);
    font_ = Font();
    return fonts_.size() - 1;
}

// Stored as a plain number and compared with fill_pattern_t::none only in AddStyle, once both
// colours are known.
void Styles::set_fill_pattern_type(fill_pattern_t fp) { fill_.pattern = static_cast<int>(fp); }
void Styles::set_fill_fg_color(color_elem_t, color_elem_t red, color_elem_t green, color_elem_t blue) {
    fill_.fg = DColor::CreateRGB(red, green, blue);
}
void Styles::set_fill_bg_color(color_elem_t, color_elem_t red, color_elem_t green, color_elem_t blue) {
    fill_.bg = DColor::CreateRGB(red, green, blue);
}
size_t Styles::commit_fill() {
    fills_.push_back(fill_);
    fill_ = Fill();
    return fills_.size() - 1;
}

// Points into the pending border_, so what a setter writes is lost to the next border after
// commit_border. Callers must handle the null result for diagonals.
Styles::Side* Styles::SideOf(border_direction_t dir) {
    switch (dir) {
        case border_direction_t::top: return &border_.top;
        case border_direction_t::bottom: return &border_.bottom;
        case border_direction_t::left: return &border_.left;
        case border_direction_t::right: return &border_.right;
        default: return nullptr;  // diagonals have no place in the model
    }
}

void Styles::set_border_style(border_direction_t dir, border_style_t style) {
    Side* side = SideOf(dir);
    if (side == nullptr) return;
    // Starts from a thin line so that a style missing from the table still draws something. Each
    // style appears once in the table, so the loop needs no break.
    side->kind = DBorderLine::THIN_SINGLE;
    for (const BorderKind& k : kBorderKinds) {
        if (k.style == style) side->kind = k.kind;
    }
}

void Styles::set_border_color(border_direction_t dir, color_elem_t, color_elem_t red, color_elem_t green,
                              color_elem_t blue) {
    // Colour alone doesn't make a side: `kind` stays -1 until a style is set, and BorderIndex
    // skips such a side.
    if (Side* side = SideOf(dir)) side->color = DColor::CreateRGB(red, green, blue);
}

// Normalises to points, the unit commit_border compares in: 0.06 cm becomes about 1.7 pt and so a
// thick line. A unit that can't be converted leaves -1, the same as no width.
void Styles::set_border_width(border_direction_t dir, double width, orcus::length_unit_t unit) {
    Side* side = SideOf(dir);
    if (side == nullptr) return;
    try {
        side->widthPoints = orcus::convert(width, unit, orcus::length_unit_t::point);
    } catch (...) {
        side->widthPoints = -1;
    }
}

// Width is applied here and not in the setters, because style and width may arrive in either
// order.
size_t Styles::commit_border() {
    // A plain line whose width is given is thin up to 1.5 pt, thick up to 3 pt, then extra thick.
    for (Side* side : {&border_.top, &border_.bottom, &border_.left, &border_.right}) {
        // Dashed, dotted and double lines keep their kind whatever their width. Exactly 1.5 stays
        // thin, exactly 3.0 is thick, and the -1 of a missing width never passes.
        if (side->kind == DBorderLine::THIN_SINGLE && side->widthPoints > 1.5) {
            side->kind = side->widthPoints > 3.0 ? DBorderLine::EXTRA_THICK : DBorderLine::THICK_SINGLE;
        }
    }
    borders_.push_back(border_);
    border_ = Border();
    return borders_.size() - 1;
}

// Stores 1, 0 or -1 for locked, unlocked and not stated, then returns to not stated for the next
// record.
size_t Styles::commit_cell_protection() {
    protections_.push_back(locked_);
    locked_ = -1;
    return protections_.size() - 1;
}

size_t Styles::commit_number_format() {
    // Codes are filed under the file's own identifier, which is what cell formats refer to.
    // Without one the position serves: on the third commit numFmtCount_ is 2, so the key and the
    // returned index are both 2.
    long id = numFmtID_ >= 0 ? numFmtID_ : numFmtCount_;
    numFmts_[id] = numFmtCode_;
    ++numFmtCount_;
    numFmtID_ = -1;
    numFmtCode_.clear();
    return static_cast<size_t>(numFmtCount_ - 1);
}

void Styles::set_xf_horizontal_alignment(hor_alignment_t align) { xf_.hAlign = static_cast<int>(align); }
void Styles::set_xf_vertical_alignment(ver_alignment_t align) { xf_.vAlign = static_cast<int>(align); }

// Converts a font on first use and remembers the manager's index. An index outside fonts_ gives -1
// and isn't cached, so a font committed later can still be found.
long Styles::FontTextAttr(long fontIndex) {
    auto cached = textAttrOfFont_.find(fontIndex);
    if (cached != textAttrOfFont_.end()) return cached->second;
    if (fontIndex < 0 || fontIndex >= static_cast<long>(fonts_.size())) return -1;
    const Font& f = fonts_[static_cast<size_t>(fontIndex)];
    DWorkbook& wb = state_.workbook;
    DStyleMgr* mgr = wb.GetStyleMgr();
    DTextAttr attr;
    if (!f.name.empty()) {
        DFont font;
        font.SetFont(Utf8ToDString(f.name), wb.GetFontRLDB());
        font.AddID(fontIndex);
        mgr->AddFont(&font);
        // The font must be added before its index can be asked for; the ID set just above links
        // the two steps.
        attr.SetFont(mgr->GetFontIndexByID(fontIndex));
    }
    if (f.bold) attr.SetBold();
    if (f.italic) attr.SetItalic();
    if (f.strike) attr.SetStrikethrough();
    attr.SetUnderline(f.underline);
    if (f.size > 0) {
        DTwip size;
        size.SetPoints(f.size);
        attr.SetSize(&size);
    }
    // Black is 0, a real colour, so only 0xFFFFFFFF may mean that none was given.
    if (f.color != 0xFFFFFFFF) {
        DColor c;
        c.SetRGB(f.color, wb.GetColorPalette());
        attr.SetColor(&c);
    }
    attr.AddID(fontIndex);
    mgr->AddTextAttr(&attr);
    // Asks by ID instead of assuming the last position, since equal records are shared and this
    // font may map to an earlier one.
    long index = mgr->GetTextAttrIndexByID(fontIndex);
    textAttrOfFont_[fontIndex] = index;
    return index;
}

// Follows the pattern of FontTextAttr: cache, range check giving -1, build, add, then look up by
// ID.
long Styles::BorderIndex(long borderIndex) {
    auto cached = borderOf_.find(borderIndex);
    if (cached != borderOf_.end()) return cached->second;
    if (borderIndex < 0 || borderIndex >= static_cast<long>(borders_.size())) return -1;
    const Border& src = borders_[static_cast<size_t>(borderIndex)];
    DWorkbook& wb = state_.workbook;
    DBorder border;
    auto side = [&](const Side& s, DBorderLine* line) {
        line->SetBorder(s.kind);
        // A colour on a side without a line is dropped, since it would show nothing yet make two
        // otherwise equal borders differ.
        if (s.color != 0xFFFFFFFF && s.kind != DBorderLine::NONE) {
            DColor c;
            c.SetRGB(s.color, wb.GetColorPalette());
            line->SetColor(&c);
        }
    };
    // Only the sides the file gives are created, so equal borders compare equal.
    if (src.left.kind >= 0) side(src.left, border.GetLeftBorder());
    if (src.right.kind >= 0) side(src.right, border.GetRightBorder());
    if (src.top.kind >= 0) side(src.top, border.GetTopBorder());
    if (src.bottom.kind >= 0) side(src.bottom, border.GetBottomBorder());
    border.AddID(borderIndex);
    DStyleMgr* mgr = wb.GetStyleMgr();
    mgr->AddBorder(&border);
    long index = mgr->GetBorderIndexByID(borderIndex);
    borderOf_[borderIndex] = index;
    return index;
}

// A code from the file wins over the built-in one for the same ID, and an ID with neither becomes
// General. So there is no -1 here, unlike fonts and borders. The answer is cached, so the file's
// formats must be committed before the first cell format that uses them.
long Styles::NumFmtIndex(long numFmtID) {
    auto cached = numFmtOf_.find(numFmtID);
    if (cached != numFmtOf_.end()) return cached->second;
    std::string code;
    auto it = numFmts_.find(numFmtID);
    if (it != numFmts_.end()) code = it->second;
    else code = BuiltInNumberFormat(numFmtID);
    if (code.empty()) code = "General";
    DNumFmt fmt;
    fmt.SetNumberFormat(LibraryFormatCode(code));
    fmt.AddID(numFmtID);
    DStyleMgr* mgr = state_.workbook.GetStyleMgr();
    mgr->AddNumFmt(&fmt);
    long index = mgr->GetNumFmtIndexByID(numFmtID);
    numFmtOf_[numFmtID] = index;
    return index;
}

// Resolves the table indexes at the moment of the call, so fonts, fills, borders and protections
// must already be committed. commit_cell_xf passes the cell format's index as `id`;
// commit_cell_style passes -1 and a name.
void Styles::AddStyle(const Xf& xf, long id, const std::string& name) {
    DWorkbook& wb = state_.workbook;
    DStyleMgr* mgr = wb.GetStyleMgr();
    DStyle style;
    style.SetTextAttr(FontTextAttr(xf.font));
    style.SetBorder(BorderIndex(xf.border));
    style.SetNumFmt(NumFmtIndex(xf.numFmt));
    DCellAttr attr;
    attr.SetAlignment(Lookup(kHorizontal, sizeof kHorizontal / sizeof kHorizontal[0], xf.hAlign, DCellAttr::GENERAL));
    attr.SetVerticalAlignment(Lookup(kVertical, sizeof kVertical / sizeof kVertical[0], xf.vAlign, DCellAttr::BOTTOM));
    if (xf.protection >= 0 && xf.protection < static_cast<long>(protections_.size())) {
        long locked = protections_[static_cast<size_t>(xf.protection)];
        // When the file doesn't state the lock, the attribute keeps its own default.
        if (locked >= 0) attr.SetLock(locked);
    }
    if (xf.fill >= 0 && xf.fill < static_cast<long>(fills_.size())) {
        const Fill& fill = fills_[static_cast<size_t>(xf.fill)];
        // The foreground wins because a solid fill carries its visible colour there; the
        // background is used only when no foreground was given. With pattern none both are ignored
        // below.
        unsigned long rgb = fill.fg != 0xFFFFFFFF ? fill.fg : fill.bg;
        if (fill.pattern != static_cast<int>(fill_pattern_t::none) && rgb != 0xFFFFFFFF) {
            DColor c;
            c.SetRGB(rgb, wb.GetColorPalette());
            attr.SetBGColor(&c);
        }
    }
    if (id >= 0) attr.AddID(id);
    DCellAttr* canonAttr = mgr->AddCellAttr(&attr);
    // Uses the record the manager returned rather than a lookup by ID, because a named style comes
    // here with -1 and has no ID to look up.
    style.SetCellAttr(mgr->GetCellAttrList()->GetIndex(canonAttr));
    if (!name.empty()) style.SetName(Utf8ToDString(name));
    if (id >= 0) style.AddID(id);
    mgr->AddStyle(&style);
}

// The ID given to the style and the returned index are the same number, starting at 0; cells refer
// to their format by it. The counter may advance only after both uses.
size_t Styles::commit_cell_xf() {
    AddStyle(xf_, xfCount_, std::string());
    xf_ = Xf();
    return static_cast<size_t>(xfCount_++);
}

// Only collected here. Such a format reaches the style manager when commit_cell_style names it.
size_t Styles::commit_cell_style_xf() {
    styleXfs_.push_back(xf_);
    xf_ = Xf();
    return styleXfs_.size() - 1;
}

// Conditional formats aren't kept, but they are filled through the same xf_ setters. Without the
// reset their values would leak into the next cell format.
size_t Styles::commit_dxf() {
    xf_ = Xf();
    return 0;
}

// Named cell styles join the style list with their name and no reader ID.
size_t Styles::commit_cell_style() {
    // An entry without a name or with an index outside styleXfs_ is dropped. The pending fields
    // are cleared either way.
    if (styleXf_ >= 0 && styleXf_ < static_cast<long>(styleXfs_.size()) && !styleName_.empty()) {
        AddStyle(styleXfs_[static_cast<size_t>(styleXf_)], -1, styleName_);
    }
    styleName_.clear();
    styleXf_ = -1;
    return 0;
}

}  // namespace ssmod
