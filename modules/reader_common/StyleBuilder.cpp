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

long StyleBuilder::TextAttr(const FontDesc& f) {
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

long StyleBuilder::Add(const StyleDesc& desc, long id) {
    DWorkbook& wb = workbook_;
    DStyleMgr* mgr = wb.GetStyleMgr();
    DStyle style;
    style.SetTextAttr(TextAttr(desc.font));

    DBorder border;
    auto side = [&](const SideDesc& s, DBorderLine* line) {
        line->SetBorder(s.kind);
        if (s.color != kNoColor && s.kind != DBorderLine::NONE) {
            DColor c;
            c.SetRGB(s.color, wb.GetColorPalette());
            line->SetColor(&c);
        }
    };
    // Only the sides the file gives are set, so equal borders compare equal.
    if (desc.left.kind >= 0) side(desc.left, border.GetLeftBorder());
    if (desc.right.kind >= 0) side(desc.right, border.GetRightBorder());
    if (desc.top.kind >= 0) side(desc.top, border.GetTopBorder());
    if (desc.bottom.kind >= 0) side(desc.bottom, border.GetBottomBorder());
    DBorder* canonBorder = mgr->AddBorder(&border);
    style.SetBorder(canonBorder == nullptr ? -1 : mgr->GetBorderList()->GetIndex(canonBorder));

    DNumFmt fmt;
    fmt.SetNumberFormat(desc.numFmt.empty() ? std::string("General") : LibraryFormatCode(desc.numFmt));
    DNumFmt* canonFmt = mgr->AddNumFmt(&fmt);
    style.SetNumFmt(canonFmt == nullptr ? -1 : mgr->GetNumFmtList()->GetIndex(canonFmt));

    DCellAttr attr;
    attr.SetAlignment(desc.hAlign);
    attr.SetVerticalAlignment(desc.vAlign);
    if (desc.wrap) attr.SetWrap();
    if (desc.locked >= 0) attr.SetLock(desc.locked);
    if (desc.fill != kNoColor) {
        DColor c;
        c.SetRGB(desc.fill, wb.GetColorPalette());
        attr.SetBGColor(&c);
    }
    DCellAttr* canonAttr = mgr->AddCellAttr(&attr);
    style.SetCellAttr(canonAttr == nullptr ? -1 : mgr->GetCellAttrList()->GetIndex(canonAttr));
    if (!desc.name.empty()) style.SetName(Utf8ToDString(desc.name));
    if (id >= 0) style.AddID(id);
    DStyle* canon = mgr->AddStyle(&style);
    return canon == nullptr ? -1 : mgr->GetStyleList()->GetIndex(canon);
}

}  // namespace ssmod
