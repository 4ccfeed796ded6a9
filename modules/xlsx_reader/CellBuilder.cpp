// Records to cells, and the queue between the two threads of a sheet.
#include "xlsx_reader/CellBuilder.h"

#include "format/DFormatRunList.h"
#include "formula/DFormulaCell.h"
#include "foundation/DTwip.h"
#include "model/DCellLine.h"
#include "model/DCoord.h"
#include "model/DNote.h"
#include "model/DWorksheet.h"
#include "reader_common/DateSerial.h"
#include "sink/CellSink.h"
#include "xlsx_reader/ReadContext.h"
#include "xlsx_reader/XlsxText.h"

#include <cmath>

namespace ssmod {
namespace xlsx {
namespace {

long PointTwips(double points) {
    double twips = points * 20.0;
    if (!std::isfinite(twips) || twips < 0 || twips > 2147483647.0) return -1;
    return static_cast<long>(std::lround(twips));
}

bool True(std::string_view v) { return v == "1" || v == "true" || v == "TRUE"; }

}  // namespace

// --- BlockQueue ----------------------------------------------------------------------------

BlockQueue::BlockQueue(size_t blocks) {
    for (size_t i = 0; i < blocks; ++i) {
        all_.push_back(std::make_unique<CellBlock>());
        free_.push_back(all_.back().get());
    }
}

CellBlock* BlockQueue::TakeFree() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || !free_.empty(); });
    if (stopped_) return nullptr;
    CellBlock* b = free_.front();
    free_.pop_front();
    return b;
}

void BlockQueue::PushFull(CellBlock* block) {
    std::lock_guard<std::mutex> lock(mutex_);
    full_.push_back(block);
    changed_.notify_all();
}

CellBlock* BlockQueue::PopFull() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return done_ || !full_.empty(); });
    if (full_.empty()) return nullptr;
    CellBlock* b = full_.front();
    full_.pop_front();
    return b;
}

void BlockQueue::Release(CellBlock* block) {
    block->Clear();
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(block);
    changed_.notify_all();
}

void BlockQueue::Finish() {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    changed_.notify_all();
}

void BlockQueue::Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
}

DFormulaCell& CellBlock::NewFormula() {
    if (formulasUsed == formulas.size()) formulas.push_back(std::make_unique<DFormulaCell>());
    DFormulaCell& cell = *formulas[formulasUsed++];
    // A used cell keeps its result kind: it starts anew.
    cell = DFormulaCell();
    return cell;
}

// --- CellBuilder ---------------------------------------------------------------------------

CellBuilder::CellBuilder(ReadContext& ctx, long sheet, DWorksheet& worksheet, std::vector<NoteText> notes)
    : ctx_(ctx), sheet_(sheet), ws_(worksheet), notes_(std::move(notes)) {}

double CellBuilder::DateAdjusted(double v, long style) const {
    // Serials of the 1904 date system move to the model's origin, so dates keep their day.
    return ctx_.date1904 && ctx_.styles.IsDate(style) ? v + kDays1904To1900 : v;
}

bool CellBuilder::Handle(CellBlock& block) {
    for (const CellRecord& r : block.records) {
        if (!(r.kind == CellRecord::ROW ? Row(r) : Cell(r, block))) return false;
    }
    return true;
}

bool CellBuilder::Finish() {
    if (!EmitNotesBefore(kMaxRows, 0)) return false;
    if (maxRow_ > ws_.GetMaxRow()) ws_.SetMaxRow(maxRow_);
    if (maxCol_ > ws_.GetMaxCol()) ws_.SetMaxCol(maxCol_);
    return true;
}

bool CellBuilder::Row(const CellRecord& r) {
    DCellLine line;
    line.SetIndex(r.row);
    if (r.height >= 0 && r.customHeight) {
        DTwip size(PointTwips(r.height));
        line.SetSize(&size);
    }
    if (r.hidden) line.SetHidden();
    if (r.style > 0) line.SetDefaultStyle(r.style);
    return ctx_.SinkOk(ctx_.sink.Line(sheet_, false, line));
}

bool CellBuilder::EmitNotesBefore(long row, long col) {
    while (nextNote_ < notes_.size()) {
        const NoteText& n = notes_[nextNote_];
        if (n.row > row || (n.row == row && n.col >= col)) return true;
        // A note on a cell the sheet has no content for.
        DCell cell;
        long before = static_cast<long>(nextNote_);
        if (!Deliver(cell, n.row, n.col, nullptr)) return false;
        if (static_cast<long>(nextNote_) == before) ++nextNote_;  // its place was passed already
    }
    return true;
}

