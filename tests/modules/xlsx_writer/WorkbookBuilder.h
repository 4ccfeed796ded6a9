// Test support: a workbook filled the way a reader fills one, and cells handed to a sink.
#ifndef SSTESTS_MODULES_XLSX_WRITER_WORKBOOKBUILDER_H
#define SSTESTS_MODULES_XLSX_WRITER_WORKBOOKBUILDER_H

#include <string>

#include "model/DWorkbook.h"

namespace ssmod {
class CellSink;
}
class DWorksheet;

class DFormulaStream;

namespace sstest {

// A new formula stream (the caller owns it) holding `a1` parsed on sheet `sheet` of `book`.
DFormulaStream* ParseFormula(DWorkbook& book, long sheet, const std::string& a1);

// What one test style holds; unset parts are left out of the style.
struct StyleDesc {
    bool bold = false;
    unsigned long textRGB = 0xFFFFFFFFul;
    long bottomLine = -1;        // a DBorderLine kind
    unsigned long lineRGB = 0xFFFFFFFFul;
    unsigned long fillRGB = 0xFFFFFFFFul;
    long underline = 0;          // a DTextAttr underline kind
    std::string numberFormat;    // empty: none
};

// A workbook with sheets and styles, and helpers that hand cells to a sink as a reader does.
class WorkbookBuilder {
public:
    // Appends a sheet with that name and extent; returns it (owned by the workbook).
    DWorksheet* AddSheet(const std::string& name, long maxRow, long maxCol);
    // Adds the parts and the style under the reader ID `id`; returns `id`.
    long AddStyle(long id, const StyleDesc& desc);

    // Hand one cell to `sink`; return the sink's status.
    long Number(ssmod::CellSink& sink, long sheet, long row, long col, double v, long style = -1);
    long Label(ssmod::CellSink& sink, long sheet, long row, long col, const std::string& text, long style = -1);
    // A label whose UTF-16 positions first..last (inclusive) use text attribute `textAttr`.
    long RichLabel(ssmod::CellSink& sink, long sheet, long row, long col, const std::string& text, long first,
                   long last, long textAttr);
    long Boolean(ssmod::CellSink& sink, long sheet, long row, long col, bool v);
    // A formula in A1 text, parsed with the workbook's sheets and names, with a cached number.
    long Formula(ssmod::CellSink& sink, long sheet, long row, long col, const std::string& a1, double cached,
                 long style = -1);
    // A formula of one function token type over numeric arguments, with a cached number.
    long FunctionFormula(ssmod::CellSink& sink, long sheet, long row, long col, long type, int args, double cached);

    DWorkbook& Book() { return book_; }

private:
    DWorkbook book_;
};

}  // namespace sstest

#endif
