#include "xlsx_writer/XlsxPageSetup.h"

#include <xlsxwriter.h>

#include <vector>

#include "SSStatus.h"
#include "formula/DStringToken.h"
#include "formula/DToken.h"
#include "formula/DTokenStream.h"
#include "foundation/DTwip.h"
#include "model/DCoord.h"
#include "model/DSSDimension.h"
#include "settings/DCaption.h"
#include "settings/DMargins.h"
#include "settings/DPageBreakList.h"
#include "settings/DPrintData.h"
#include "xlsx_writer/XlsxExplain.h"
#include "xlsx_writer/XlsxText.h"
#include "formula/TextUtf8.h"

namespace ssxlsx {

namespace {

double Inches(const DTwip* t) { return t->GetTwips() < 0 ? -1.0 : t->GetInches(); }

std::vector<lxw_row_t> Breaks(DPageBreakList* list) {
    std::vector<lxw_row_t> breaks;
    if (list == nullptr) return breaks;
    for (long i = 0; i < list->GetCount(); ++i) {
        long b = list->GetPageBreak(i);
        // A break at 0 starts no new page (and 0 ends the list xlsx is given).
        if (b > 0) breaks.push_back(static_cast<lxw_row_t>(b));
    }
    return breaks;
}

// The corners of a block, or false when it has no start.
bool Corners(DSSDimension* block, long& r1, long& c1, long& r2, long& c2) {
    if (block == nullptr || block->GetStart() == nullptr) return false;
    DCoord* s = block->GetStart();
    DCoord* e = block->GetEnd() != nullptr ? block->GetEnd() : s;
    r1 = s->GetRow();
    c1 = s->GetColumn();
    r2 = e->GetRow();
    c2 = e->GetColumn();
    return r1 >= 0 && c1 >= 0 && r2 >= r1 && c2 >= c1;
}

}  // namespace

std::string XlsxPageSetup::RenderPart(DTokenStream* part) {
    std::string out;
    if (part == nullptr) return out;
    for (DToken* t = part->GetFirst(); t != nullptr; t = part->GetNext()) {
        switch (t->GetType()) {
            case KPL_STRING: {
                std::string text = XlsxText::PlainText(ssmod::DStringToUtf8(static_cast<DStringToken*>(t)->GetString()), "\xEF\xBF\xBD", false);
                for (char c : text) {
                    if (c == '&') out += '&';
                    out += c;
                }
                break;
            }
            case KPL_PAGE_NUMBER: out += "&P"; break;
            case KPL_NUM_PAGES: out += "&N"; break;
            case KPL_DATE: out += "&D"; break;
            case KPL_TIME: out += "&T"; break;
            case KPL_FILE_NAME: out += "&F"; break;
            default: break;
        }
    }
    return out;
}

std::string XlsxPageSetup::RenderCaption(DCaption* caption) {
    if (caption == nullptr) return std::string();
    // The stream getters create missing parts: read a copy so the model stays as it was.
    DCaption copy(*caption);
    std::string out;
    std::string left = RenderPart(copy.GetLeftPrintStream());
    std::string center = RenderPart(copy.GetCenterPrintStream());
    std::string right = RenderPart(copy.GetRightPrintStream());
    if (!left.empty()) out += "&L" + left;
    if (!center.empty()) out += "&C" + center;
    if (!right.empty()) out += "&R" + right;
    return out;
}

long XlsxPageSetup::Apply(lxw_worksheet* sheet, DPrintData* print) {
    if (sheet == nullptr || print == nullptr) return SS_OK;

    if (print->GetOrientation() == DPrintData::LANDSCAPE) worksheet_set_landscape(sheet);
    if (print->GetOrientation() == DPrintData::PORTRAIT) worksheet_set_portrait(sheet);
    if (print->GetPaperType() != DPrintData::UNDEFINED || print->GetPaperSize() != nullptr) {
        // xlsx paper codes are the Windows paper codes.
        worksheet_set_paper(sheet, static_cast<uint8_t>(print->GetStdWinPaperType()));
    }
    if (DMargins* m = print->GetMargins()) {
        worksheet_set_margins(sheet, Inches(m->GetLeft()), Inches(m->GetRight()), Inches(m->GetTop()),
                              Inches(m->GetBottom()));
    }
    struct Part {
        DCaption* caption;
        lxw_error (*set)(lxw_worksheet*, const char*, lxw_header_footer_options*);
        const char* what;
    };
    for (const Part& p : {Part{print->GetHeader(), worksheet_set_header_opt, "header text too long"},
                          Part{print->GetFooter(), worksheet_set_footer_opt, "footer text too long"}}) {
        if (p.caption == nullptr) continue;
        std::string text = RenderCaption(p.caption);
        if (text.empty()) continue;
        if (text.size() > kMaxCaptionLength) {
            if (explain_ != nullptr) explain_->Lost(p.what);
            continue;
        }
        lxw_header_footer_options options = {};
        options.margin = Inches(p.caption->GetHeight());
        p.set(sheet, text.c_str(), options.margin > 0 ? &options : nullptr);
    }
    long centering = print->GetCentering();
    if (centering == DPrintData::LEFT_TO_RIGHT || centering == DPrintData::BOTH_CENTERING) {
        worksheet_center_horizontally(sheet);
    }
    if (centering == DPrintData::TOP_TO_BOTTOM || centering == DPrintData::BOTH_CENTERING) {
        worksheet_center_vertically(sheet);
    }
    long headings = print->GetHeadings();
    if (headings == DPrintData::BOTH_HEADINGS || headings == DPrintData::ROW || headings == DPrintData::COLUMN) {
        worksheet_print_row_col_headers(sheet);
        if (headings != DPrintData::BOTH_HEADINGS && explain_ != nullptr) explain_->Lost("printed row or column headings alone");
    }
    long scale = print->GetCompression();
    if (scale >= 10 && scale <= 400) worksheet_set_print_scale(sheet, static_cast<uint16_t>(scale));
    if (print->GetNumOfCopies() > 1 && explain_ != nullptr) explain_->Lost("number of copies");

    long r1, c1, r2, c2;
    if (Corners(print->GetPrintArea(), r1, c1, r2, c2)) {
        worksheet_print_area(sheet, static_cast<lxw_row_t>(r1), static_cast<lxw_col_t>(c1),
                             static_cast<lxw_row_t>(r2), static_cast<lxw_col_t>(c2));
    }
    if (Corners(print->GetRowTitles(), r1, c1, r2, c2)) {
        worksheet_repeat_rows(sheet, static_cast<lxw_row_t>(r1), static_cast<lxw_row_t>(r2));
    }
    if (Corners(print->GetColumnTitles(), r1, c1, r2, c2)) {
        worksheet_repeat_columns(sheet, static_cast<lxw_col_t>(c1), static_cast<lxw_col_t>(c2));
    }
    std::vector<lxw_row_t> rows = Breaks(print->GetRowPageBreakList());
    if (!rows.empty()) {
        rows.push_back(0);
        worksheet_set_h_pagebreaks(sheet, rows.data());
    }
    std::vector<lxw_row_t> cols = Breaks(print->GetColumnPageBreakList());
    if (!cols.empty()) {
        std::vector<lxw_col_t> colBreaks(cols.begin(), cols.end());
        colBreaks.push_back(0);
        worksheet_set_v_pagebreaks(sheet, colBreaks.data());
    }
    return SS_OK;
}

}  // namespace ssxlsx
