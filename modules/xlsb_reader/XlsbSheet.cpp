// One worksheet part: row headers and cells in row order, formulas with their cached results
// (shared and array formulas), merges, columns, the sheet view and panes, the page setup.
// The records are decoded on the reading thread into blocks of cell events; a second thread
// turns them into the model's cells (notes attached) and hands them to the sink, so that
// decoding and writing overlap. Blocks are reused, so memory stays bounded.
#include "SSStatus.h"
#include "formula/DFormulaCell.h"
#include "formula/DFormulaStream.h"
#include "formula/DToken.h"
#include "formula/TextUtf8.h"
#include "foundation/DTwip.h"
#include "model/DCell.h"
#include "model/DCellLine.h"
#include "model/DCoord.h"
#include "model/DIntCell.h"
#include "model/DLabelCell.h"
#include "model/DNote.h"
#include "model/DSSDimension.h"
#include "model/DValueCell.h"
#include "model/DWorkbook.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"
#include "reader_common/DateSerial.h"
#include "settings/DCaption.h"
#include "settings/DMargins.h"
#include "settings/DPageBreakList.h"
#include "settings/DPrintData.h"
#include "settings/DSplitInfo.h"
#include "settings/DViewInfo.h"
#include "sink/CellSink.h"
#include "xls_reader/BiffText.h"
#include "xls_reader/BiffValues.h"
#include "xlsb_reader/Biff12Records.h"
#include "xlsb_reader/XlsbBook.h"
#include "xlsx_reader/SheetSettings.h"

#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace ssmod {
namespace {

constexpr long kRows = 1048576;
constexpr long kColumns = 16384;
// Page breaks kept per sheet.
constexpr size_t kMaxBreaks = 1u << 16;

// A block of cells as the records give it: first and last row, first and last column.
struct Block {
    long r1 = 0, r2 = 0, c1 = 0, c2 = 0;
    bool Holds(long row, long col) const { return row >= r1 && row <= r2 && col >= c1 && col <= c2; }
};

bool ReadBlock(BiffCursor& c, Block& b) {
    uint32_t r1 = c.U32(), r2 = c.U32(), c1 = c.U32(), c2 = c.U32();
    if (!c.Ok() || r1 > r2 || c1 > c2 || r2 >= static_cast<uint32_t>(kRows) || c2 >= static_cast<uint32_t>(kColumns)) return false;
    b = {static_cast<long>(r1), static_cast<long>(r2), static_cast<long>(c1), static_cast<long>(c2)};
    return true;
}

// A formula's token array and its trailing data: a 4-byte size before each.
bool ReadFormula(BiffCursor& c, std::string_view& tokens, std::string_view& extra) {
    uint32_t cce = c.U32();
    if (!c.Ok() || cce > c.Remaining()) return false;
    tokens = c.Bytes(cce);
    uint32_t cb = c.U32();
    if (!c.Ok()) {
        // No trailing data.
        extra = std::string_view();
        return true;
    }
    if (cb > c.Remaining()) return false;
    extra = c.Bytes(cb);
    return true;
}

// One decoded cell, line or merged block; texts and runs live in its block.
struct Event {
    enum Kind : uint8_t { BLANK, NUMBER, NA, ERR, BOOL, TEXT, SHARED, FORMULA, ROW_LINE, COLUMN_LINE, MERGE };
    uint8_t kind = BLANK;
    bool hidden = false;
    int32_t row = 0, col = 0, style = 0;
    int32_t row2 = 0, col2 = 0;          // merges: the last row and column
    double number = 0;                  // numbers, logical values; lines: twips (-1 for none)
    uint32_t textOff = 0, textLen = 0;  // TEXT: units in the block
    uint32_t runsOff = 0, runsLen = 0;  // TEXT: run starts in the block
    uint32_t index = 0;                 // SHARED: the string; FORMULA: the cell in the block
};

struct EventBlock {
    std::vector<Event> events;
    std::u16string units;
    std::vector<std::pair<long, long>> runs;
    std::vector<std::unique_ptr<DFormulaCell>> formulas;
    size_t formulasUsed = 0;
    DFormulaCell& NewFormula(uint32_t& index) {
        if (formulasUsed == formulas.size()) formulas.push_back(std::make_unique<DFormulaCell>());
        index = static_cast<uint32_t>(formulasUsed);
        DFormulaCell& cell = *formulas[formulasUsed++];
        cell = DFormulaCell();
        return cell;
    }
    void Clear() {
        events.clear();
        units.clear();
        runs.clear();
        formulasUsed = 0;
    }
    bool Full() const { return events.size() >= 8192 || units.size() >= (1u << 19) || formulasUsed >= 4096; }
};

// Blocks between the reading thread and the building thread, in order.
class EventQueue {
public:
    explicit EventQueue(size_t blocks) {
        for (size_t i = 0; i < blocks; ++i) {
            all_.push_back(std::make_unique<EventBlock>());
            free_.push_back(all_.back().get());
        }
    }
    // A free block for the reader; null once the builder stopped.
    EventBlock* TakeFree() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || !free_.empty(); });
        if (stopped_) return nullptr;
        EventBlock* b = free_.front();
        free_.pop_front();
        return b;
    }
    void PushFull(EventBlock* b) {
        std::lock_guard<std::mutex> lock(mutex_);
        full_.push_back(b);
        changed_.notify_all();
    }
    // The next full block; null when the reader is done and every block was taken.
    EventBlock* PopFull() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return done_ || !full_.empty(); });
        if (full_.empty()) return nullptr;
        EventBlock* b = full_.front();
        full_.pop_front();
        return b;
    }
    void Release(EventBlock* b) {
        b->Clear();
        std::lock_guard<std::mutex> lock(mutex_);
        free_.push_back(b);
        changed_.notify_all();
    }
    void Finish() {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
        changed_.notify_all();
    }
    void Stop() {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

private:
    std::vector<std::unique_ptr<EventBlock>> all_;
    std::deque<EventBlock*> free_, full_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false, stopped_ = false;
};

