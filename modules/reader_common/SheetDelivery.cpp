// Cells, lines, merges and names handed over for the whole-workbook readers.
#include "reader_common/SheetDelivery.h"

#include "SSStatus.h"
#include "foundation/DString.h"
#include "foundation/DTwip.h"
#include "formula/DFormulaCell.h"
#include "formula/DFormulaStream.h"
#include "formula/DLocationToken.h"
#include "formula/DToken.h"
#include "formula/TextUtf8.h"
#include "model/DCellLine.h"
#include "model/DCoord.h"
#include "model/DIntCell.h"
#include "model/DLabelCell.h"
#include "model/DLocationCoord.h"
#include "model/DNote.h"
#include "model/DRange.h"
#include "model/DRangeList.h"
#include "model/DSSDimension.h"
#include "model/DValueCell.h"
#include "model/DWorkbook.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"
#include "sink/CellSink.h"

namespace ssmod {

ReadResult DamagedRead(const ReadOptions& options, std::string_view kind, std::string_view why) {
    ReadResult r;
    r.error = ReadError::DAMAGED;
    r.message = "'" + options.name + "' is not a readable " + std::string(kind) + " file: " + std::string(why);
    return r;
}

SheetDelivery::SheetDelivery(DWorkbook& workbook, CellSink& sink, const ReadOptions& options)
    : workbook_(workbook), sink_(sink), options_(options), parser_(&names_) {}

DWorksheet* SheetDelivery::AddSheet(std::string_view name) {
    DWorksheet* ws = workbook_.GetWorksheetList()->NewWorksheet();
    if (ws == nullptr) return nullptr;
    DString n = Utf8ToDString(name);
    ws->SetName(&n);
    names_.AddSheet(name);
    sheets_.push_back({ws, 0, 0});
    return ws;
}

bool SheetDelivery::Inside(long sheet, long row, long col) const {
    return sheet >= 0 && sheet < static_cast<long>(sheets_.size()) && row >= 0 && row < kSheetRows && col >= 0 &&
           col < kSheetColumns;
}

void SheetDelivery::Touch(long sheet, long row, long col) {
    Extent& e = sheets_[static_cast<size_t>(sheet)];
    if (row + 1 > e.rows) e.rows = row + 1;
    if (col + 1 > e.cols) e.cols = col + 1;
}

bool SheetDelivery::Deliver(DCell& cell, const DFormatRunList* runs) {
    if (!note_.empty()) {
        DNote note;
        DString text = Utf8ToDString(note_);
        note.SetNoteText(&text);
        cell.SetNote(&note);
        note_.clear();
    }
    long st = sink_.Cell(cell, runs);
    if (SSIsError(st)) {
        status_ = st;
        return false;
    }
    ++cells;
    if (options_.progress != nullptr && (cells & 0xFFFF) == 0) options_.progress(cells, options_.progressData);
    return true;
}

namespace {

void Place(DCell& cell, long sheet, long row, long col, long style) {
    DCoord where;
    where.SetSheet(sheet);
    where.SetColumn(col);
    where.SetRow(row);
    cell.SetCellLocation(&where);
    if (style >= 0) cell.SetStyle(style);
}

}  // namespace

bool SheetDelivery::Number(long sheet, long row, long col, long style, double value) {
    if (status_ != 0) return false;
    if (!Inside(sheet, row, col)) return Dropped();
    DValueCell cell;
    Place(cell, sheet, row, col, style);
    cell.SetValue(value);
    Touch(sheet, row, col);
    return Deliver(cell, nullptr);
}

bool SheetDelivery::Logical(long sheet, long row, long col, long style, bool value) {
    if (status_ != 0) return false;
    if (!Inside(sheet, row, col)) return Dropped();
    DIntCell cell;
    Place(cell, sheet, row, col, style);
    cell.SetBoolean();
    cell.SetValue(value ? 1 : 0);
    Touch(sheet, row, col);
    return Deliver(cell, nullptr);
}

bool SheetDelivery::Error(long sheet, long row, long col, long style, std::string_view code) {
    if (status_ != 0) return false;
    if (!Inside(sheet, row, col)) return Dropped();
    DValueCell cell;
    Place(cell, sheet, row, col, style);
    if (code == "#N/A") cell.SetValueNA();
    else cell.SetValueERR();
    Touch(sheet, row, col);
    return Deliver(cell, nullptr);
}

bool SheetDelivery::Label(long sheet, long row, long col, long style, std::string_view utf8,
                          const DFormatRunList* runs) {
    if (status_ != 0) return false;
    if (!Inside(sheet, row, col)) return Dropped();
    DLabelCell cell;
    Place(cell, sheet, row, col, style);
    DString label = Utf8ToDString(utf8);
    cell.SetLabel(&label);
    Touch(sheet, row, col);
    return Deliver(cell, runs);
}

bool SheetDelivery::Formula(long sheet, long row, long col, long style, std::string_view text,
                            FormulaGrammar grammar, DFormulaStream* tokens, const FormulaResult& result,
                            DFormulaStream* parsed) {
    if (status_ != 0) return false;
    if (!Inside(sheet, row, col)) return Dropped();
    DFormulaCell cell;
    Place(cell, sheet, row, col, style);
    switch (result.kind) {
        case FormulaResult::NUMBER: cell.SetValue(result.number); break;
        case FormulaResult::LOGICAL:
            cell.SetValueBOOLEAN();
            cell.SetValue(result.number != 0 ? 1.0 : 0.0);
            break;
        case FormulaResult::TEXT: cell.SetValue(Utf8ToDString(result.text)); break;
        case FormulaResult::ERROR:
            if (result.text == "#N/A") cell.SetValueNA();
            else cell.SetValueERR();
            break;
        case FormulaResult::NONE:
            // No result was saved: an empty text, so that no made-up number stands in for it.
            cell.SetValue(DString());
            break;
    }
    DFormulaStream& stream = *cell.GetFormula();
    bool ok = true;
    if (!text.empty()) {
        FormulaPosition pos;
        pos.sheet = sheet;
        pos.row = row;
        pos.column = col;
        ok = parser_.Parse(text, grammar, pos, stream) == 0;
    } else if (tokens != nullptr && tokens->GetNumTokens() == 1 && tokens->GetLast()->GetType() != KPL_INVALID_FUNC) {
        stream.Copy(tokens);
    } else {
        ok = false;
        stream.InvalidateStream();
    }
    if (!ok) ++invalidFormulas;
    if (parsed != nullptr) parsed->Copy(&stream);
    Touch(sheet, row, col);
    return Deliver(cell, nullptr);
}

bool SheetDelivery::Line(long sheet, bool isColumn, long index, long twips, bool hidden) {
    if (status_ != 0) return false;
    if (sheet < 0 || sheet >= static_cast<long>(sheets_.size()) || index < 0 ||
        index >= (isColumn ? kSheetColumns : kSheetRows) || lines_ >= kMaxLines)
        return true;
    ++lines_;
    DCellLine line;
    line.SetIndex(index);
    if (twips >= 0) {
        DTwip size(twips);
        line.SetSize(&size);
    }
    if (hidden) line.SetHidden();
    long st = sink_.Line(sheet, isColumn, line);
    if (SSIsError(st)) {
        status_ = st;
        return false;
    }
    return true;
}

bool SheetDelivery::Merge(long sheet, long row1, long col1, long row2, long col2) {
    if (status_ != 0) return false;
    if (sheet < 0 || sheet >= static_cast<long>(sheets_.size())) return true;
    if (row1 > row2 || col1 > col2 || row1 >= kSheetRows || col1 >= kSheetColumns || row2 < 0 || col2 < 0) return true;
    if (row1 < 0) row1 = 0;
    if (col1 < 0) col1 = 0;
    if (row2 >= kSheetRows) row2 = kSheetRows - 1;
    if (col2 >= kSheetColumns) col2 = kSheetColumns - 1;
    if (row1 == row2 && col1 == col2) return true;
    DSSDimension block;
    DCoord a, b;
    a.SetSheet(sheet);
    a.SetColumn(col1);
    a.SetRow(row1);
    b.SetSheet(sheet);
    b.SetColumn(col2);
    b.SetRow(row2);
    block.SetStart(&a);
    block.SetEnd(&b);
    long st = sink_.Merge(sheet, block);
    if (SSIsError(st)) {
        status_ = st;
        return false;
    }
    return true;
}

bool SheetDelivery::BlockOf(std::string_view expression, FormulaGrammar grammar, long sheet, DSSDimension& block) {
    FormulaPosition pos;
    pos.sheet = sheet;
    DFormulaStream stream;
    if (parser_.Parse(expression, grammar, pos, stream) != 0) return false;
    DToken* root = stream.GetLast();
    if (root == nullptr || !root->IsLocationToken() || root->GetType() == KPL_NAMED_RANGE) return false;
    auto* loc = static_cast<DLocationToken*>(root);
    DCoord start, end;
    DLocationCoord* a = loc->GetStartCoord();
    DLocationCoord* b = loc->GetEndCoord();
    start.SetSheet(a->GetSheet());
    start.SetColumn(a->GetColumn());
    start.SetRow(a->GetRow());
    block.SetStart(&start);
    if (b != nullptr && (root->GetType() == KPL_RANGE || root->GetType() == KPL_RANGE3D)) {
        end.SetSheet(b->GetSheet());
        end.SetColumn(b->GetColumn());
        end.SetRow(b->GetRow());
        block.SetEnd(&end);
    }
    return true;
}

void SheetDelivery::AddName(std::string_view name, std::string_view expression, FormulaGrammar grammar) {
    if (name.empty() || nextNameID_ >= kMaxNames) return;
    DRange range;
    range.SetName(Utf8ToDString(name));
    long id = nextNameID_++;
    range.SetID(id);
    DSSDimension block;
    if (BlockOf(expression, grammar, 0, block)) range.SetDimension(&block);
    else range.SetDescription(Utf8ToDString(expression));
    workbook_.GetRangeList()->AddRange(&range);
    names_.AddName(name, id);
}

bool SheetDelivery::Finish() {
    for (Extent& e : sheets_) {
        e.sheet->SetMaxRow(e.rows);
        e.sheet->SetMaxCol(e.cols);
    }
    if (status_ != 0) return false;
    long st = sink_.Finish(workbook_);
    if (SSIsError(st)) {
        status_ = st;
        return false;
    }
    return true;
}

}  // namespace ssmod
