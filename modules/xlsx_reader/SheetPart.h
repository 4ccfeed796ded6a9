// One worksheet part, read as a stream: cells handed to the sink in row order with formula
// cells in place, row and column descriptions, merged blocks, notes, the sheet view and page
// setup. Tokenizing the part and building and delivering cells run on two threads; nothing is
// allocated per plain cell.
#ifndef SSMOD_XLSX_READER_SHEETPART_H
#define SSMOD_XLSX_READER_SHEETPART_H

#include "package/Xml.h"
#include "xlsx_reader/CellBuilder.h"
#include "xlsx_reader/Comments.h"
#include "xlsx_reader/RichText.h"
#include "xlsx_reader/SheetSettings.h"

#include <memory>
#include <string>
#include <vector>

class DFormatRunList;
class DWorksheet;

namespace ssmod {
namespace xlsx {

struct ReadContext;

class SheetPart {
public:
    // Sheet `sheet` of the model, its worksheet, and its notes in row order.
    SheetPart(ReadContext& ctx, long sheet, DWorksheet& worksheet, std::vector<NoteText> notes);
    ~SheetPart();
    // Reads the part; false when it is damaged or the sink refused (the context says which).
    // `threaded`: the cells are built on a thread of their own (worth it for large parts).
    bool Read(sspkg::ByteSource& source, const std::string& partName, bool threaded);
    // Whether the sheet was saved as the selected tab.
    bool Selected() const { return view_.Selected(); }

private:
    struct ColumnInfo {
        double width = -1;
        long style = -1;
        bool hidden = false, set = false;
    };
    // The sheet's cells: decoded here into records that a CellBuilder turns into cells on a
    // thread of its own.
    bool ReadSheetData(sspkg::XmlReader& xml, bool threaded, bool& sinkFailed);
    bool Decode(sspkg::XmlReader& xml);
    bool StartRow(const sspkg::XmlReader& xml);
    void StartCell(const sspkg::XmlReader& xml, CellRecord& r);
    bool ReadFormulaElement(sspkg::XmlReader& xml, CellRecord& r);
    bool AppendText(sspkg::XmlReader& xml, uint32_t& off, uint32_t& len);
    // Hands the current block over and takes a free one; false when the consumer stopped.
    bool NextBlock();
    bool ReadColumns(sspkg::XmlReader& xml);
    bool ReadMerges(sspkg::XmlReader& xml);
    bool ReadSheetProperties(sspkg::XmlReader& xml);
    void ReadFormatProperties(const sspkg::XmlReader& xml);

    ReadContext& ctx_;
    const long sheet_;
    DWorksheet& ws_;
    ViewSettings view_;
    PageSettings page_;
    RichTextReader rich_;
    // The building thread's state and this thread's own, on cache lines of their own.
    alignas(64) CellBuilder builder_;
    alignas(64) FormulaBuilder formulas_;
    BlockQueue* queue_ = nullptr;  // null: records are handled on this thread
    CellBlock* block_ = nullptr;
    CellBlock own_;                // the block of the single-threaded way

    // The row and cell being read.
    long row_ = -1, lastCol_ = -1;
    bool rowBad_ = false;
    bool inCell_ = false;  // the last record is a cell still being read
};

}  // namespace xlsx
}  // namespace ssmod

#endif  // SSMOD_XLSX_READER_SHEETPART_H