// The building thread's half: events to cells, lines and merges, in order, notes attached.
class SheetBuilder {
public:
    SheetBuilder(XlsbBook& book, long sheet, std::vector<XlsbNote> notes)
        : book_(book), sheet_(sheet), notes_(std::move(notes)) {}
    // Handles one block; false when the sink refused (its status in Status()).
    bool Handle(EventBlock& block);
    // Hands over the notes after the last cell.
    bool Finish() { return NotesBefore(kRows, 0); }
    long Status() const { return status_; }
    long MaxRow() const { return maxRow_; }
    long MaxCol() const { return maxCol_; }

private:
    bool Ok(long st) {
        if (!SSIsError(st)) return true;
        status_ = st;
        return false;
    }
    bool Place(DCell& cell, long row, long col, long style, const DFormatRunList* runs);
    bool NotesBefore(long row, long col);
    bool Line(bool column, const Event& e);

    XlsbBook& book_;
    const long sheet_;
    std::vector<XlsbNote> notes_;
    size_t nextNote_ = 0;
    long lastRow_ = -1, lastCol_ = -1;
    long maxRow_ = 0, maxCol_ = 0;
    long status_ = 0;
    DCell blank_;
    DValueCell number_;
    DIntCell boolean_;
    DLabelCell label_;
    DString text_;
    std::basic_string<unsigned short> scratch_;
};

bool SheetBuilder::NotesBefore(long row, long col) {
    while (nextNote_ < notes_.size() && BiffCellKey(notes_[nextNote_].row, notes_[nextNote_].col) < BiffCellKey(row, col)) {
        const XlsbNote& n = notes_[nextNote_];
        if (lastRow_ >= 0 && BiffCellKey(n.row, n.col) <= BiffCellKey(lastRow_, lastCol_)) {
            ++nextNote_;
            continue;
        }
        DCell cell;
        if (!Place(cell, n.row, n.col, 0, nullptr)) return false;
    }
    return true;
}

bool SheetBuilder::Place(DCell& cell, long row, long col, long style, const DFormatRunList* runs) {
    // Cells reach the sink in row order: one that goes back (or repeats a place) is left out.
    if (row < lastRow_ || (row == lastRow_ && col <= lastCol_)) return true;
    lastRow_ = row;
    lastCol_ = col;
    DCoord where;
    where.SetSheet(sheet_);
    where.SetColumn(col);
    where.SetRow(row);
    cell.SetCellLocation(&where);
    cell.SetStyle(style);
    bool noted = false;
    if (nextNote_ < notes_.size() && notes_[nextNote_].row == row && notes_[nextNote_].col == col) {
        DNote note;
        note.SetNoteText(&notes_[nextNote_].text);
        cell.SetNote(&note);
        ++nextNote_;
        noted = true;
    }
    if (row + 1 > maxRow_) maxRow_ = row + 1;
    if (col + 1 > maxCol_) maxCol_ = col + 1;
    bool ok = Ok(book_.sink.Cell(cell, runs));
    if (ok) {
        ++book_.cells;
        if (book_.options.progress != nullptr && (book_.cells & 0xFFFF) == 0)
            book_.options.progress(book_.cells, book_.options.progressData);
    }
    if (noted) cell.RemoveNote();
    return ok;
}

