#include "xlsx_writer/XlsxSheetWriter.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <vector>

#include "SSStatus.h"
#include "format/DColor.h"
#include "foundation/DTwip.h"
#include "model/DCoord.h"
#include "model/DDefaults.h"
#include "model/DWorksheet.h"
#include "settings/DPrintData.h"
#include "settings/DSplitInfo.h"
#include "settings/DViewInfo.h"
#include "xlsx_writer/XlsxCellSpool.h"
#include "xlsx_writer/XlsxExplain.h"
#include "xlsx_writer/XlsxFormatTable.h"
#include "xlsx_writer/XlsxFormulaCheck.h"
#include "xlsx_writer/XlsxText.h"

namespace ssxlsx {

namespace {

const size_t kMaxCellChars = XlsxSheetWriter::kMaxCellText;

}  // namespace

XlsxSheetWriter::XlsxSheetWriter(lxw_worksheet* sheet, XlsxFormatTable* formats, XlsxExplain* explain)
    : sheet_(sheet), formats_(formats), explain_(explain) {}

bool XlsxSheetWriter::Fail(const std::string& message) {
    error_ = message;
    return false;
}

bool XlsxSheetWriter::Write(const XlsxCellRecord& record) {
    if (record.kind == XlsxCellRecord::ROW_LINE || record.kind == XlsxCellRecord::COLUMN_LINE) {
        return WriteLine(record);
    }
    long row = record.row + rowOffset_;
    long col = record.column;
    if (row < 0 || col < 0 || row > XlsxFormulaCheck::kMaxRow || col > XlsxFormulaCheck::kMaxColumn) {
        return Fail("cell at row " + std::to_string(row + 1) + ", column " + std::to_string(col + 1) +
                    " lies outside an xlsx sheet");
    }
    lxw_format* format = formats_->FormatForStyleIndex(formats_->StyleIndexOfReference(record.style));
    lxw_row_t r = static_cast<lxw_row_t>(row);
    lxw_col_t c = static_cast<lxw_col_t>(col);
    if (record.kind == XlsxCellRecord::FORMULA) {
        lxw_error err;
        bool formulaCut = false;  // never: the formula text is not limited here
        const std::string formula = XlsxText::CellText(record.formula, record.formula.size() * 7, formulaCut);
        switch (record.cached) {
            case XlsxCellRecord::STRING:
                err = worksheet_write_formula_str(sheet_, r, c, formula.c_str(), format,
                                                  Escaped(record.text).c_str());
                break;
            case XlsxCellRecord::NA:
                err = worksheet_write_formula_str(sheet_, r, c, formula.c_str(), format, "#N/A");
                break;
            case XlsxCellRecord::ERROR:
                err = worksheet_write_formula_str(sheet_, r, c, formula.c_str(), format, "#VALUE!");
                break;
            default:
                err = worksheet_write_formula_num(sheet_, r, c, formula.c_str(), format, record.number);
                break;
        }
        if (err != LXW_NO_ERROR) return Fail(std::string("the xlsx library refused a formula: ") + lxw_strerror(err));
    } else if (!WriteValue(record.kind, record, row, col, format)) {
        return false;
    }
    if (!record.note.empty() && worksheet_write_comment(sheet_, r, c, Escaped(record.note).c_str()) != LXW_NO_ERROR) {
        if (explain_ != nullptr) explain_->Lost("note the xlsx library refused");
    }
    return true;
}

bool XlsxSheetWriter::WriteValue(uint8_t kind, const XlsxCellRecord& record, long row, long col, lxw_format* format) {
    lxw_row_t r = static_cast<lxw_row_t>(row);
    lxw_col_t c = static_cast<lxw_col_t>(col);
    lxw_error err = LXW_NO_ERROR;
    switch (kind) {
        case XlsxCellRecord::STRING:
            if (record.text.empty()) {
                err = format != nullptr ? worksheet_write_blank(sheet_, r, c, format) : LXW_NO_ERROR;
            } else if (!record.runs.empty()) {
                err = static_cast<lxw_error>(WriteRichString(record, r, c, format));
            } else {
                err = worksheet_write_string(sheet_, r, c, Escaped(record.text).c_str(), format);
            }
            break;
        case XlsxCellRecord::NUMBER: err = worksheet_write_number(sheet_, r, c, record.number, format); break;
        case XlsxCellRecord::BOOLEAN: err = worksheet_write_boolean(sheet_, r, c, record.number != 0.0, format); break;
        case XlsxCellRecord::NA: err = worksheet_write_formula_str(sheet_, r, c, "NA()", format, "#N/A"); break;
        case XlsxCellRecord::ERROR:
            // The model does not say which error: #VALUE! stands for all of them.
            err = worksheet_write_formula_str(sheet_, r, c, "#VALUE!", format, "#VALUE!");
            break;
        default:
            if (format != nullptr) err = worksheet_write_blank(sheet_, r, c, format);
            break;
    }
    if (err != LXW_NO_ERROR) return Fail(std::string("the xlsx library refused a cell: ") + lxw_strerror(err));
    return true;
}

std::string XlsxSheetWriter::Escaped(const std::string& text) {
    bool cut = false;
    std::string out = XlsxText::CellText(text, kMaxCellChars, cut);
    if (cut && explain_ != nullptr) explain_->Lost("cell text cut to fit its escapes in 32767 characters");
    return out;
}

int XlsxSheetWriter::WriteRichString(const XlsxCellRecord& record, uint32_t row, uint16_t col, lxw_format* format) {
    // The UTF-16 position at which each UTF-8 byte's character starts, and one past the end.
    const std::string& text = record.text;
    std::vector<int32_t> unitAt(text.size() + 1, 0);
    int32_t units = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        unitAt[i] = units;
        if ((b & 0xC0) != 0x80) units += (b >= 0xF0) ? 2 : 1;
    }
    unitAt[text.size()] = units;
    auto plain = [&](const char* why) {
        if (explain_ != nullptr) explain_->Lost(why);
        return worksheet_write_string(sheet_, row, col, Escaped(text).c_str(), format);
    };
    // Runs that cover the text many times over are not laid out position by position.
    uint64_t covered = 0;
    for (size_t i = 0; i + 2 < record.runs.size(); i += 3) {
        int32_t first = std::max<int32_t>(0, record.runs[i]);
        int32_t last = std::min<int32_t>(record.runs[i + 1], units - 1);
        if (last >= first) covered += static_cast<uint64_t>(last - first) + 1;
    }
    if (covered > 8 * static_cast<uint64_t>(units) + 1024) return plain("rich text with overlapping runs (plain text)");
    // The text attribute of each UTF-16 position: the last run covering it, else none.
    std::vector<int32_t> attrOf(static_cast<size_t>(units), -1);
    for (size_t i = 0; i + 2 < record.runs.size(); i += 3) {
        for (int32_t u = std::max<int32_t>(0, record.runs[i]); u <= record.runs[i + 1] && u < units; ++u) {
            attrOf[static_cast<size_t>(u)] = record.runs[i + 2];
        }
    }
    // Fragments of equal formatting, cut at character starts: touching runs whose text
    // attributes give the same format are one fragment.
    std::vector<std::string> pieces;
    std::vector<lxw_format*> formats;
    size_t begin = 0;
    lxw_format* current = nullptr;
    for (size_t i = 0; i <= text.size(); ++i) {
        bool charStart = i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (!charStart) continue;
        lxw_format* here = nullptr;
        if (i < text.size()) {
            int32_t attr = attrOf[static_cast<size_t>(unitAt[i])];
            here = attr >= 0 ? formats_->FormatForTextAttr(attr) : nullptr;
        }
        if (i == 0) {
            current = here;
            continue;
        }
        if (i == text.size() || here != current) {
            pieces.push_back(text.substr(begin, i - begin));
            formats.push_back(current);
            begin = i;
            current = here;
        }
    }
    if (pieces.size() < 2) return worksheet_write_string(sheet_, row, col, Escaped(text).c_str(), format);
    if (pieces.size() > kMaxRichRuns) return plain("rich text of more than 1000 runs (plain text)");
    // Escaped piece by piece, within one budget for the whole text.
    size_t budget = kMaxCellChars;
    bool cut = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        bool pieceCut = false;
        pieces[i] = XlsxText::CellText(pieces[i], budget, pieceCut);
        size_t chars = 0;
        for (char ch : pieces[i]) chars += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
        budget -= chars;
        if (pieceCut) {
            cut = true;
            pieces.resize(i + 1);
            formats.resize(i + 1);
            break;
        }
    }
    if (cut && explain_ != nullptr) explain_->Lost("cell text cut to fit its escapes in 32767 characters");
    while (!pieces.empty() && pieces.back().empty()) {
        pieces.pop_back();
        formats.pop_back();
    }
    if (pieces.size() < 2) {
        return worksheet_write_string(sheet_, row, col, pieces.empty() ? "" : pieces[0].c_str(), format);
    }
    std::vector<lxw_rich_string_tuple> tuples(pieces.size());
    std::vector<lxw_rich_string_tuple*> list;
    for (size_t i = 0; i < pieces.size(); ++i) {
        tuples[i].format = formats[i];
        tuples[i].string = &pieces[i][0];
        list.push_back(&tuples[i]);
    }
    list.push_back(nullptr);
    return worksheet_write_rich_string(sheet_, row, col, list.data(), format);
}

