// Shared strings and their rich-text runs.
#include "orcus_reader/SharedStrings.h"

#include "format/DColor.h"
#include "format/DFont.h"
#include "format/DFormatList.h"
#include "format/DFormatRun.h"
#include "format/DFormatRunList.h"
#include "format/DStyleMgr.h"
#include "format/DTextAttr.h"
#include "formula/TextUtf8.h"
#include "foundation/DTwip.h"
#include "model/DWorkbook.h"

namespace ssmod {

size_t SharedStrings::append(std::string_view s) {
    SharedString str;
    str.text = Utf8ToUtf16(s);
    state_.strings.push_back(std::move(str));
    return state_.strings.size() - 1;
}

// The table keeps every string at its own index; callers that add a duplicate get a new
// index for it, which reads back as the same text.
size_t SharedStrings::add(std::string_view s) { return append(s); }

void SharedStrings::set_segment_font(size_t) {}
void SharedStrings::set_segment_bold(bool b) { bold_ = b; formatted_ = true; }
void SharedStrings::set_segment_italic(bool b) { italic_ = b; formatted_ = true; }
void SharedStrings::set_segment_font_name(std::string_view s) { fontName_ = std::string(s); formatted_ = true; }
void SharedStrings::set_segment_font_size(double point) { size_ = point; formatted_ = true; }
void SharedStrings::set_segment_font_color(orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t red,
                                           orcus::spreadsheet::color_elem_t green,
                                           orcus::spreadsheet::color_elem_t blue) {
    color_ = DColor::CreateRGB(red, green, blue);
    formatted_ = true;
}

void SharedStrings::ResetSegment() {
    formatted_ = false;
    bold_ = italic_ = false;
    size_ = -1;
    color_ = 0xFFFFFFFF;
    fontName_.clear();
}

long SharedStrings::SegmentTextAttr() {
    DWorkbook& wb = state_.workbook;
    DStyleMgr* mgr = wb.GetStyleMgr();
    DTextAttr attr;
    if (!fontName_.empty()) {
        DFont font;
        font.SetFont(Utf8ToDString(fontName_), wb.GetFontRLDB());
        DFont* canon = mgr->AddFont(&font);
        attr.SetFont(mgr->GetFontList()->GetIndex(canon));
    }
    if (bold_) attr.SetBold();
    if (italic_) attr.SetItalic();
    if (size_ > 0) {
        DTwip size;
        size.SetPoints(size_);
        attr.SetSize(&size);
    }
    if (color_ != 0xFFFFFFFF) {
        DColor c;
        c.SetRGB(color_, wb.GetColorPalette());
        attr.SetColor(&c);
    }
    DTextAttr* canon = mgr->AddTextAttr(&attr);
    return mgr->GetTextAttrList()->GetIndex(canon);
}

void SharedStrings::append_segment(std::string_view s) {
    std::basic_string<unsigned short> part = Utf8ToUtf16(s);
    if (formatted_ && !part.empty()) {
        if (!pending_.runs) pending_.runs = std::make_shared<DFormatRunList>();
        long start = static_cast<long>(pending_.text.size());
        pending_.runs->SetValue(start, start + static_cast<long>(part.size()) - 1, SegmentTextAttr());
    }
    pending_.text += part;
    ResetSegment();
}

size_t SharedStrings::commit_segments() {
    state_.strings.push_back(std::move(pending_));
    pending_ = SharedString();
    ResetSegment();
    return state_.strings.size() - 1;
}

}  // namespace ssmod