bool SheetBuilder::Line(bool column, const Event& e) {
    DCellLine line;
    line.SetIndex(column ? e.col : e.row);
    if (e.number >= 0) {
        DTwip size(static_cast<long>(e.number));
        line.SetSize(&size);
    }
    if (e.hidden) line.SetHidden();
    if (e.style > 0) line.SetDefaultStyle(e.style);
    return Ok(book_.sink.Line(sheet_, column, line));
}

bool SheetBuilder::Handle(EventBlock& block) {
    for (const Event& e : block.events) {
        bool ok = true;
        if (e.kind <= Event::FORMULA && !NotesBefore(e.row, e.col)) return false;
        switch (e.kind) {
            case Event::BLANK: {
                bool noted = nextNote_ < notes_.size() && notes_[nextNote_].row == e.row && notes_[nextNote_].col == e.col;
                if (e.style != 0 || noted) ok = Place(blank_, e.row, e.col, e.style, nullptr);
                break;
            }
            case Event::NUMBER:
                number_.SetValue(e.number);
                ok = Place(number_, e.row, e.col, e.style, nullptr);
                break;
            case Event::NA:
            case Event::ERR:
                if (e.kind == Event::NA) number_.SetValueNA();
                else number_.SetValueERR();
                ok = Place(number_, e.row, e.col, e.style, nullptr);
                number_.SetValue(0.0);
                break;
            case Event::BOOL:
                boolean_.SetBoolean();
                boolean_.SetValue(e.number != 0 ? 1 : 0);
                ok = Place(boolean_, e.row, e.col, e.style, nullptr);
                break;
            case Event::TEXT: {
                scratch_.assign(reinterpret_cast<const unsigned short*>(block.units.data() + e.textOff), e.textLen);
                text_.SetWideString(scratch_.c_str(), TYPE_UNICODE);
                label_.SetLabel(&text_);
                std::unique_ptr<DFormatRunList> runs;
                if (e.runsLen > 0) runs = MakeRuns(book_, block.runs.data() + e.runsOff, e.runsLen, static_cast<long>(e.textLen));
                ok = Place(label_, e.row, e.col, e.style, runs.get());
                break;
            }
            case Event::SHARED:
                label_.SetLabel(&book_.strings.String(e.index));
                ok = Place(label_, e.row, e.col, e.style, book_.strings.Runs(e.index));
                break;
            case Event::FORMULA: {
                DFormulaCell& cell = *block.formulas[e.index];
                ok = Place(cell, e.row, e.col, cell.GetStyle(), nullptr);
                break;
            }
            case Event::ROW_LINE:
            case Event::COLUMN_LINE:
                ok = Line(e.kind == Event::COLUMN_LINE, e);
                break;
            case Event::MERGE: {
                DSSDimension area;
                DCoord a, b;
                a.SetSheet(sheet_);
                a.SetRow(e.row);
                a.SetColumn(e.col);
                b.SetSheet(sheet_);
                b.SetRow(e.row2);
                b.SetColumn(e.col2);
                area.SetStart(&a);
                area.SetEnd(&b);
                ok = Ok(book_.sink.Merge(sheet_, area));
                break;
            }
            default: break;
        }
        if (!ok) return false;
    }
    return true;
}

// The reading thread's half: records to events, and the sheet's settings.
class SheetReader {
public:
    SheetReader(XlsbBook& book, long sheet, DWorksheet& ws, EventQueue& queue)
        : book_(book), sheet_(sheet), ws_(ws), queue_(queue) {}

    // Handles one record; false on damage (recorded) or when the builder stopped.
    bool Record(uint32_t type, BiffCursor& c);
    // Hands over the last block; false when the builder stopped.
    bool Flush();
    // Gives the worksheet its view and print settings and its extent.
    void Apply(long maxRow, long maxCol);
    bool Selected() const { return selected_; }

private:
    struct Shared {
        Block block;
        std::unique_ptr<DFormulaStream> stream;  // null for an array formula
    };
    // A formula cell waiting for the shared or array formula record that follows it.
    struct Pending {
        bool active = false;
        long row = 0, col = 0;
        uint32_t index = 0;  // the cell in the current block
    };

