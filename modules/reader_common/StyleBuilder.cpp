// Plain style descriptions to deduplicated records of the style manager.
#include "reader_common/StyleBuilder.h"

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

#include <cmath>

namespace ssmod {

unsigned long ParseHexColor(std::string_view t) {
    if (!t.empty() && t[0] == '#') t.remove_prefix(1);
    if (t.size() != 6) return kNoColor;
    unsigned long v = 0;
    for (char c : t) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return kNoColor;
        v = (v << 4) | static_cast<unsigned long>(d);
    }
    return v;
}

bool IsDateCode(const std::string& code) {
    if (code.empty()) return false;
    DNumFmt fmt;
    fmt.SetNumberFormat(LibraryFormatCode(code));
    return fmt.IsDateFormat();
}

long StyleBuilder::FontIndex(const std::string& name) {
    DStyleMgr* mgr = workbook_.GetStyleMgr();
    DFont font;
    font.SetFont(Utf8ToDString(name), workbook_.GetFontRLDB());
    DFont* canon = mgr->AddFont(&font);
    return canon == nullptr ? -1 : mgr->GetFontList()->GetIndex(canon);
}

long StyleBuilder::TextAttr(const FontSpec& f) {
    DStyleMgr* mgr = workbook_.GetStyleMgr();
    DTextAttr attr;
    if (!f.name.empty()) {
        long font = FontIndex(f.name);
        if (font >= 0) attr.SetFont(font);
    }
    if (f.bold) attr.SetBold();
    if (f.italic) attr.SetItalic();
    if (f.strike) attr.SetStrikethrough();
    if (f.superscript) attr.SetSuperscript();
    if (f.subscript) attr.SetSubscript();
    attr.SetUnderline(f.underline);
    if (f.points > 0 && std::isfinite(f.points) && f.points < 4096) {
        DTwip size;
        size.SetPoints(f.points);
        attr.SetSize(&size);
    }
    if (f.color != kNoColor) {
        DColor c;
        c.SetRGB(f.color, workbook_.GetColorPalette());
        attr.SetColor(&c);
    }
    DTextAttr* canon = mgr->AddTextAttr(&attr);
    return canon == nullptr ? -1 : mgr->GetTextAttrList()->GetIndex(canon);
}

long StyleBuilder::Add(const StyleSpec& spec, long id) {
    DWorkbook& wb = workbook_;
    DStyleMgr* mgr = wb.GetStyleMgr();
    DStyle style;
    style.SetTextAttr(TextAttr(spec.font));

    DBorder border;
    auto side = [&](const SideSpec& s, DBorderLine* line) {
        line->SetBorder(s.kind);
        if (s.color != kNoColor && s.kind != DBorderLine::NONE) {
            DColor c;
            c.SetRGB(s.color, wb.GetColorPalette());
            line->SetColor(&c);
        }
    };
    // Only the sides the file gives are set, so equal borders compare equal.
    if (spec.left.kind >= 0) side(spec.left, border.GetLeftBorder());
    if (spec.right.kind >= 0) side(spec.right, border.GetRightBorder());
    if (spec.top.kind >= 0) side(spec.top, border.GetTopBorder());
    if (spec.bottom.kind >= 0) side(spec.bottom, border.GetBottomBorder());
    DBorder* canonBorder = mgr->AddBorder(&border);
    style.SetBorder(canonBorder == nullptr ? -1 : mgr->GetBorderList()->GetIndex(canonBorder));

    DNumFmt fmt;
    fmt.SetNumberFormat(spec.numFmt.empty() ? std::string("General") : LibraryFormatCode(spec.numFmt));
    DNumFmt* canonFmt = mgr->AddNumFmt(&fmt);
    style.SetNumFmt(canonFmt == nullptr ? -1 : mgr->GetNumFmtList()->GetIndex(canonFmt));

    DCellAttr attr;
    attr.SetAlignment(spec.hAlign);
    attr.SetVerticalAlignment(spec.vAlign);
    if (spec.wrap) attr.SetWrap();
    if (spec.locked >= 0) attr.SetLock(spec.locked);
    if (spec.fill != kNoColor) {
        DColor c;
        c.SetRGB(spec.fill, wb.GetColorPalette());
        attr.SetBGColor(&c);
    }
    DCellAttr* canonAttr = mgr->AddCellAttr(&attr);
    style.SetCellAttr(canonAttr == nullptr ? -1 : mgr->GetCellAttrList()->GetIndex(canonAttr));
    if (!spec.name.empty()) style.SetName(Utf8ToDString(spec.name));
    if (id >= 0) style.AddID(id);
    DStyle* canon = mgr->AddStyle(&style);
    return canon == nullptr ? -1 : mgr->GetStyleList()->GetIndex(canon);
}

}  // namespace ssmod