bool CellBuilder::Deliver(DCell& cell, long row, long col, const DFormatRunList* runs) {
    // Cells reach the sink in row order: one that goes back (or repeats a place) is left out.
    if (row < lastRow_ || (row == lastRow_ && col <= lastCol_)) return true;
    lastRow_ = row;
    lastCol_ = col;
    DCoord where;
    where.SetSheet(sheet_);
    where.SetColumn(col);
    where.SetRow(row);
    cell.SetCellLocation(&where);
    bool noted = false;
    if (nextNote_ < notes_.size() && notes_[nextNote_].row == row && notes_[nextNote_].col == col) {
        Units& text = notes_[nextNote_].text;
        text.push_back(0);
        DNote note;
        DString s;
        s.SetWideString(text.data(), TYPE_UNICODE);
        note.SetNoteText(&s);
        cell.SetNote(&note);
        ++nextNote_;
        noted = true;
    }
    if (row + 1 > maxRow_) maxRow_ = row + 1;
    if (col + 1 > maxCol_) maxCol_ = col + 1;
    bool ok = ctx_.SinkOk(ctx_.sink.Cell(cell, runs));
    if (noted) cell.RemoveNote();
    if (!ok) return false;
    ++cells_;
    const ReadOptions& o = ctx_.options;
    if (o.progress != nullptr && ((before_ + cells_) & 0xFFFF) == 0) o.progress(before_ + cells_, o.progressData);
    return true;
}

bool CellBuilder::Label(const unsigned short* text, long row, long col, long style, const DFormatRunList* runs) {
    labelText_.SetWideString(text, TYPE_UNICODE);
    label_.SetLabel(&labelText_);
    label_.SetStyle(style);
    return Deliver(label_, row, col, runs);
}

const DFormatRunList* CellBuilder::Runs(const CellRecord& r, CellBlock& block) {
    if (r.runsLen == 0) return nullptr;
    runs_ = std::make_unique<DFormatRunList>();
    for (uint32_t i = 0; i < r.runsLen; ++i) {
        const RunDesc& desc = block.runs[r.runsOff + i];
        runs_->SetValue(static_cast<long>(desc.start), static_cast<long>(desc.end), ctx_.styles.RunTextAttr(block.fonts[desc.font]));
    }
    return runs_.get();
}

bool CellBuilder::Cell(const CellRecord& r, CellBlock& block) {
    const long row = r.row, col = r.col;
    if (!EmitNotesBefore(row, col)) return false;
    if (r.formulaCell >= 0) return Deliver(*block.formulas[static_cast<size_t>(r.formulaCell)], row, col, nullptr);
    std::string_view value(block.text.data() + r.valueOff, r.valueLen);
    switch (r.kind) {
        case CellRecord::NUMBER:
        case CellRecord::UNKNOWN: {
            if (!r.hasNumber) break;
            number_.SetValue(DateAdjusted(r.number, r.style));
            number_.SetStyle(r.style);
            return Deliver(number_, row, col, nullptr);
        }
        case CellRecord::SHARED: {
            long index = 0;
            if (!r.hasValue || !ParseLong(value, 0, 0x7FFFFFFF, index)) break;
            // An index past the table leaves the cell out.
            if (static_cast<size_t>(index) >= ctx_.strings.Count()) return true;
            label_.SetLabel(&ctx_.strings.String(static_cast<size_t>(index)));
            label_.SetStyle(r.style);
            return Deliver(label_, row, col, ctx_.strings.Runs(static_cast<size_t>(index)));
        }
        case CellRecord::STRING:
        case CellRecord::INLINE: {
            if (r.kind == CellRecord::INLINE && r.hasInline) {
                units_.assign(block.units.data() + r.inlineOff, r.inlineLen);
                units_.push_back(0);
                const DFormatRunList* runs = Runs(r, block);
                return Label(units_.data(), row, col, r.style, runs);
            }
            if (!r.hasValue) break;
            units_.clear();
            AppendDecoded(value, units_);
            units_.push_back(0);
            return Label(units_.data(), row, col, r.style, nullptr);
        }
        case CellRecord::BOOL: {
            if (!r.hasValue || value.empty()) break;
            boolean_.SetBoolean();
            boolean_.SetValue(True(value) ? 1 : 0);
            boolean_.SetStyle(r.style);
            return Deliver(boolean_, row, col, nullptr);
        }
        case CellRecord::ERROR: {
            if (!r.hasValue || value.empty()) break;
            if (value == "#N/A") number_.SetValueNA();
            else number_.SetValueERR();
            number_.SetStyle(r.style);
            bool ok = Deliver(number_, row, col, nullptr);
            number_.SetValue(0.0);
            return ok;
        }
        case CellRecord::DATE: {
            double v = 0;
            if (!r.hasValue || !ParseIsoDateTime(value, v)) break;
            number_.SetValue(v);
            number_.SetStyle(r.style);
            return Deliver(number_, row, col, nullptr);
        }
        default: break;
    }
    // No value: a formatted empty cell, or a note alone.
    bool noted = nextNote_ < notes_.size() && notes_[nextNote_].row == row && notes_[nextNote_].col == col;
    if (r.style == 0 && !noted) return true;
    blank_.SetStyle(r.style);
    return Deliver(blank_, row, col, nullptr);
}

