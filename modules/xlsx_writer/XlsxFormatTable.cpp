#include "xlsx_writer/XlsxFormatTable.h"

#include <xlsxwriter.h>

#include <cstdlib>

#include <string>

#include "SSStatus.h"
#include "format/DBorder.h"
#include "format/DBorderLine.h"
#include "format/DCellAttr.h"
#include "format/DColor.h"
#include "format/DFont.h"
#include "format/DFormatList.h"
#include "format/DStyle.h"
#include "format/DStyleMgr.h"
#include "format/DTextAttr.h"
#include "mapping/DRelationalDB.h"
#include "mapping/DRelationalFontDB.h"
#include "model/DWorkbook.h"
#include "numfmt/DNumFmt.h"
#include "xlsx_writer/XlsxExplain.h"
#include "formula/TextUtf8.h"

namespace ssxlsx {

namespace {

// The xlsx line style of each supported border-line kind, indexed by kind.
const uint8_t kBorderStyles[] = {
    LXW_BORDER_NONE,            // NONE
    LXW_BORDER_THIN,            // THIN_SINGLE
    LXW_BORDER_DOTTED,          // THIN_DOT
    LXW_BORDER_DASHED,          // THIN_DASH
    LXW_BORDER_DASH_DOT,        // THIN_DOT_DASH
    LXW_BORDER_MEDIUM,          // THICK_SINGLE
    LXW_BORDER_NONE,            // THICK_DOT: xlsx has no medium dotted line
    LXW_BORDER_MEDIUM_DASHED,   // THICK_DASH
    LXW_BORDER_MEDIUM_DASH_DOT, // THICK_DOT_DASH
    LXW_BORDER_THICK,           // EXTRA_THICK
    LXW_BORDER_DOUBLE,          // DOUBLE
};

// The xlsx underline of each supported underline kind, indexed by kind.
const uint8_t kUnderlines[] = {
    LXW_UNDERLINE_NONE,               // NONE
    LXW_UNDERLINE_SINGLE,             // SINGLE
    LXW_UNDERLINE_DOUBLE,             // DOUBLE
    LXW_UNDERLINE_SINGLE_ACCOUNTING,  // SINGLE_ACCOUNTING
    LXW_UNDERLINE_DOUBLE_ACCOUNTING,  // DOUBLE_ACCOUNTING
    LXW_UNDERLINE_NONE,               // WIDE_UNDERLINE: not in xlsx
};

// The xlsx alignment of each supported alignment value, indexed by value.
const uint8_t kAlignments[] = {
    LXW_ALIGN_LEFT,             // LEFT
    LXW_ALIGN_CENTER,           // CENTER
    LXW_ALIGN_RIGHT,            // RIGHT
    LXW_ALIGN_FILL,             // FILL
    LXW_ALIGN_NONE,             // GENERAL
    LXW_ALIGN_JUSTIFY,          // JUSTIFY
    LXW_ALIGN_VERTICAL_TOP,     // TOP
    LXW_ALIGN_VERTICAL_CENTER,  // VERTICAL_CENTER
    LXW_ALIGN_NONE,             // 8: no meaning in xlsx
    LXW_ALIGN_VERTICAL_BOTTOM,  // BOTTOM
};

const long kNumBorderLines = static_cast<long>(sizeof kBorderStyles / sizeof kBorderStyles[0]);
const long kNumUnderlines = static_cast<long>(sizeof kUnderlines / sizeof kUnderlines[0]);
const long kNumAlignments = static_cast<long>(sizeof kAlignments / sizeof kAlignments[0]);

}  // namespace

bool XlsxFormatTable::IsSupportedBorderLine(long kind) {
    return kind >= 0 && kind < kNumBorderLines && kind != DBorderLine::THICK_DOT;
}

bool XlsxFormatTable::IsSupportedUnderline(long kind) {
    return kind >= 0 && kind < kNumUnderlines && kind != DTextAttr::WIDE_UNDERLINE;
}

bool XlsxFormatTable::IsSupportedAlignment(long alignment) {
    return alignment >= 0 && alignment < kNumAlignments && alignment != 8;
}

XlsxFormatTable::XlsxFormatTable(DWorkbook* workbook, lxw_workbook* book, XlsxExplain* explain)
    : workbook_(workbook),
      book_(book),
      explain_(explain),
      colors_(workbook != nullptr ? workbook->GetColorPalette() : nullptr),
      numFmts_(explain) {}

long XlsxFormatTable::DeclareSupport() {
    if (workbook_ == nullptr) return SSR_NULL_ARG;
    DRelationalDB* lines = workbook_->GetBorderLineRLDB();
    lines->ClearSupported();
    for (long k = 0; k < kNumBorderLines; ++k) {
        if (IsSupportedBorderLine(k)) lines->WriterSupported(k);
    }
    DRelationalDB* underlines = workbook_->GetUnderlineRLDB();
    underlines->ClearSupported();
    for (long k = 0; k < kNumUnderlines; ++k) {
        // NONE has no relation of its own: it is the database's default.
        if (IsSupportedUnderline(k) && underlines->GetRelation(k) != nullptr) underlines->WriterSupported(k);
    }
    DRelationalDB* alignments = workbook_->GetAlignmentRLDB();
    alignments->ClearSupported();
    for (long a = 0; a < kNumAlignments; ++a) {
        if (IsSupportedAlignment(a)) alignments->WriterSupported(a);
    }
    workbook_->GetFontRLDB()->WinFontsSupported();
    numFmts_.Declare(workbook_->GetNumFmtMapper());
    colors_.Declare();
    return SS_OK;
}

long XlsxFormatTable::StyleIndexOfReference(long styleReference) {
    if (workbook_ == nullptr || styleReference < 0) return -1;
    return workbook_->GetStyleMgr()->GetStyleIndexByID(styleReference);
}

lxw_format* XlsxFormatTable::FormatForStyleIndex(long styleIndex) {
    if (workbook_ == nullptr || styleIndex < 0) return nullptr;
    DStyle* style = workbook_->GetStyleMgr()->GetStyleByIndex(styleIndex);
    if (style == nullptr) return nullptr;
    size_t i = static_cast<size_t>(styleIndex);
    if (i >= formats_.size()) {
        formats_.resize(i + 1, nullptr);
        built_.resize(i + 1, false);
    }
    if (!built_[i]) {
        formats_[i] = BuildFormat(style);
        built_[i] = true;
    }
    return formats_[i];
}

void XlsxFormatTable::ApplyText(lxw_format* format, DTextAttr* text, DFont* font) {
    if (font != nullptr) {
        DRelationalFontDB* fonts = workbook_->GetFontRLDB();
        std::string name = ssmod::DStringToUtf8(font->GetName(fonts));
        if (!name.empty()) {
            format_set_font_name(format, name.c_str());
            std::string source = ssmod::DStringToUtf8(fonts->GetFontName(font->GetFontID()));
            if (explain_ != nullptr && !source.empty() && source != name) explain_->FontSubstituted(source, name);
        }
    }
    double points = text->GetSize()->GetPoints();
    if (points > 0) format_set_font_size(format, points);
    if (text->IsBold()) format_set_bold(format);
    if (text->IsItalic()) format_set_italic(format);
    if (text->IsStrikethrough()) format_set_font_strikeout(format);
    if (text->IsSuperscript()) format_set_font_script(format, LXW_FONT_SUPERSCRIPT);
    if (text->IsSubscript()) format_set_font_script(format, LXW_FONT_SUBSCRIPT);
    if (text->IsOutline()) format_set_font_outline(format);
    if (text->IsShadow()) format_set_font_shadow(format);
    if (text->IsUnderline()) {
        long kind = text->GetUnderline(workbook_->GetUnderlineRLDB());
        if (explain_ != nullptr && kind != text->GetUnderline()) explain_->UnderlineFallback(text->GetUnderline(), kind);
        if (kind > 0 && kind < kNumUnderlines) format_set_underline(format, kUnderlines[kind]);
    }
    uint32_t rgb = colors_.Resolve(text->GetColor());
    if (rgb != XlsxColors::kNone) format_set_font_color(format, rgb);
}

lxw_format* XlsxFormatTable::FormatForTextAttr(long textAttrIndex) {
    if (workbook_ == nullptr || textAttrIndex < 0) return nullptr;
    DStyleMgr* mgr = workbook_->GetStyleMgr();
    DTextAttr* text = mgr->GetTextAttrByIndex(textAttrIndex);
    if (text == nullptr) return nullptr;
    size_t i = static_cast<size_t>(textAttrIndex);
    if (i >= textFormats_.size()) {
        textFormats_.resize(i + 1, nullptr);
        textBuilt_.resize(i + 1, false);
    }
    if (!textBuilt_[i]) {
        textFormats_[i] = workbook_add_format(book_);
        if (textFormats_[i] != nullptr) {
            ApplyText(textFormats_[i], text, mgr->GetFontByIndex(text->GetFont()));
            // Text attributes that give the same font share one format, so that touching
            // rich-text runs of equal formatting become one fragment.
            if (lxw_font* key = lxw_format_get_font_key(textFormats_[i])) {
                std::string bytes(reinterpret_cast<const char*>(key), sizeof(lxw_font));
                free(key);
                auto known = textFormatByFont_.emplace(bytes, textFormats_[i]);
                textFormats_[i] = known.first->second;
            }
        }
        textBuilt_[i] = true;
    }
    return textFormats_[i];
}

lxw_format* XlsxFormatTable::BuildFormat(DStyle* style) {
    lxw_format* format = workbook_add_format(book_);
    if (format == nullptr) return nullptr;
    DStyleMgr* mgr = workbook_->GetStyleMgr();

    if (DTextAttr* text = mgr->GetTextAttrByStyle(style)) ApplyText(format, text, mgr->GetFontByStyle(style));

    if (DBorder* border = mgr->GetBorderByStyle(style)) {
        DRelationalDB* db = workbook_->GetBorderLineRLDB();
        struct Side {
            DBorderLine* line;
            void (*setStyle)(lxw_format*, uint8_t);
            void (*setColor)(lxw_format*, lxw_color_t);
        };
        // Sides are read without creating them: a missing side stays missing.
        DBorder copy(*border);
        const Side sides[] = {
            {copy.GetLeftBorder(), format_set_left, format_set_left_color},
            {copy.GetRightBorder(), format_set_right, format_set_right_color},
            {copy.GetTopBorder(), format_set_top, format_set_top_color},
            {copy.GetBottomBorder(), format_set_bottom, format_set_bottom_color},
        };
        for (const Side& side : sides) {
            if (!side.line->HasBorder()) continue;
            long kind = side.line->GetBorder(db);
            if (explain_ != nullptr && kind != side.line->GetBorder()) explain_->BorderFallback(side.line->GetBorder(), kind);
            if (kind <= 0 || kind >= kNumBorderLines) continue;
            side.setStyle(format, kBorderStyles[kind]);
            uint32_t rgb = colors_.Resolve(side.line->GetColor());
            if (rgb != XlsxColors::kNone) side.setColor(format, rgb);
        }
    }

    if (DCellAttr* cell = mgr->GetCellAttrByStyle(style)) {
        DRelationalDB* db = workbook_->GetAlignmentRLDB();
        long h = cell->GetAlignment(db);
        if (explain_ != nullptr && h != cell->GetAlignment()) explain_->AlignmentFallback(cell->GetAlignment(), h);
        if (h >= 0 && h < kNumAlignments && kAlignments[h] != LXW_ALIGN_NONE) format_set_align(format, kAlignments[h]);
        long v = cell->GetVerticalAlignment(db);
        if (explain_ != nullptr && v != cell->GetVerticalAlignment()) explain_->AlignmentFallback(cell->GetVerticalAlignment(), v);
        // Bottom is the xlsx default and is left implicit.
        if (v >= 0 && v < kNumAlignments && v != DCellAttr::BOTTOM && kAlignments[v] != LXW_ALIGN_NONE) {
            format_set_align(format, kAlignments[v]);
        }
        if (cell->IsWrap()) format_set_text_wrap(format);
        if (cell->GetOrientation() == DCellAttr::VERTICAL) {
            format_set_rotation(format, 270);  // stacked text
        } else if (cell->GetRotation() >= -90 && cell->GetRotation() <= 90 && cell->GetRotation() != 0) {
            format_set_rotation(format, static_cast<int16_t>(cell->GetRotation()));
        }
        // 1 is locked, the xlsx default; a reader that gave no lock state (-1) keeps it.
        if (cell->GetLock() == 0) format_set_unlocked(format);
        uint32_t rgb = colors_.Resolve(cell->GetBGColor());
        if (rgb != XlsxColors::kNone) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, rgb);
        }
    }

    if (DNumFmt* numFmt = mgr->GetNumFmtByStyle(style)) {
        XlsxNumFmtChoice choice = numFmts_.Choose(workbook_->GetNumFmtMapper(), numFmt);
        if (!choice.builtIn) {
            format_set_num_format(format, choice.custom.c_str());
        } else if (choice.id != 0) {
            format_set_num_format_index(format, static_cast<uint8_t>(choice.id));
        }
    }
    return format;
}

}  // namespace ssxlsx