    bool Fail(const std::string& why) { return book_.Damaged(why); }
    // A new event in the current block (null when the builder stopped).
    Event* Emit(uint8_t kind, long row, long col, long style);
    bool Cell(uint32_t type, BiffCursor& c);
    bool Formula(uint32_t type, BiffCursor& c, long row, long col, long style);
    bool SharedOrArray(uint32_t type, BiffCursor& c);
    bool FlushPending();
    DFormulaCell& PendingCell();
    long Style(uint32_t s) const { return s < static_cast<uint32_t>(book_.styles.Count()) ? static_cast<long>(s) : 0; }
    double Dated(double v, long style) const { return book_.date1904 && book_.styles.IsDate(style) ? v + kDays1904To1900 : v; }
    bool Line(bool column, long index, long twips, bool hidden, long style);

    XlsbBook& book_;
    const long sheet_;
    DWorksheet& ws_;
    EventQueue& queue_;
    EventBlock* block_ = nullptr;
    bool stopped_ = false;
    long row_ = -1;  // the row of the last row header
    std::u16string units_;
    std::vector<std::pair<long, long>> starts_;
    Pending pending_;
    std::map<uint64_t, Shared> shared_;  // by first cell
    std::vector<char> columnSeen_;
    bool selected_ = false;
    bool inView_ = false, viewDone_ = false, hasView_ = false, hasPane_ = false;
    DViewInfo view_;
    DSplitInfo split_;
    DPrintData print_;
    bool hasPrint_ = false;
    int breaks_ = 0;  // 1 in row breaks, 2 in column breaks
    std::vector<long> rowBreaks_, colBreaks_;
};

Event* SheetReader::Emit(uint8_t kind, long row, long col, long style) {
    if (block_ != nullptr && block_->Full()) {
        // A formula cell waiting for its shared formula stays in the block it is in.
        if (!pending_.active) {
            queue_.PushFull(block_);
            block_ = nullptr;
        }
    }
    if (block_ == nullptr) {
        block_ = queue_.TakeFree();
        if (block_ == nullptr) {
            stopped_ = true;
            return nullptr;
        }
    }
    block_->events.emplace_back();
    Event& e = block_->events.back();
    e.kind = kind;
    e.row = static_cast<int32_t>(row);
    e.col = static_cast<int32_t>(col);
    e.style = static_cast<int32_t>(style);
    return &e;
}

bool SheetReader::Flush() {
    if (pending_.active && !FlushPending()) return false;
    if (block_ != nullptr) {
        queue_.PushFull(block_);
        block_ = nullptr;
    }
    return !stopped_;
}

bool SheetReader::Line(bool column, long index, long twips, bool hidden, long style) {
    Event* e = Emit(column ? Event::COLUMN_LINE : Event::ROW_LINE, column ? 0 : index, column ? index : 0, style);
    if (e == nullptr) return false;
    e->number = static_cast<double>(twips);
    e->hidden = hidden;
    return true;
}

DFormulaCell& SheetReader::PendingCell() { return *block_->formulas[pending_.index]; }

bool SheetReader::FlushPending() {
    if (!pending_.active) return true;
    pending_.active = false;
    // No shared or array formula followed: the cell keeps its result, its formula unreadable.
    PendingCell().GetFormula()->InvalidateStream();
    ++book_.invalidFormulas;
    return true;
}

bool SheetReader::Formula(uint32_t type, BiffCursor& c, long row, long col, long style) {
    double number = 0;
    uint8_t code = 0;
    switch (type) {
        case BRT_FMLASTRING: ReadWideString(c, units_); break;
        case BRT_FMLANUM: number = Dated(c.F64(), style); break;
        default: code = c.U8(); break;
    }
    c.U16();  // recalculation flags
    std::string_view tokens, extra;
    if (!c.Ok() || !ReadFormula(c, tokens, extra)) return Fail("a formula runs past its record");
    Event* e = Emit(Event::FORMULA, row, col, style);
    if (e == nullptr) return false;
    DFormulaCell& cell = block_->NewFormula(e->index);
    switch (type) {
        case BRT_FMLASTRING: cell.SetValue(BiffUnicodeString(units_)); break;
        case BRT_FMLANUM: cell.SetValue(number); break;
        case BRT_FMLABOOL:
            cell.SetValueBOOLEAN();
            cell.SetValue(code ? 1.0 : 0.0);
            break;
        default:
            if (code == 0x2A) cell.SetValueNA();
            else cell.SetValueERR();
            break;
    }
    cell.SetStyle(style);
    DFormulaStream& stream = *cell.GetFormula();
    long r0 = 0, c0 = 0;
    if (book_.converter.IsExpReference(tokens, r0, c0)) {
        // The shared or array formula whose block holds the cell and starts in that row.
        auto it = shared_.upper_bound(BiffCellKey(r0, col));
        if (it != shared_.begin()) {
            --it;
            if (static_cast<long>(it->first >> 32) == r0 && it->second.block.Holds(row, col)) {
                // A cell of an array formula other than its first keeps its value alone.
                if (it->second.stream == nullptr) return true;
                stream.Copy(it->second.stream.get());
                bool ok = stream.IsValidStream() && stream.GetLast() != nullptr &&
                          stream.GetLast()->GetType() != KPL_INVALID_FUNC;
                if (!ok) {
                    stream.InvalidateStream();
                    ++book_.invalidFormulas;
                }
                return true;
            }
        }
        if (r0 == row) {
            pending_.active = true;
            pending_.row = row;
            pending_.col = col;
            pending_.index = e->index;
            return true;
        }
        stream.InvalidateStream();
        ++book_.invalidFormulas;
        return true;
    }
    FormulaPosition pos;
    pos.sheet = sheet_;
    pos.row = row;
    pos.column = col;
    if (!book_.converter.Convert(tokens, extra, pos, false, stream)) ++book_.invalidFormulas;
    return true;
}

