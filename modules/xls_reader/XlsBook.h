// XlsBook: what the parts of the xls reader share while one workbook stream is read: the
// version, the sink and the workbook, the shared strings, the styles, the sheets' names and
// offsets, and the links formulas resolve against.
#ifndef SSMOD_XLS_READER_XLSBOOK_H
#define SSMOD_XLS_READER_XLSBOOK_H

#include "format/DFormatRunList.h"
#include "registry/Reader.h"
#include "xls_reader/BiffFormula.h"
#include "xls_reader/BiffText.h"
#include "xls_reader/XlsStyles.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class DCell;
class DFormatRunList;
class DWorkbook;

namespace ssmod {

class CellSink;

// Thrown inside the reader when the sink refuses a cell; caught by ReadXls.
struct XlsSinkStop {
    long status;
};

// The shared-string table: the texts in one buffer of UTF-16 units, each with its runs.
class XlsSharedStrings {
public:
    // Reads an SST record (with its CONTINUE parts). False with a reason when it is damaged;
    // a count larger than the strings present keeps the strings read.
    bool Read(BiffCursor& c, XlsStyles& styles, std::string& why);
    size_t Size() const { return entries_.size(); }
    // The text of string i as a NUL-terminated UTF-16 buffer (valid until the next call).
    const unsigned short* Text(size_t i);
    // The runs of string i, or null.
    const DFormatRunList* Runs(size_t i) const;

private:
    struct Entry {
        uint32_t offset, length;
        int32_t runs;  // index into runs_, -1 for none
    };
    std::vector<char16_t> units_;
    std::vector<Entry> entries_;
    std::vector<std::unique_ptr<DFormatRunList>> runs_;
    std::basic_string<unsigned short> scratch_;
};

// One sheet of the workbook as its BOUNDSHEET record gives it.
struct XlsSheetInfo {
    uint32_t offset = 0;
    int kind = 0;  // 0 worksheet, 1 macro sheet, 2 chart, 6 module
    DString name;
};

struct XlsBook {
    XlsBook(DWorkbook& wb, CellSink& s, bool isBiff8)
        : workbook(wb), sink(s), biff8(isBiff8), strings(isBiff8, TYPE_WIN_ANSI), styles(wb),
          widths(isBiff8 ? BiffTokenWidths::Biff8() : BiffTokenWidths::Biff5()), converter(widths, &links) {}
    DWorkbook& workbook;
    CellSink& sink;
    const bool biff8;
    BiffStrings strings;
    XlsStyles styles;
    XlsSharedStrings sst;
    BiffTokenWidths widths;
    BiffFormulaLinks links;
    BiffTokenConverter converter;
    std::vector<XlsSheetInfo> sheets;
    std::map<size_t, size_t> sheetSpans;  // the parts of the stream read as sheets: start to end
    bool date1904 = false;
    long activeSheet = -1;
    long cells = 0;
    long invalidFormulas = 0;
    long outOfOrder = 0;  // cells left out because they came again or out of row order
    long orderSheet = -1;
    uint64_t lastKey = 0;
    void (*progress)(long, void*) = nullptr;
    void* progressData = nullptr;

    // Hands a cell to the sink, counting it; throws XlsSinkStop when the sink refuses.
    // A cell at or before the last one of its sheet is left out.
    void Deliver(DCell& cell, const DFormatRunList* runs);
};

// Reads the globals substream from the record after its BOF to its EOF. Returns
// ReadError::NONE, or the error with `why` set.
ReadError ReadXlsGlobals(XlsBook& book, std::string_view stream, size_t offset, std::string& why);

// Reads the substream of sheet `index` (its BOF at the sheet's offset).
ReadError ReadXlsSheet(XlsBook& book, std::string_view stream, long index, std::string& why);

// Reads the document properties of the two property-set streams (either may be empty).
void ReadXlsDocumentProperties(std::string_view summary, std::string_view documentSummary, DWorkbook& workbook);

}  // namespace ssmod

#endif  // SSMOD_XLS_READER_XLSBOOK_H
