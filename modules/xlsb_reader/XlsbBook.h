// What the parts of one xlsb read share: the package, the workbook and sink, the style and
// string tables, the links formulas resolve against, counters and the first failure.
#ifndef SSMOD_XLSB_READER_XLSBBOOK_H
#define SSMOD_XLSB_READER_XLSBBOOK_H

#include "format/DFormatRunList.h"
#include "foundation/DString.h"
#include "package/Zip.h"
#include "registry/Reader.h"
#include "xls_reader/BiffFormula.h"
#include "xlsb_reader/Biff12Formula.h"
#include "xlsx_reader/StyleSheet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class DCell;
class DWorkbook;

namespace ssmod {

class CellSink;

// The shared strings, each kept as the model's string so that a cell takes it without
// converting, with its runs.
class XlsbStrings {
public:
    // Appends a string; `runs` (may be null) is adopted.
    void Add(const std::u16string& text, std::unique_ptr<DFormatRunList> runs);
    size_t Size() const { return strings_.size(); }
    // String i (< Size()).
    const DString& String(size_t i) const { return strings_[i]; }
    const DFormatRunList* Runs(size_t i) const;

private:
    std::vector<DString> strings_;
    std::vector<int32_t> runIndex_;  // by string: index into runs_, -1 for none
    std::vector<std::unique_ptr<DFormatRunList>> runs_;
};

// A comment of a sheet.
struct XlsbNote {
    long row = 0, col = 0;
    DString text;
};

struct XlsbBook {
    XlsbBook(DWorkbook& wb, CellSink& s, const ReadOptions& o)
        : workbook(wb), sink(s), options(o), styles(wb), converter(&links) {}
    DWorkbook& workbook;
    CellSink& sink;
    const ReadOptions& options;
    sspkg::ZipArchive archive;
    xlsx::StyleSheet styles;
    std::vector<xlsx::FontDesc> fonts;  // the styles part's fonts, for rich-text runs
    XlsbStrings strings;
    BiffFormulaLinks links;
    Biff12TokenConverter converter;
    bool date1904 = false;
    long cells = 0;
    long invalidFormulas = 0;

    ReadError error = ReadError::NONE;
    long status = 0;
    std::string message;

    // Records damage (the first reason wins); false.
    bool Damaged(const std::string& why);
    // A sink status: false (recorded) when it is an error.
    bool SinkOk(long st);
    // Hands a cell to the sink; false when it refuses.
    bool Deliver(DCell& cell, const DFormatRunList* runs);
    // The text attribute of run font `font` of the styles part, or -1.
    long RunAttr(long font);
    std::vector<long> runAttrs;  // by font, -2 until made
};

// Reads a RichStr (flags, text, formatting runs, phonetic text and runs) at the cursor: the
// text into `text`, the runs into `runs` (null when plain). False when it runs past the record.
bool ReadRichString(BiffCursor& c, XlsbBook& book, std::u16string& text, std::unique_ptr<DFormatRunList>& runs);
// The same in two steps, for a thread that must not touch the workbook: the text and each
// run's first character and font, then the runs made into text attributes (null when none).
bool ReadRichStringParts(BiffCursor& c, std::u16string& text, std::vector<std::pair<long, long>>& starts);
std::unique_ptr<DFormatRunList> MakeRuns(XlsbBook& book, const std::pair<long, long>* starts, size_t n, long length);

// Reads worksheet part `part` as model sheet `sheet`, with its notes (in row order). False
// with the failure recorded in `book`; `selected` tells whether its view was the selected one.
bool ReadXlsbSheet(XlsbBook& book, const std::string& part, long sheet, std::vector<XlsbNote> notes,
                   bool& selected);

}  // namespace ssmod

#endif  // SSMOD_XLSB_READER_XLSBBOOK_H