bool SheetReader::SharedOrArray(uint32_t type, BiffCursor& c) {
    Block block;
    if (!ReadBlock(c, block)) return Fail("a shared or array formula's block is outside the sheet");
    if (type == BRT_ARRFMLA) c.U8();
    std::string_view tokens, extra;
    if (!ReadFormula(c, tokens, extra)) return Fail("a shared or array formula runs past its record");
    if (!pending_.active) return true;
    pending_.active = false;
    DFormulaStream& stream = *PendingCell().GetFormula();
    if (block.r1 != pending_.row || !block.Holds(pending_.row, pending_.col)) {
        stream.InvalidateStream();
        ++book_.invalidFormulas;
        return true;
    }
    FormulaPosition pos;
    pos.sheet = sheet_;
    pos.row = pending_.row;
    pos.column = pending_.col;
    bool ok = book_.converter.Convert(tokens, extra, pos, type == BRT_SHRFMLA, stream);
    if (!ok) ++book_.invalidFormulas;
    Shared& s = shared_[BiffCellKey(block.r1, block.c1)];
    s.block = block;
    if (type == BRT_SHRFMLA) {
        s.stream = std::make_unique<DFormulaStream>();
        s.stream->Copy(&stream);
        if (!ok) s.stream->InvalidateStream();
    } else {
        s.stream.reset();
    }
    return true;
}

bool SheetReader::Cell(uint32_t type, BiffCursor& c) {
    uint32_t col32 = c.U32();
    uint32_t styleRef = c.U32() & 0x00FFFFFF;
    if (!c.Ok()) return Fail("a cell record is too short");
    if (row_ < 0) return Fail("a cell comes before any row");
    if (col32 >= static_cast<uint32_t>(kColumns)) return Fail("a cell's column is outside the sheet");
    long col = static_cast<long>(col32), row = row_;
    long style = Style(styleRef);
    Event* e = nullptr;
    switch (type) {
        case BRT_CELLBLANK:
            e = Emit(Event::BLANK, row, col, style);
            break;
        case BRT_CELLRK:
        case BRT_CELLREAL: {
            double v = type == BRT_CELLRK ? BiffRkValue(c.U32()) : c.F64();
            if (!c.Ok()) return Fail("a number cell is too short");
            e = Emit(Event::NUMBER, row, col, style);
            if (e != nullptr) e->number = Dated(v, style);
            break;
        }
        case BRT_CELLERROR: {
            uint8_t code = c.U8();
            if (!c.Ok()) return Fail("an error cell is too short");
            e = Emit(code == 0x2A ? Event::NA : Event::ERR, row, col, style);
            break;
        }
        case BRT_CELLBOOL: {
            uint8_t b = c.U8();
            if (!c.Ok()) return Fail("a logical cell is too short");
            e = Emit(Event::BOOL, row, col, style);
            if (e != nullptr) e->number = b ? 1 : 0;
            break;
        }
        case BRT_CELLST:
        case BRT_CELLRSTRING: {
            if (type == BRT_CELLST) {
                ReadWideString(c, units_);
                starts_.clear();
                if (!c.Ok()) return Fail("a string runs past its record");
            } else if (!ReadRichStringParts(c, units_, starts_)) {
                return Fail("a string runs past its record");
            }
            e = Emit(Event::TEXT, row, col, style);
            if (e == nullptr) break;
            e->textOff = static_cast<uint32_t>(block_->units.size());
            e->textLen = static_cast<uint32_t>(units_.size());
            block_->units += units_;
            e->runsOff = static_cast<uint32_t>(block_->runs.size());
            e->runsLen = static_cast<uint32_t>(starts_.size());
            block_->runs.insert(block_->runs.end(), starts_.begin(), starts_.end());
            break;
        }
        case BRT_CELLISST: {
            uint32_t isst = c.U32();
            if (!c.Ok()) return Fail("a shared-string cell is too short");
            if (isst >= book_.strings.Size()) return Fail("a cell refers to a shared string the workbook does not have");
            e = Emit(Event::SHARED, row, col, style);
            if (e != nullptr) e->index = isst;
            break;
        }
        default:
            return Formula(type, c, row, col, style);
    }
    return e != nullptr;
}

