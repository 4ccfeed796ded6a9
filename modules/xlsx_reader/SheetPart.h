// One worksheet part, read as a stream: cells handed to the sink in file (row) order with
// formula cells in place, row and column descriptions, merged blocks, notes, the sheet view
// and page setup. Nothing is allocated per plain cell.
#ifndef SSMOD_XLSX_READER_SHEETPART_H
#define SSMOD_XLSX_READER_SHEETPART_H

#include "formula/DFormulaStream.h"
#include "model/DCell.h"
#include "model/DIntCell.h"
#include "model/DLabelCell.h"
#include "model/DValueCell.h"
#include "package/Xml.h"
#include "xlsx_reader/Comments.h"
#include "xlsx_reader/RichText.h"
#include "xlsx_reader/SheetSettings.h"

#include <memory>
#include <string>
#include <unordered_map>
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
    bool Read(sspkg::ByteSource& source, const std::string& partName);
    // Whether the sheet was saved as the selected tab.
    bool Selected() const { return view_.Selected(); }

private:
    // What the cell being read holds.
    enum Type { T_NUMBER, T_SHARED, T_STRING, T_INLINE, T_BOOL, T_ERROR, T_DATE, T_UNKNOWN };
    struct ColumnInfo {
        double width = -1;
        long style = -1;
        bool hidden = false, set = false;
    };
    bool ReadSheetData(sspkg::XmlReader& xml);
    bool StartRow(const sspkg::XmlReader& xml);
    void StartCell(const sspkg::XmlReader& xml);
    bool ReadFormulaElement(sspkg::XmlReader& xml);
    bool EndCell();
    bool EmitFormula(long row, long col);
    bool EmitNotesBefore(long row, long col);
    bool Deliver(DCell& cell, long row, long col, const DFormatRunList* runs);
    bool ReadColumns(sspkg::XmlReader& xml);
    bool ReadMerges(sspkg::XmlReader& xml);
    bool ReadSheetProperties(sspkg::XmlReader& xml);
    void ReadFormatProperties(const sspkg::XmlReader& xml);
    bool LabelFromUnits(Units& text, long row, long col, const DFormatRunList* runs);
    double DateAdjusted(double v) const;

    ReadContext& ctx_;
    const long sheet_;
    DWorksheet& ws_;
    std::vector<NoteText> notes_;
    size_t nextNote_ = 0;
    ViewSettings view_;
    PageSettings page_;
    RichTextReader rich_;

    // The row and cell being read.
    long row_ = -1, lastCol_ = -1;
    bool rowBad_ = false;
    long cellRow_ = 0, cellCol_ = 0, style_ = -1;
    bool cellBad_ = false;
    Type type_ = T_NUMBER;
    bool hasValue_ = false, hasFormula_ = false, hasInline_ = false;
    std::string value_;
    std::string formula_;
    std::string formulaType_;
    long sharedIndex_ = -1;
    Units inline_;
    std::unique_ptr<DFormatRunList> inlineRuns_;
    Units units_;

    // Reused cells.
    DCell blank_;
    DValueCell number_;
    DIntCell boolean_;
    DLabelCell label_;
    DString labelText_;

    // Shared formulas by index: the tokens read at the anchor cell.
    std::unordered_map<long, std::unique_ptr<DFormulaStream>> shared_;
    long maxRow_ = 0, maxCol_ = 0;
    long lastRow_ = -1, lastDeliveredCol_ = -1;  // the place of the last cell delivered
};

}  // namespace xlsx
}  // namespace ssmod

#endif  // SSMOD_XLSX_READER_SHEETPART_H