void FormulaBuilder::Build(const CellRecord& r, const CellBlock& block, DFormulaCell& cell) {
    const long row = r.row, col = r.col;
    std::string_view value(block.text.data() + r.valueOff, r.valueLen);
    cell.SetStyle(r.style);
    // The cached result.
    double v = 0;
    switch (r.kind) {
        case CellRecord::STRING:
        case CellRecord::INLINE: {
            units_.clear();
            if (r.hasInline) units_.assign(block.units.data() + r.inlineOff, r.inlineLen);
            else if (r.hasValue) AppendDecoded(value, units_);
            units_.push_back(0);
            DString s;
            s.SetWideString(units_.data(), TYPE_UNICODE);
            cell.SetValue(s);
            break;
        }
        case CellRecord::SHARED: {
            long index = 0;
            if (r.hasValue && ParseLong(value, 0, 0x7FFFFFFF, index) && static_cast<size_t>(index) < ctx_.strings.Count())
                cell.SetValue(ctx_.strings.String(static_cast<size_t>(index)));
            else
                cell.SetValue(DString());
            break;
        }
        case CellRecord::BOOL:
            cell.SetValueBOOLEAN();
            cell.SetValue(True(value) ? 1.0 : 0.0);
            break;
        case CellRecord::ERROR:
            if (value == "#N/A") cell.SetValueNA();
            else cell.SetValueERR();
            break;
        case CellRecord::DATE:
            if (r.hasValue && ParseIsoDateTime(value, v)) cell.SetValue(v);
            else cell.SetValue(DString());
            break;
        default:
            if (r.hasValue && ParseDouble(value, v)) {
                cell.SetValue(ctx_.date1904 && ctx_.styles.IsDate(r.style) ? v + kDays1904To1900 : v);
            } else {
                // No cached result: an empty text, so that no made-up number stands in for it.
                cell.SetValue(DString());
            }
            break;
    }
    // The formula.
    DFormulaStream& stream = *cell.GetFormula();
    std::string_view formula(block.text.data() + r.formulaOff, r.formulaLen);
    bool ok = false;
    const bool shared = r.formula == CellRecord::SHARED_FORMULA && r.sharedIndex >= 0;
    if (r.formula != CellRecord::DATA_TABLE && !formula.empty()) {
        FormulaPosition pos;
        pos.sheet = sheet_;
        pos.row = row;
        pos.column = col;
        std::string_view text = ctx_.text.Prepare(formula, sheet_, row, col);
        ok = ctx_.parser.Parse(text, FormulaGrammar::A1, pos, stream) == 0;
        // Relative references are offsets from the formula's cell, so the anchor's tokens serve
        // every cell of a shared formula.
        if (shared) {
            if (ok) shared_[r.sharedIndex].reset(stream.Clone());
            else shared_.erase(r.sharedIndex);
        }
    } else if (shared) {
        auto it = shared_.find(r.sharedIndex);
        if (it != shared_.end()) {
            stream.Copy(it->second.get());
            ok = true;
        }
    }
    if (!ok) {
        stream.InvalidateStream();
        ++ctx_.invalidFormulas;
    }
}

}  // namespace xlsx
}  // namespace ssmod