bool SheetReader::Record(uint32_t type, BiffCursor& c) {
    if (pending_.active && type != BRT_SHRFMLA && type != BRT_ARRFMLA && !FlushPending()) return false;
    switch (type) {
        case BRT_ROWHDR: {
            uint32_t row = c.U32();
            uint32_t style = c.U32();
            uint16_t height = c.U16();
            c.U8();
            uint8_t flags = c.U8();
            if (!c.Ok()) return Fail("a row header is too short");
            if (row >= static_cast<uint32_t>(kRows)) return Fail("a row outside the sheet");
            if (static_cast<long>(row) < row_) return Fail("the rows are not in order");
            row_ = static_cast<long>(row);
            bool hidden = (flags & 0x10) != 0;
            bool custom = (flags & 0x20) != 0;
            bool styled = (flags & 0x40) != 0 && Style(style) > 0;
            if (hidden || custom || styled)
                return Line(false, row_, custom && height < 8192 ? static_cast<long>(height) : -1, hidden, styled ? Style(style) : 0);
            return true;
        }
        case BRT_CELLBLANK: case BRT_CELLRK: case BRT_CELLERROR: case BRT_CELLBOOL: case BRT_CELLREAL:
        case BRT_CELLST: case BRT_CELLISST: case BRT_CELLRSTRING: case BRT_FMLASTRING: case BRT_FMLANUM:
        case BRT_FMLABOOL: case BRT_FMLAERROR:
            return Cell(type, c);
        case BRT_SHRFMLA:
        case BRT_ARRFMLA:
            return SharedOrArray(type, c);
        case BRT_COLINFO: {
            uint32_t first = c.U32(), last = c.U32(), width = c.U32(), style = c.U32();
            uint16_t flags = c.U16();
            if (!c.Ok()) return Fail("a column record is too short");
            if (first > last || first >= static_cast<uint32_t>(kColumns)) return true;
            if (last >= static_cast<uint32_t>(kColumns)) last = kColumns - 1;
            if (columnSeen_.empty()) columnSeen_.assign(static_cast<size_t>(kColumns), 0);
            for (uint32_t col = first; col <= last; ++col) {
                // Each column is described once, by the first record that names it.
                if (columnSeen_[col]) continue;
                columnSeen_[col] = 1;
                // Widths count 1/256 of the default font's digit, 7 pixels of 15 twips.
                long twips = width <= 255 * 256 ? static_cast<long>(std::lround(width / 256.0 * 7.0 * 15.0)) : -1;
                if (!Line(true, static_cast<long>(col), twips, (flags & 0x01) != 0, Style(style))) return false;
            }
            return true;
        }
        case BRT_MERGECELL: {
            Block b;
            if (!ReadBlock(c, b)) return true;  // a block outside the sheet is left out
            Event* e = Emit(Event::MERGE, b.r1, b.c1, 0);
            if (e == nullptr) return false;
            e->row2 = static_cast<int32_t>(b.r2);
            e->col2 = static_cast<int32_t>(b.c2);
            return true;
        }
        case BRT_BEGINWSVIEW: {
            uint16_t flags = c.U16();
            c.U32();
            c.U32();
            c.U32();
            c.U8();
            c.U8();
            uint16_t scale = c.U16();
            if (!c.Ok() || viewDone_) return true;
            // The first view of the sheet.
            inView_ = true;
            hasView_ = true;
            view_.SetGrids((flags & 0x04) ? DViewInfo::BOTH_GRIDS : DViewInfo::NO_GRIDS);
            view_.SetHeadings((flags & 0x08) ? DViewInfo::BOTH_HEADINGS : DViewInfo::NO_HEADINGS);
            if (scale >= 10 && scale <= 400) view_.SetZoom(scale);
            selected_ = (flags & 0x40) != 0;
            return true;
        }
        case BRT_ENDWSVIEW:
            if (inView_) viewDone_ = true;
            inView_ = false;
            return true;
        case BRT_PANE: {
            double x = c.F64(), y = c.F64();
            uint32_t top = c.U32(), left = c.U32(), active = c.U32();
            uint8_t flags = c.U8();
            if (!c.Ok() || !inView_ || !std::isfinite(x) || !std::isfinite(y) || x < 0 || y < 0 || x > 1e7 || y > 1e7) return true;
            static const long kPanes[4] = {DSplitInfo::BOTTOM_RIGHT, DSplitInfo::TOP_RIGHT, DSplitInfo::BOTTOM_LEFT,
                                           DSplitInfo::TOP_LEFT};
            if (flags & 0x01) {
                split_.SetMode(DSplitInfo::FREEZE);
                split_.SetNumColFromLeft(static_cast<long>(x));
                split_.SetNumRowsFromTop(static_cast<long>(y));
            } else {
                split_.SetMode(DSplitInfo::SPLIT);
                split_.SetDistFromLeft(DTwip(static_cast<long>(x)));
                split_.SetDistFromTop(DTwip(static_cast<long>(y)));
            }
            DCoord tl;
            tl.SetSheet(sheet_);
            tl.SetColumn(left < static_cast<uint32_t>(kColumns) ? static_cast<long>(left) : 0);
            tl.SetRow(top < static_cast<uint32_t>(kRows) ? static_cast<long>(top) : 0);
            split_.SetBottomRightPaneCoord(&tl);
            split_.SetActivePane(kPanes[active & 3]);
            hasPane_ = true;
            return true;
        }
        case BRT_MARGINS: {
            double m[6];
            for (double& v : m) v = c.F64();
            if (!c.Ok()) return true;
            DMargins margins;
            DTwip* none = nullptr;
            (void)none;
            long (DMargins::*set[4])(const DTwip*) = {&DMargins::SetLeft, &DMargins::SetRight, &DMargins::SetTop,
                                                     &DMargins::SetBottom};
            for (int i = 0; i < 4; ++i) {
                if (!std::isfinite(m[i]) || m[i] < 0 || m[i] > 100) continue;
                DTwip t;
                t.SetInches(m[i]);
                (margins.*set[i])(&t);
            }
            print_.SetMargins(&margins);
            hasPrint_ = true;
            return true;
        }
        case BRT_PRINTOPTIONS: {
            uint16_t flags = c.U16();
            if (!c.Ok()) return true;
            long centering = DPrintData::NO_CENTERING;
            if (flags & 0x01) centering |= DPrintData::LEFT_TO_RIGHT;
            if (flags & 0x02) centering |= DPrintData::TOP_TO_BOTTOM;
            print_.SetCentering(centering);
            print_.SetGrids((flags & 0x08) ? DPrintData::BOTH_GRIDS : DPrintData::NO_GRIDS);
            hasPrint_ = true;
            return true;
        }
        case BRT_PAGESETUP: {
            uint32_t paper = c.U32(), scale = c.U32();
            c.U32();
            c.U32();
            uint32_t copies = c.U32();
            c.U32();
            c.U32();
            c.U32();
            uint16_t flags = c.U16();
            if (!c.Ok()) return true;
            if (paper > 0 && paper < 256) print_.SetStdWinPaperType(static_cast<long>(paper));
            if (scale >= 10 && scale <= 400) print_.SetCompression(static_cast<long>(scale));
            if ((flags & 0x40) == 0) print_.SetOrientation((flags & 0x02) ? DPrintData::LANDSCAPE : DPrintData::PORTRAIT);
            if (copies > 0 && copies < 32768) print_.SetNumOfCopies(static_cast<long>(copies));
            hasPrint_ = true;
            return true;
        }
        case BRT_HEADERFOOTER: {
            c.U16();
            std::u16string header, footer;
            ReadNullableWideString(c, header);
            ReadNullableWideString(c, footer);
            if (!c.Ok()) return Fail("a header or footer runs past its record");
            if (!header.empty()) {
                DCaption caption;
                xlsx::ReadHeaderFooter(Utf16ToUtf8(reinterpret_cast<const unsigned short*>(header.data()), header.size()), caption);
                print_.SetHeader(&caption);
                hasPrint_ = true;
            }
            if (!footer.empty()) {
                DCaption caption;
                xlsx::ReadHeaderFooter(Utf16ToUtf8(reinterpret_cast<const unsigned short*>(footer.data()), footer.size()), caption);
                print_.SetFooter(&caption);
                hasPrint_ = true;
            }
            return true;
        }
        case BRT_BEGINRWBRK: breaks_ = 1; return true;
        case BRT_BEGINCOLBRK: breaks_ = 2; return true;
        case BRT_ENDRWBRK:
        case BRT_ENDCOLBRK: breaks_ = 0; return true;
        case BRT_BRK: {
            uint32_t at = c.U32();
            if (!c.Ok() || breaks_ == 0) return true;
            std::vector<long>& list = breaks_ == 1 ? rowBreaks_ : colBreaks_;
            if (at < static_cast<uint32_t>(breaks_ == 1 ? kRows : kColumns) && list.size() < kMaxBreaks)
                list.push_back(static_cast<long>(at));
            return true;
        }
        default:
            return true;  // records the model has no place for
    }
}