bool XlsxSheetWriter::WriteLine(const XlsxCellRecord& line) {
    bool isRow = line.kind == XlsxCellRecord::ROW_LINE;
    lxw_format* format = nullptr;
    if (line.style >= 0) format = formats_->FormatForStyleIndex(formats_->StyleIndexOfReference(line.style));
    lxw_row_col_options options = {};
    options.hidden = line.hidden;
    double twips = line.number;
    if (isRow) {
        long index = line.row + rowOffset_;
        if (index < 0 || index > XlsxFormulaCheck::kMaxRow) return Fail("row outside an xlsx sheet");
        double points = twips > 0 ? DTwip::TwipsToPoints(static_cast<long>(twips)) : LXW_DEF_ROW_HEIGHT;
        if (worksheet_set_row_opt(sheet_, static_cast<lxw_row_t>(index), points, format, &options) != LXW_NO_ERROR &&
            explain_ != nullptr) {
            explain_->Lost("row description the xlsx library refused");
        }
        return true;
    }
    long index = line.column;
    if (index < 0 || index > XlsxFormulaCheck::kMaxColumn) return Fail("column outside an xlsx sheet");
    // An xlsx width is counted in pixels of the default font (15 twips a pixel at 96 dpi).
    uint32_t pixels = twips > 0 ? static_cast<uint32_t>(twips / 15.0 + 0.5) : LXW_DEF_COL_WIDTH_PIXELS;
    worksheet_set_column_pixels_opt(sheet_, static_cast<lxw_col_t>(index), static_cast<lxw_col_t>(index), pixels,
                                    format, &options);
    return true;
}

