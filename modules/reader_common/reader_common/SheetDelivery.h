// What a reader of a whole-workbook format (SpreadsheetML 2003, Gnumeric) needs around its
// parser: the sheets it creates, sheet and name lookups for formulas, named ranges, and the
// cells, lines and merges handed to the sink with their count, the sheets' extents and the
// sink's refusal kept.
#ifndef SSMOD_READER_COMMON_SHEETDELIVERY_H
#define SSMOD_READER_COMMON_SHEETDELIVERY_H

#include "formula/FormulaContext.h"
#include "formula/FormulaParser.h"
#include "registry/Reader.h"

#include <string>
#include <string_view>
#include <vector>

class DCell;
class DFormatRunList;
class DFormulaStream;
class DSSDimension;
class DWorkbook;
class DWorksheet;

namespace ssmod {

class CellSink;

constexpr long kSheetRows = 1048576;
constexpr long kSheetColumns = 16384;

// The cached result of a formula cell.
struct FormulaResult {
    enum Kind { NONE, NUMBER, TEXT, LOGICAL, ERROR };
    Kind kind = NONE;
    double number = 0;     // NUMBER, LOGICAL (0 or 1)
    std::string_view text; // TEXT (UTF-8), ERROR (its code: "#DIV/0!", "#N/A")
};

class SheetDelivery {
public:
    SheetDelivery(DWorkbook& workbook, CellSink& sink, const ReadOptions& options);

    // Appends a sheet of that (UTF-8) name; its number is the count of sheets before.
    DWorksheet* AddSheet(std::string_view name);
    long SheetCount() const { return static_cast<long>(sheets_.size()); }
    TableFormulaContext& Names() { return names_; }
    // The parser formulas are read with (it resolves against Names()).
    FormulaParser& Parser() { return parser_; }

    // Each hands one cell to the sink (style: the reader's style ID, -1 for none); false once
    // the sink has refused (then Refused() holds its status). Cells outside the sheet are left
    // out (true).
    bool Number(long sheet, long row, long col, long style, double value);
    bool Logical(long sheet, long row, long col, long style, bool value);
    bool Error(long sheet, long row, long col, long style, std::string_view code);
    bool Label(long sheet, long row, long col, long style, std::string_view utf8, const DFormatRunList* runs);
    // A formula cell: `text` parsed in `grammar` at the cell, or (text empty) a copy of
    // `tokens` (a shared formula's stream, relative references being offsets). A formula that
    // cannot be read keeps the result and counts as invalid. `parsed`, when not null, receives
    // the stream as read (for the cells that share it).
    bool Formula(long sheet, long row, long col, long style, std::string_view text, FormulaGrammar grammar,
                 DFormulaStream* tokens, const FormulaResult& result, DFormulaStream* parsed = nullptr);
    // Gives the next cell handed over (by any of the calls above) a note of that UTF-8 text.
    void NoteForNextCell(std::string_view utf8) { note_.assign(utf8.data(), utf8.size()); }
    // A column (isColumn) or row description: size in twips (-1: not given), hidden. A workbook
    // gets kMaxLines descriptions at most (repeats of whole sheets on many sheets would
    // otherwise cost time without end); later ones are left out.
    bool Line(long sheet, bool isColumn, long index, long twips, bool hidden);
    static constexpr long kMaxLines = 1L << 22;
    // A merged block, clipped to the sheet; a block of one cell is left out.
    bool Merge(long sheet, long row1, long col1, long row2, long col2);
    // A named range or expression: read in `grammar` with the top left cell of the first sheet as
    // base; a plain block becomes the range's dimension, anything else its description. Names
    // past kMaxNames are left out.
    void AddName(std::string_view name, std::string_view expression, FormulaGrammar grammar);
    static constexpr long kMaxNames = 65536;
    // The block an expression names (a cell or a block of cells, read in `grammar` with the top
    // left cell of `sheet` as base) into `block`, its corners carrying their sheet; false for
    // anything else.
    bool BlockOf(std::string_view expression, FormulaGrammar grammar, long sheet, DSSDimension& block);

    // Sets the sheets' extents and calls the sink's Finish; false when the sink refused.
    bool Finish();
    long Refused() const { return status_; }
    long cells = 0;
    long invalidFormulas = 0;

private:
    bool Deliver(DCell& cell, const DFormatRunList* runs);
    bool Inside(long sheet, long row, long col) const;
    // A cell outside the sheet is left out, and its note with it.
    bool Dropped() {
        note_.clear();
        return true;
    }
    void Touch(long sheet, long row, long col);

    DWorkbook& workbook_;
    CellSink& sink_;
    const ReadOptions& options_;
    TableFormulaContext names_;
    FormulaParser parser_;
    struct Extent {
        DWorksheet* sheet;
        long rows, cols;
    };
    std::vector<Extent> sheets_;
    long nextNameID_ = 0;
    long lines_ = 0;
    long status_ = 0;
    std::string note_;
};

// The one-line message of a damaged file: "'<name>' is not a readable <kind> file: <why>".
ReadResult DamagedRead(const ReadOptions& options, std::string_view kind, std::string_view why);

}  // namespace ssmod

#endif  // SSMOD_READER_COMMON_SHEETDELIVERY_H