void SheetReader::Apply(long maxRow, long maxCol) {
    if (!rowBreaks_.empty() || !colBreaks_.empty()) {
        DPageBreakList rows, cols;
        for (long b : rowBreaks_) rows.SetPageBreak(b);
        for (long b : colBreaks_) cols.SetPageBreak(b);
        if (!rowBreaks_.empty()) print_.SetRowPageBreakList(&rows);
        if (!colBreaks_.empty()) print_.SetColumnPageBreakList(&cols);
        hasPrint_ = true;
    }
    if (hasPane_) view_.SetSplitInfo(&split_);
    if (hasView_ || hasPane_) ws_.SetViewInfo(&view_);
    if (hasPrint_) {
        // The print area and titles come from the workbook's names.
        if (DPrintData* old = ws_.GetPrintData()) {
            if (old->GetPrintArea() != nullptr) print_.SetPrintArea(old->GetPrintArea());
            if (old->GetRowTitles() != nullptr) print_.SetRowTitles(old->GetRowTitles());
            if (old->GetColumnTitles() != nullptr) print_.SetColumnTitles(old->GetColumnTitles());
        }
        ws_.SetPrintData(&print_);
    }
    if (maxRow > ws_.GetMaxRow()) ws_.SetMaxRow(maxRow);
    if (maxCol > ws_.GetMaxCol()) ws_.SetMaxCol(maxCol);
}

}  // namespace