void XlsxSheetWriter::ApplyView(DViewInfo* view, DPrintData* print) {
    bool screenGrids = true;
    bool printGrids = false;
    if (view != nullptr) {
        if (view->GetGrids() == DViewInfo::NO_GRIDS) screenGrids = false;
        long zoom = view->GetZoom();
        if (zoom >= 10 && zoom <= 400) worksheet_set_zoom(sheet_, static_cast<uint16_t>(zoom));
        if (view->GetHeadings() == DViewInfo::NO_HEADINGS && explain_ != nullptr) explain_->Lost("hidden headings");
        DSplitInfo* split = view->GetSplitInfo();
        if (split != nullptr && split->GetMode() == DSplitInfo::FREEZE) {
            long rows = split->GetNumRowsFromTop() > 0 ? split->GetNumRowsFromTop() : 0;
            long cols = split->GetNumColFromLeft() > 0 ? split->GetNumColFromLeft() : 0;
            if (rows > 0 || cols > 0) {
                DCoord* scrolled = split->GetBottomRightPaneCoord();
                if (scrolled != nullptr && scrolled->GetRow() >= rows && scrolled->GetColumn() >= cols) {
                    worksheet_freeze_panes_opt(sheet_, static_cast<lxw_row_t>(rows), static_cast<lxw_col_t>(cols),
                                               static_cast<lxw_row_t>(scrolled->GetRow()),
                                               static_cast<lxw_col_t>(scrolled->GetColumn()), 0);
                } else {
                    worksheet_freeze_panes(sheet_, static_cast<lxw_row_t>(rows), static_cast<lxw_col_t>(cols));
                }
            }
        } else if (split != nullptr && split->GetMode() == DSplitInfo::SPLIT) {
            double vertical = split->GetDistFromTop().GetTwips() > 0 ? split->GetDistFromTop().GetPoints()
                              : split->GetNumRowsFromTop() > 0 ? split->GetNumRowsFromTop() * LXW_DEF_ROW_HEIGHT
                                                               : 0.0;
            double horizontal = split->GetDistFromLeft().GetTwips() > 0 ? split->GetDistFromLeft().GetChars()
                                : split->GetNumColFromLeft() > 0 ? split->GetNumColFromLeft() * LXW_DEF_COL_WIDTH
                                                                 : 0.0;
            if (vertical > 0 || horizontal > 0) worksheet_split_panes(sheet_, vertical, horizontal);
        }
    }
    if (print != nullptr) {
        long g = print->GetGrids();
        printGrids = g == DPrintData::BOTH_GRIDS || g == DPrintData::HORIZONTAL || g == DPrintData::VERTICAL;
    }
    uint8_t option = screenGrids ? (printGrids ? LXW_SHOW_ALL_GRIDLINES : LXW_SHOW_SCREEN_GRIDLINES)
                                 : (printGrids ? LXW_SHOW_PRINT_GRIDLINES : LXW_HIDE_ALL_GRIDLINES);
    worksheet_gridlines(sheet_, option);
}

void XlsxSheetWriter::ApplyDefaults(DDefaults* defaults) {
    if (defaults == nullptr) return;
    long twips = defaults->GetRowHeight()->GetTwips();
    if (twips > 0) worksheet_set_default_row(sheet_, DTwip::TwipsToPoints(twips), 0);
    if (defaults->GetColWidth()->GetTwips() > 0 && explain_ != nullptr) explain_->Lost("default column width");
}

void XlsxSheetWriter::ApplySheet(DWorksheet* sheet) {
    if (sheet == nullptr) return;
    uint32_t tab = formats_->Colors().Resolve(sheet->GetTabColor());
    if (tab != XlsxColors::kNone) worksheet_set_tab_color(sheet_, tab);
    if (sheet->GetProtection() == DWorksheet::PROTECTED) worksheet_protect(sheet_, nullptr, nullptr);
}

}  // namespace ssxlsx
