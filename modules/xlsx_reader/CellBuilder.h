// The second half of reading a sheet's cells: records that the tokenizing thread decoded from
// the sheet part become the model's cells (formulas parsed, notes attached) and reach the sink
// in row order on a thread of their own, so that tokenizing and writing overlap. Records travel
// in a few reused blocks, so memory is bounded and nothing is allocated per plain cell.
#ifndef SSMOD_XLSX_READER_CELLBUILDER_H
#define SSMOD_XLSX_READER_CELLBUILDER_H

#include "formula/DFormulaStream.h"
#include "model/DCell.h"
#include "model/DIntCell.h"
#include "model/DLabelCell.h"
#include "model/DValueCell.h"
#include "xlsx_reader/Comments.h"
#include "xlsx_reader/RichText.h"
#include "xlsx_reader/StyleSheet.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class DFormatRunList;
class DFormulaCell;
class DWorksheet;

namespace ssmod {
namespace xlsx {

struct ReadContext;

// One decoded cell or row of a sheet part; texts live in the block.
struct CellRecord {
    enum Kind : uint8_t { NUMBER, SHARED, STRING, INLINE, BOOL, ERROR, DATE, UNKNOWN, ROW };
    enum FormulaKind : uint8_t { NO_FORMULA, NORMAL, SHARED_FORMULA, DATA_TABLE };
    uint8_t kind = NUMBER;
    uint8_t formula = NO_FORMULA;
    bool hasValue = false, hasInline = false;
    bool hidden = false, customHeight = false;  // rows
    int32_t row = 0, col = 0, style = 0;
    int32_t sharedIndex = -1;
    int32_t formulaCell = -1;                        // formula cells: the index in formulas
    bool hasNumber = false;                          // numbers: `number` holds the value
    double number = 0;
    double height = -1;                              // rows: points
    uint32_t valueOff = 0, valueLen = 0;             // in text
    uint32_t formulaOff = 0, formulaLen = 0;         // in text
    uint32_t inlineOff = 0, inlineLen = 0;           // in units
    uint32_t runsOff = 0, runsLen = 0;               // in runs
};

struct CellBlock {
    std::vector<CellRecord> records;
    std::string text;
    Units units;
    std::vector<RunDesc> runs;
    std::vector<FontDesc> fonts;
    // Formula cells built whole by the tokenizing thread; reused from block to block.
    std::vector<std::unique_ptr<DFormulaCell>> formulas;
    size_t formulasUsed = 0;
    // A formula cell to fill, as new.
    DFormulaCell& NewFormula();
    void Clear() {
        formulasUsed = 0;
        records.clear();
        text.clear();
        units.clear();
        runs.clear();
        fonts.clear();
    }
    // Whether the block should be handed over.
    bool Full() const { return records.size() >= 4096 || text.size() >= (1u << 20) || units.size() >= (1u << 19); }
};

// Blocks between the tokenizing thread and the building thread, in order.
class BlockQueue {
public:
    explicit BlockQueue(size_t blocks);
    // A free block for the producer; null once the consumer stopped.
    CellBlock* TakeFree();
    void PushFull(CellBlock* block);
    // The next full block for the consumer; null when the producer is done and all were taken.
    CellBlock* PopFull();
    void Release(CellBlock* block);
    // The producer has no more blocks.
    void Finish();
    // The consumer stops (the sink refused): the producer gets no more free blocks.
    void Stop();

private:
    std::vector<std::unique_ptr<CellBlock>> all_;
    std::deque<CellBlock*> full_, free_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false, stopped_ = false;
};

// Builds formula cells with their cached results, on the tokenizing thread: shared formulas
// expanded from their anchor's tokens, structured references and function prefixes resolved.
class FormulaBuilder {
public:
    FormulaBuilder(ReadContext& ctx, long sheet) : ctx_(ctx), sheet_(sheet) {}
    // Fills `cell` from a cell record whose formula and value texts are in `block`.
    void Build(const CellRecord& r, const CellBlock& block, DFormulaCell& cell);

private:
    ReadContext& ctx_;
    const long sheet_;
    Units units_;
    // Shared formulas by index: the tokens read at the anchor cell.
    std::unordered_map<long, std::unique_ptr<DFormulaStream>> shared_;
};

// Turns records into cells and hands them over; also the cells made for notes alone.
class CellBuilder {
public:
    CellBuilder(ReadContext& ctx, long sheet, DWorksheet& worksheet, std::vector<NoteText> notes);
    // Handles the records of one block; false when the sink refused.
    bool Handle(CellBlock& block);
    // Hands over the notes after the last cell and records the sheet's extent.
    bool Finish();
    // The cells handed over since the last call (counted here, not in the shared context, so
    // that the two threads of a sheet write no memory they share per cell); `before` is the
    // count of the cells of the read before them, for the progress callback.
    long TakeCount(long before) {
        long n = cells_;
        cells_ = 0;
        before_ = before + n;
        return n;
    }

private:
    bool Row(const CellRecord& r);
    bool Cell(const CellRecord& r, CellBlock& block);
    bool EmitNotesBefore(long row, long col);
    bool Deliver(DCell& cell, long row, long col, const DFormatRunList* runs);
    bool Label(const unsigned short* text, long row, long col, long style, const DFormatRunList* runs);
    const DFormatRunList* Runs(const CellRecord& r, CellBlock& block);
    double DateAdjusted(double v, long style) const;

    ReadContext& ctx_;
    const long sheet_;
    DWorksheet& ws_;
    std::vector<NoteText> notes_;
    size_t nextNote_ = 0;
    DCell blank_;
    DValueCell number_;
    DIntCell boolean_;
    DLabelCell label_;
    DString labelText_;
    Units units_;
    std::unique_ptr<DFormatRunList> runs_;
    long maxRow_ = 0, maxCol_ = 0;
    long lastRow_ = -1, lastCol_ = -1;  // the place of the last cell delivered
    long cells_ = 0, before_ = 0;
};

}  // namespace xlsx
}  // namespace ssmod

#endif  // SSMOD_XLSX_READER_CELLBUILDER_H