bool ReadXlsbSheet(XlsbBook& book, const std::string& part, long sheet, std::vector<XlsbNote> notes, bool& selected) {
    DWorksheet* ws = book.workbook.GetWorksheetList()->GetWorksheet(sheet);
    if (ws == nullptr) return true;
    const sspkg::ZipEntry* entry = book.archive.Find(part);
    if (entry == nullptr) return book.Damaged("the package has no part " + part);
    std::unique_ptr<sspkg::ByteSource> source = book.archive.OpenEntry(*entry);
    if (!source) return book.Damaged("cannot open part " + part);
    // Inflating runs on a thread of its own, ahead of the records.
    source = sspkg::Prefetch(std::move(source));
    EventQueue queue(4);
    SheetBuilder builder(book, sheet, std::move(notes));
    bool built = true, failed = false;
    std::thread building([&] {
        while (EventBlock* block = queue.PopFull()) {
            if (built) {
                try {
                    built = builder.Handle(*block);
                } catch (...) {
                    built = false;
                    failed = true;
                }
                if (!built) queue.Stop();
            }
            queue.Release(block);
        }
    });
    SheetReader reader(book, sheet, *ws, queue);
    Biff12RecordReader records(*source, entry->size);
    uint32_t type = 0;
    std::string_view body;
    bool ok = true;
    try {
        while (ok && records.Next(type, body)) {
            BiffCursor c(body, nullptr);
            ok = reader.Record(type, c);
        }
        if (ok && records.Damaged()) ok = book.Damaged("part " + part + ": " + records.Why());
        // A damaged part hands over no block it was still filling.
        if (ok) reader.Flush();
    } catch (...) {
        queue.Finish();
        building.join();
        throw;
    }
    queue.Finish();
    building.join();
    if (failed) return book.Damaged("an unexpected failure while building the cells of part " + part);
    if (built) built = builder.Finish();
    if (!built) return book.SinkOk(builder.Status());
    if (!ok) return false;
    selected = reader.Selected();
    reader.Apply(builder.MaxRow(), builder.MaxCol());
    return true;
}

}  // namespace ssmod
