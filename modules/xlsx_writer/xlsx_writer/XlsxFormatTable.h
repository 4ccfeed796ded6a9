// The xlsx writer's format table: declares what xlsx can express to the workbook's mapping
// services and turns each style of the style manager into one xlsx cell format.
#ifndef SSMODULES_XLSX_WRITER_XLSXFORMATTABLE_H
#define SSMODULES_XLSX_WRITER_XLSXFORMATTABLE_H

#include <map>
#include <string>
#include <vector>

#include "xlsx_writer/XlsxColors.h"
#include "xlsx_writer/XlsxNumberFormats.h"

struct lxw_workbook;
struct lxw_format;
class DWorkbook;
class DFont;
class DStyle;
class DTextAttr;

namespace ssxlsx {

class XlsxExplain;

// One xlsx format per distinct style: resolves fonts, text attributes, borders, cell
// attributes, fills, number formats and colours through the workbook's databases.
class XlsxFormatTable {
public:
    // Border line kinds xlsx has (every kind but THICK_DOT); the others resolve by fallback.
    static bool IsSupportedBorderLine(long kind);
    // Underline kinds xlsx has (all but WIDE_UNDERLINE).
    static bool IsSupportedUnderline(long kind);
    // Alignments xlsx has (all named ones; the unnamed vertical value 8 is not).
    static bool IsSupportedAlignment(long alignment);

    // `book` and `explain` stay owned by the caller and must outlive the table.
    XlsxFormatTable(DWorkbook* workbook, lxw_workbook* book, XlsxExplain* explain);

    // Declares the writer's support: border lines, underlines and alignments (WriterSupported),
    // Windows and platform-independent fonts, the built-in number formats and the palette.
    // Returns SS_OK; a null workbook declares nothing and returns SSR_NULL_ARG.
    long DeclareSupport();
    // The xlsx format for the style at `styleIndex` in the style manager's list, created on
    // first use and kept; null (the default format) for -1 or an index without a style.
    lxw_format* FormatForStyleIndex(long styleIndex);
    // A font-only xlsx format for the text attribute at `textAttrIndex` (rich-text runs),
    // created on first use and kept; null for an index without a text attribute.
    lxw_format* FormatForTextAttr(long textAttrIndex);
    // The style index that a cell's style reference names, or -1 when there is none.
    long StyleIndexOfReference(long styleReference);
    // The colour resolver shared with the sheet settings (tab colours).
    XlsxColors& Colors() { return colors_; }

private:
    lxw_format* BuildFormat(DStyle* style);
    void ApplyText(lxw_format* format, DTextAttr* text, DFont* font);

    DWorkbook* workbook_;
    lxw_workbook* book_;
    XlsxExplain* explain_;
    XlsxColors colors_;
    XlsxNumberFormats numFmts_;
    std::vector<lxw_format*> formats_;
    std::vector<bool> built_;
    std::vector<lxw_format*> textFormats_;
    std::vector<bool> textBuilt_;
    // The first format built for each distinct font, by the font's bytes.
    std::map<std::string, lxw_format*> textFormatByFont_;
};

}  // namespace ssxlsx

#endif
