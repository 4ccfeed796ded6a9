// One sheet substream: cells in row order, formulas, lines, merges, view, page setup, notes,
// tab colour and the charts of the sheet.
#include "SSStatus.h"
#include "format/DColor.h"
#include "formula/DFormulaCell.h"
#include "formula/DFormulaStream.h"
#include "formula/DToken.h"
#include "formula/DStringToken.h"
#include "formula/DTokenStream.h"
#include "formula/TextUtf8.h"
#include "foundation/DTwip.h"
#include "model/DCell.h"
#include "model/DCellLine.h"
#include "model/DCoord.h"
#include "model/DDefaults.h"
#include "model/DIntCell.h"
#include "model/DLabelCell.h"
#include "model/DNote.h"
#include "model/DSSDimension.h"
#include "model/DValueCell.h"
#include "model/DWorkbook.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"
#include "settings/DCaption.h"
#include "settings/DChart.h"
#include "settings/DChartList.h"
#include "settings/DChartSeries.h"
#include "settings/DChartSeriesList.h"
#include "settings/DMargins.h"
#include "settings/DPageBreakList.h"
#include "settings/DPrintData.h"
#include "settings/DSplitInfo.h"
#include "settings/DViewInfo.h"
#include "sink/CellSink.h"
#include "xls_reader/BiffRecords.h"
#include "xls_reader/BiffValues.h"
#include "xls_reader/XlsBook.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>

namespace ssmod {
namespace {

// Substreams nested deeper than this are refused.
constexpr int kMaxNesting = 8;

// The chart type codes of the model, by chart-group record.
char ChartCode(uint16_t type, BiffCursor& c) {
    switch (type) {
        case BIFF_CHART_BAR: {
            c.Skip(4);
            uint16_t flags = c.U16();
            return (flags & 0x01) ? 'B' : 'C';
        }
        case BIFF_CHART_LINE: return 'L';
        case BIFF_CHART_PIE: {
            c.Skip(2);
            uint16_t donut = c.U16();
            return donut > 0 ? 'D' : 'P';
        }
        case BIFF_CHART_AREA: return 'A';
        case BIFF_CHART_SCATTER: return 'S';
        case BIFF_CHART_RADAR: return 'R';
        default: return 0;
    }
}

// Header and footer text to the three parts of a caption: &L, &C and &R start the parts, &P,
// &N, &D, &T and &F are fields, && is an ampersand, other codes (fonts, sizes) are dropped.
void FillCaption(const std::u16string& text, DCaption& caption) {
    DTokenStream* part = caption.GetCenterPrintStream();
    std::u16string run;
    auto flush = [&]() {
        if (run.empty()) return;
        DStringToken t;
        t.SetString(BiffUnicodeString(run));
        part->PushToken(&t);
        run.clear();
    };
    auto field = [&](long type) {
        flush();
        DToken t;
        t.SetType(type);
        part->PushToken(&t);
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t ch = text[i];
        if (ch != u'&' || i + 1 >= text.size()) {
            run.push_back(ch);
            continue;
        }
        char16_t code = text[++i];
        switch (code) {
            case u'&': run.push_back(u'&'); break;
            case u'L': flush(); part = caption.GetLeftPrintStream(); break;
            case u'C': flush(); part = caption.GetCenterPrintStream(); break;
            case u'R': flush(); part = caption.GetRightPrintStream(); break;
            case u'P': field(KPL_PAGE_NUMBER); break;
            case u'N': field(KPL_NUM_PAGES); break;
            case u'D': field(KPL_DATE); break;
            case u'T': field(KPL_TIME); break;
            case u'F': field(KPL_FILE_NAME); break;
            case u'"':
                while (i + 1 < text.size() && text[i + 1] != u'"') ++i;
                if (i + 1 < text.size()) ++i;
                break;
            default:
                while (i + 1 < text.size() && text[i + 1] >= u'0' && text[i + 1] <= u'9' && code >= u'0' && code <= u'9') ++i;
                break;
        }
    }
    flush();
}

class SheetReader {
public:
    SheetReader(XlsBook& book, long index, DWorksheet* ws) : book_(book), index_(index), ws_(ws) {}
    // Reads the substream at `offset`; `end` receives the offset after its last record.
    ReadError Run(std::string_view stream, size_t offset, size_t& end, std::string& why);

private:
    struct Pending {
        bool active = false;
        long row = 0, col = 0, xf = -1;
        int kind = 0;  // 0 number, 1 string (a STRING record follows), 2 logical, 3 error, 4 empty text
        double number = 0;
        uint8_t code = 0;
        std::unique_ptr<DFormulaCell> cell;
        bool waitShared = false;  // the shared or array formula that follows gives the tokens
        bool valueOnly = false;   // a cell of an array formula other than its first
        bool ok = false;
    };
    struct Note {
        long row, col;
        DString text;
    };

    void CollectNotes(std::string_view stream, size_t offset);
    void Place(DCell& cell, long row, long col, long xf);
    void BeforeCell(long row, long col);
    void DeliverNoteCells(uint64_t upTo);
    void Number(long row, long col, long xf, double v);
    void Formula(const BiffRecord& rec);
    void FlushPending();
    void Chart(BiffRecordReader& reader, std::string& why);
    void View();
    long Xf(long xf) const { return xf >= 0 && xf < book_.styles.XfCount() ? xf : -1; }
    bool InSheet(long row, long col) const { return row >= 0 && col >= 0 && row < book_.widths.rowLimit && col < book_.widths.colLimit; }

    XlsBook& book_;
    const long index_;
    DWorksheet* ws_;
    Pending pending_;
    std::map<uint64_t, std::unique_ptr<DFormulaStream>> shared_;
    std::map<uint64_t, bool> arrays_;
    std::vector<Note> notes_;
    size_t nextNote_ = 0;
    long maxRow_ = 0, maxCol_ = 0;
    DPrintData print_;
    DMargins margins_;
    bool hasPrint_ = false;
    DViewInfo view_;
    bool hasView_ = false;
    bool frozen_ = false;
    bool hasPane_ = false;
    DSplitInfo split_;
    DDefaults defaults_;
    bool hasDefaults_ = false;
    bool hasStandardWidth_ = false;
    std::u16string units_;
    std::vector<char> columnSeen_;
};

void SheetReader::CollectNotes(std::string_view stream, size_t offset) {
    // Notes come after the cells; their texts are in the drawing objects before them.
    BiffRecordReader reader(stream, offset);
    BiffRecord rec;
    int depth = 0;
    long lastObj = -1;
    std::unordered_map<long, DString> texts;
    std::vector<std::pair<uint64_t, long>> refs;
    while (reader.Next(rec)) {
        if (rec.type == BIFF_BOF) {
            ++depth;
            if (depth > kMaxNesting) return;
            continue;
        }
        if (rec.type == BIFF_EOF) {
            if (--depth <= 0) break;
            continue;
        }
        if (depth != 1) continue;
        BiffCursor c = rec.Cursor();
        if (rec.type == BIFF_OBJ && book_.biff8) {
            // The common object data comes first: its kind and ID.
            uint16_t ft = c.U16();
            c.U16();
            c.U16();
            uint16_t id = c.U16();
            lastObj = c.Ok() && ft == 0x15 ? id : -1;
        } else if (rec.type == BIFF_TXO && book_.biff8 && lastObj >= 0) {
            c.Skip(10);
            uint16_t count = c.U16();
            if (!c.Ok() || rec.breaks == nullptr || rec.breaks->empty()) continue;
            BiffCursor t(rec.body, rec.breaks);
            t.Skip((*rec.breaks)[0]);
            uint8_t flags = t.U8();
            units_.clear();
            t.Chars16(count, (flags & 0x01) != 0, units_);
            if (t.Ok()) texts[lastObj] = BiffUnicodeString(units_);
        } else if (rec.type == BIFF_NOTE) {
            long row = c.U16();
            long col = c.U16();
            if (book_.biff8) {
                c.U16();
                long id = c.U16();
                if (c.Ok() && InSheet(row, col)) refs.emplace_back(BiffCellKey(row, col), id);
            } else {
                uint16_t count = c.U16();
                std::string_view bytes = c.Bytes(count > c.Remaining() ? c.Remaining() : count);
                if (c.Ok() && row != 0xFFFF && InSheet(row, col))
                    notes_.push_back({row, col, BiffCodePageString(bytes, book_.strings.CodePageType())});
            }
        }
    }
    for (const auto& r : refs) {
        auto it = texts.find(r.second);
        if (it != texts.end()) notes_.push_back({static_cast<long>(r.first >> 32), static_cast<long>(r.first & 0xFFFFFFFF), it->second});
    }
    std::stable_sort(notes_.begin(), notes_.end(),
                     [](const Note& a, const Note& b) { return BiffCellKey(a.row, a.col) < BiffCellKey(b.row, b.col); });
}

void SheetReader::DeliverNoteCells(uint64_t upTo) {
    while (nextNote_ < notes_.size() && BiffCellKey(notes_[nextNote_].row, notes_[nextNote_].col) < upTo) {
        const Note& n = notes_[nextNote_++];
        DCell cell;
        DCoord where;
        where.SetSheet(index_);
        where.SetColumn(n.col);
        where.SetRow(n.row);
        cell.SetCellLocation(&where);
        DNote note;
        note.SetNoteText(&n.text);
        cell.SetNote(&note);
        if (n.row + 1 > maxRow_) maxRow_ = n.row + 1;
        if (n.col + 1 > maxCol_) maxCol_ = n.col + 1;
        book_.Deliver(cell, nullptr);
    }
}

void SheetReader::BeforeCell(long row, long col) {
    if (nextNote_ < notes_.size()) DeliverNoteCells(BiffCellKey(row, col));
}

void SheetReader::Place(DCell& cell, long row, long col, long xf) {
    DCoord where;
    where.SetSheet(index_);
    where.SetColumn(col);
    where.SetRow(row);
    cell.SetCellLocation(&where);
    long style = Xf(xf);
    if (style >= 0) cell.SetStyle(style);
    if (row + 1 > maxRow_) maxRow_ = row + 1;
    if (col + 1 > maxCol_) maxCol_ = col + 1;
    if (nextNote_ < notes_.size() && BiffCellKey(notes_[nextNote_].row, notes_[nextNote_].col) == BiffCellKey(row, col)) {
        DNote note;
        note.SetNoteText(&notes_[nextNote_].text);
        cell.SetNote(&note);
        ++nextNote_;
    }
}

void SheetReader::Number(long row, long col, long xf, double v) {
    if (!InSheet(row, col)) return;
    BeforeCell(row, col);
    DValueCell cell;
    Place(cell, row, col, xf);
    if (book_.date1904 && book_.styles.IsDateXf(xf)) v += kDays1904;
    cell.SetValue(v);
    book_.Deliver(cell, nullptr);
}

void SheetReader::FlushPending() {
    if (!pending_.active) return;
    Pending p = std::move(pending_);
    pending_ = Pending();
    if (p.waitShared && !p.ok) p.cell->GetFormula()->InvalidateStream();
    if (p.valueOnly) {
        // A cell of an array formula other than its first: its value alone.
        BeforeCell(p.row, p.col);
        if (p.kind == 0) {
            Number(p.row, p.col, p.xf, p.number);
            return;
        }
        DValueCell cell;
        Place(cell, p.row, p.col, p.xf);
        if (p.kind == 3) {
            if (p.code == 0x2A) cell.SetValueNA();
            else cell.SetValueERR();
            book_.Deliver(cell, nullptr);
            return;
        }
        if (p.kind == 2) {
            DIntCell b;
            Place(b, p.row, p.col, p.xf);
            b.SetBoolean();
            b.SetValue(p.number != 0 ? 1 : 0);
            book_.Deliver(b, nullptr);
            return;
        }
        DLabelCell label;
        Place(label, p.row, p.col, p.xf);
        DString text = p.cell->GetStringValue();
        label.SetLabel(&text);
        book_.Deliver(label, nullptr);
        return;
    }
    if (!p.ok) ++book_.invalidFormulas;
    BeforeCell(p.row, p.col);
    Place(*p.cell, p.row, p.col, p.xf);
    book_.Deliver(*p.cell, nullptr);
}

void SheetReader::Formula(const BiffRecord& rec) {
    FlushPending();
    BiffCursor c = rec.Cursor();
    long row = c.U16();
    long col = c.U16();
    long xf = c.U16();
    std::string_view result = c.Bytes(8);
    c.U16();  // recalculation flags
    c.U32();
    uint16_t cce = c.U16();
    if (!c.Ok() || !InSheet(row, col)) return;
    std::string_view tokens = c.Bytes(cce > c.Remaining() ? c.Remaining() : cce);
    std::string_view extra = c.Bytes(c.Remaining());
    Pending& p = pending_;
    p.active = true;
    p.row = row;
    p.col = col;
    p.xf = xf;
    p.cell = std::make_unique<DFormulaCell>();
    DFormulaCell& cell = *p.cell;
    const unsigned char* r = reinterpret_cast<const unsigned char*>(result.data());
    if (r[6] == 0xFF && r[7] == 0xFF) {
        switch (r[0]) {
            case 0: p.kind = 1; cell.SetValue(DString()); break;
            case 1: p.kind = 2; p.number = r[2] ? 1 : 0; cell.SetValueBOOLEAN(); cell.SetValue(p.number); break;
            case 2:
                p.kind = 3;
                p.code = r[2];
                if (r[2] == 0x2A) cell.SetValueNA();
                else cell.SetValueERR();
                break;
            default: p.kind = 4; cell.SetValue(DString()); break;
        }
    } else {
        BiffCursor rc(result, nullptr);
        double v = rc.F64();
        if (book_.date1904 && book_.styles.IsDateXf(xf)) v += kDays1904;
        p.kind = 0;
        p.number = v;
        cell.SetValue(v);
    }
    long r0 = 0, c0 = 0;
    DFormulaStream& stream = *cell.GetFormula();
    if (book_.converter.IsExpReference(tokens, r0, c0)) {
        auto it = shared_.find(BiffCellKey(r0, c0));
        if (it != shared_.end()) {
            stream.Copy(it->second.get());
            // A shared formula that could not be read holds the invalid marker alone.
            p.ok = stream.IsValidStream() && stream.GetNumTokens() == 1 &&
                   stream.GetLast()->GetType() != KPL_INVALID_FUNC;
            if (!p.ok) stream.InvalidateStream();
        } else if (arrays_.count(BiffCellKey(r0, c0)) != 0) {
            p.valueOnly = true;
        } else if (r0 == row && c0 == col) {
            p.waitShared = true;
        } else {
            // The formula's first cell was never seen: the cell keeps its value.
            p.valueOnly = true;
        }
        return;
    }
    FormulaPosition pos;
    pos.sheet = index_;
    pos.row = row;
    pos.column = col;
    p.ok = book_.converter.Convert(tokens, extra, pos, false, stream);
}

void SheetReader::Chart(BiffRecordReader& reader, std::string& why) {
    // A chart substream, read to its end: the chart's type and its series' references.
    DChart* chart = ws_->GetChartList()->NewChart();
    if (chart == nullptr) return;
    chart->SetSheetIndex(static_cast<char>(index_ < 127 ? index_ : 127));
    BiffRecord rec;
    int depth = 1;
    short series = 0;
    DChartSeries* current = nullptr;
    FormulaPosition pos;
    pos.sheet = index_;
    while (reader.Next(rec)) {
        BiffCursor c = rec.Cursor();
        if (rec.type == BIFF_BOF) {
            if (++depth > kMaxNesting) return;
            continue;
        }
        if (rec.type == BIFF_EOF) {
            if (--depth == 0) break;
            continue;
        }
        if (rec.type == BIFF_CHART_SERIES) {
            current = chart->GetSeriesList()->NewChartSeries();
            ++series;
            continue;
        }
        char code = ChartCode(rec.type, c);
        if (code != 0 && chart->GetChartType() == 0) {
            chart->SetChartType(code);
            continue;
        }
        if (rec.type == BIFF_CHART_AI && current != nullptr) {
            uint8_t id = c.U8();
            uint8_t kind = c.U8();
            c.U16();
            c.U16();
            uint16_t cce = c.U16();
            std::string_view tokens = c.Bytes(cce);
            if (!c.Ok() || kind != 2 || cce == 0) continue;
            auto stream = std::make_unique<DFormulaStream>();
            if (!book_.converter.Convert(tokens, std::string_view(), pos, false, *stream)) continue;
            // The chart adopts the formulas; one it held before comes back to be deleted.
            if (id == 0) {
                std::unique_ptr<DFormulaStream> old(current->GetNameFormula());
                current->SetNameFormula(stream.release());
            } else if (id == 1) {
                std::unique_ptr<DFormulaStream> old(current->GetValueFormula());
                current->SetValueFormula(stream.release());
            } else if (id == 2 && chart->GetCategoryFormula() == nullptr) {
                chart->SetCategoryFormula(stream.release());
            }
        }
    }
    if (reader.Damaged()) why = reader.Why();
    chart->SetNumberOfSeries(series);
}

void SheetReader::View() {
    if (hasPane_) view_.SetSplitInfo(&split_);
    if (hasView_ || hasPane_) ws_->SetViewInfo(&view_);
    if (hasPrint_) {
        if (DPrintData* old = ws_->GetPrintData()) {
            // Print area and titles come from the workbook's names.
            if (old->GetPrintArea() != nullptr) print_.SetPrintArea(old->GetPrintArea());
            if (old->GetRowTitles() != nullptr) print_.SetRowTitles(old->GetRowTitles());
            if (old->GetColumnTitles() != nullptr) print_.SetColumnTitles(old->GetColumnTitles());
        }
        ws_->SetPrintData(&print_);
    }
    if (hasDefaults_) ws_->SetDefaults(&defaults_);
}

ReadError SheetReader::Run(std::string_view stream, size_t offset, size_t& end, std::string& why) {
    BiffRecordReader reader(stream, offset);
    struct EndAt {
        size_t& end;
        BiffRecordReader& reader;
        ~EndAt() { end = reader.Pos(); }
    } endAt{end, reader};
    BiffRecord rec;
    if (!reader.Next(rec) || rec.type != BIFF_BOF) {
        why = reader.Damaged() ? reader.Why() : "a sheet does not begin where the workbook says";
        return ReadError::DAMAGED;
    }
    {
        BiffCursor c = rec.Cursor();
        c.U16();
        uint16_t dt = c.U16();
        if (dt == 0x0020) {
            Chart(reader, why);
            if (!why.empty()) return ReadError::DAMAGED;
            return ReadError::NONE;
        }
        if (dt != 0x0010) return ReadError::NONE;  // macro sheets and modules hold no cells
    }
    CollectNotes(stream, offset);
    bool sawEof = false;
    bool hasCenter = false;
    long centering = DPrintData::NO_CENTERING;
    std::vector<long> rowBreaks, colBreaks;
    while (!sawEof && reader.Next(rec)) {
        BiffCursor c = rec.Cursor();
        if (pending_.active && rec.type != BIFF_SHRFMLA && rec.type != BIFF_ARRAY && rec.type != BIFF_STRING &&
            rec.type != BIFF_TABLE) {
            FlushPending();
        }
        switch (rec.type) {
            case BIFF_EOF:
                sawEof = true;
                break;
            case BIFF_BOF:
                Chart(reader, why);
                if (!why.empty()) return ReadError::DAMAGED;
                break;
            case BIFF_NUMBER: {
                long row = c.U16(), col = c.U16(), xf = c.U16();
                double v = c.F64();
                if (c.Ok()) Number(row, col, xf, v);
                break;
            }
            case BIFF_RK: {
                long row = c.U16(), col = c.U16(), xf = c.U16();
                uint32_t rk = c.U32();
                if (c.Ok()) Number(row, col, xf, BiffRkValue(rk));
                break;
            }
            case BIFF_MULRK: {
                long row = c.U16(), col = c.U16();
                if (rec.body.size() < 6) break;
                size_t n = (rec.body.size() - 6) / 6;
                for (size_t i = 0; i < n; ++i) {
                    long xf = c.U16();
                    uint32_t rk = c.U32();
                    if (!c.Ok()) break;
                    Number(row, col + static_cast<long>(i), xf, BiffRkValue(rk));
                }
                break;
            }
            case BIFF_LABELSST: {
                long row = c.U16(), col = c.U16(), xf = c.U16();
                uint32_t isst = c.U32();
                if (!c.Ok() || !InSheet(row, col) || isst >= book_.sst.Size()) break;
                BeforeCell(row, col);
                DLabelCell cell;
                Place(cell, row, col, xf);
                DString label;
                label.SetWideString(book_.sst.Text(isst), TYPE_UNICODE);
                cell.SetLabel(&label);
                book_.Deliver(cell, book_.sst.Runs(isst));
                break;
            }
            case BIFF_LABEL:
            case BIFF_RSTRING: {
                long row = c.U16(), col = c.U16(), xf = c.U16();
                uint32_t count = c.U16();
                DString label = book_.strings.ReadChars(c, count);
                if (!c.Ok() || !InSheet(row, col)) break;
                DFormatRunList runs;
                if (rec.type == BIFF_RSTRING) {
                    uint32_t n = book_.biff8 ? c.U16() : c.U8();
                    std::vector<std::pair<long, long>> starts;
                    for (uint32_t i = 0; i < n && c.Ok(); ++i) {
                        long start = book_.biff8 ? c.U16() : c.U8();
                        long font = book_.biff8 ? c.U16() : c.U8();
                        if (c.Ok()) starts.emplace_back(start, font);
                    }
                    long length = label.GetNumberOfChars();
                    for (size_t i = 0; i < starts.size(); ++i) {
                        long end = i + 1 < starts.size() ? starts[i + 1].first - 1 : length - 1;
                        long attr = book_.styles.TextAttrOfFont(starts[i].second);
                        if (starts[i].first >= 0 && end >= starts[i].first && end < length && attr >= 0)
                            runs.SetValue(starts[i].first, end, attr);
                    }
                }
                BeforeCell(row, col);
                DLabelCell cell;
                Place(cell, row, col, xf);
                cell.SetLabel(&label);
                book_.Deliver(cell, runs.GetNumberOfRuns() > 0 ? &runs : nullptr);
                break;
            }
            case BIFF_BOOLERR: {
                long row = c.U16(), col = c.U16(), xf = c.U16();
                uint8_t value = c.U8();
                uint8_t isError = c.U8();
                if (!c.Ok() || !InSheet(row, col)) break;
                BeforeCell(row, col);
                if (isError) {
                    DValueCell cell;
                    Place(cell, row, col, xf);
                    if (value == 0x2A) cell.SetValueNA();
                    else cell.SetValueERR();
                    book_.Deliver(cell, nullptr);
                } else {
                    DIntCell cell;
                    Place(cell, row, col, xf);
                    cell.SetBoolean();
                    cell.SetValue(value ? 1 : 0);
                    book_.Deliver(cell, nullptr);
                }
                break;
            }
            case BIFF_BLANK:
            case BIFF_MULBLANK: {
                long row = c.U16(), col = c.U16();
                size_t n = rec.type == BIFF_BLANK ? 1 : (rec.body.size() >= 6 ? (rec.body.size() - 6) / 2 : 0);
                for (size_t i = 0; i < n; ++i) {
                    long xf = c.U16();
                    long at = col + static_cast<long>(i);
                    if (!c.Ok() || !InSheet(row, at)) break;
                    BeforeCell(row, at);
                    DCell cell;
                    Place(cell, row, at, xf);
                    book_.Deliver(cell, nullptr);
                }
                break;
            }
            case BIFF_FORMULA:
                Formula(rec);
                break;
            case BIFF_STRING:
                if (pending_.active && pending_.kind == 1) {
                    DString s = book_.strings.Read(c, true);
                    if (c.Ok()) pending_.cell->SetValue(s);
                }
                FlushPending();
                break;
            case BIFF_SHRFMLA:
            case BIFF_ARRAY: {
                long r1 = c.U16(), r2 = c.U16();
                long c1 = c.U8(), c2 = c.U8();
                if (rec.type == BIFF_SHRFMLA) {
                    c.Skip(2);
                } else {
                    c.Skip(6);
                }
                uint16_t cce = c.U16();
                std::string_view tokens = c.Bytes(cce > c.Remaining() ? c.Remaining() : cce);
                std::string_view extra = c.Bytes(c.Remaining());
                if (!c.Ok() || !pending_.active || !pending_.waitShared) break;
                Pending& p = pending_;
                if (p.row < r1 || p.row > r2 || p.col < c1 || p.col > c2) break;
                FormulaPosition pos;
                pos.sheet = index_;
                pos.row = p.row;
                pos.column = p.col;
                DFormulaStream& stream = *p.cell->GetFormula();
                p.ok = book_.converter.Convert(tokens, extra, pos, rec.type == BIFF_SHRFMLA, stream);
                if (rec.type == BIFF_SHRFMLA) {
                    auto copy = std::make_unique<DFormulaStream>();
                    if (p.ok) copy->Copy(&stream);
                    else copy->InvalidateStream();
                    shared_[BiffCellKey(p.row, p.col)] = std::move(copy);
                } else {
                    arrays_[BiffCellKey(p.row, p.col)] = true;
                }
                break;
            }
            case BIFF_TABLE:
                if (pending_.active) pending_.ok = false, pending_.waitShared = true;
                break;
            case BIFF_ROW: {
                long row = c.U16();
                c.Skip(4);
                uint16_t height = c.U16();
                c.Skip(4);
                uint32_t flags = c.U32();
                if (!c.Ok() || !InSheet(row, 0)) break;
                bool hidden = (flags & 0x20) != 0;
                bool custom = (flags & 0x40) != 0 && (height & 0x8000) == 0;
                if (!hidden && !custom) break;
                DCellLine line;
                line.SetIndex(row);
                if (custom) {
                    DTwip size(height & 0x7FFF);
                    line.SetSize(&size);
                }
                if (hidden) line.SetHidden();
                long st = book_.sink.Line(index_, false, line);
                if (SSIsError(st)) throw XlsSinkStop{st};
                break;
            }
            case BIFF_COLINFO: {
                long first = c.U16(), last = c.U16();
                uint16_t width = c.U16();
                long xf = c.U16();
                uint16_t flags = c.U16();
                if (!c.Ok() || first > last || first >= book_.widths.colLimit) break;
                if (last >= book_.widths.colLimit) last = book_.widths.colLimit - 1;
                for (long col = first; col <= last; ++col) {
                    // Each column is described once, by the first record that names it.
                    if (columnSeen_.empty()) columnSeen_.assign(static_cast<size_t>(book_.widths.colLimit), 0);
                    if (columnSeen_[static_cast<size_t>(col)]) continue;
                    columnSeen_[static_cast<size_t>(col)] = 1;
                    DCellLine line;
                    line.SetIndex(col);
                    // Widths count 1/256 of the default font's digit, 7 pixels of 15 twips.
                    DTwip size(static_cast<long>(std::lround(width / 256.0 * 7.0 * 15.0)));
                    line.SetSize(&size);
                    if (flags & 0x0001) line.SetHidden();
                    if (Xf(xf) >= 0 && xf != 15) line.SetDefaultStyle(xf);
                    long st = book_.sink.Line(index_, true, line);
                    if (SSIsError(st)) throw XlsSinkStop{st};
                }
                break;
            }
            case BIFF_DEFCOLWIDTH: {
                uint16_t chars = c.U16();
                // The standard width, in finer units, wins over the width in characters.
                if (c.Ok() && !hasStandardWidth_) {
                    DTwip w(static_cast<long>(std::lround((chars * 7.0 + 5.0) * 15.0)));
                    defaults_.SetColWidth(&w);
                    hasDefaults_ = true;
                }
                break;
            }
            case BIFF_STANDARDWIDTH: {
                uint16_t width = c.U16();
                if (c.Ok()) {
                    DTwip w(static_cast<long>(std::lround(width / 256.0 * 7.0 * 15.0)));
                    defaults_.SetColWidth(&w);
                    hasDefaults_ = true;
                    hasStandardWidth_ = true;
                }
                break;
            }
            case BIFF_DEFAULTROWHEIGHT: {
                c.U16();
                uint16_t height = c.U16();
                if (c.Ok()) {
                    DTwip h(height & 0x7FFF);
                    defaults_.SetRowHeight(&h);
                    hasDefaults_ = true;
                }
                break;
            }
            case BIFF_MERGEDCELLS: {
                uint16_t n = c.U16();
                if (static_cast<size_t>(n) * 8 > c.Remaining()) break;
                for (uint16_t i = 0; i < n; ++i) {
                    long r1 = c.U16(), r2 = c.U16(), c1 = c.U16(), c2 = c.U16();
                    if (r2 < r1 || c2 < c1 || !InSheet(r2, c2)) continue;
                    DSSDimension block;
                    DCoord a, b;
                    a.SetSheet(index_);
                    a.SetRow(r1);
                    a.SetColumn(c1);
                    b.SetSheet(index_);
                    b.SetRow(r2);
                    b.SetColumn(c2);
                    block.SetStart(&a);
                    block.SetEnd(&b);
                    long st = book_.sink.Merge(index_, block);
                    if (SSIsError(st)) throw XlsSinkStop{st};
                }
                break;
            }
            case BIFF_WINDOW2: {
                uint16_t flags = c.U16();
                if (!c.Ok()) break;
                view_.SetGrids((flags & 0x0002) ? DViewInfo::BOTH_GRIDS : DViewInfo::NO_GRIDS);
                view_.SetHeadings((flags & 0x0004) ? DViewInfo::BOTH_HEADINGS : DViewInfo::NO_HEADINGS);
                frozen_ = (flags & 0x0008) != 0;
                hasView_ = true;
                if (book_.biff8 && rec.body.size() >= 14) {
                    c.Skip(8);
                    uint16_t zoom = c.U16();
                    if (c.Ok() && zoom >= 10 && zoom <= 400) view_.SetZoom(zoom);
                }
                break;
            }
            case BIFF_SCL: {
                uint16_t num = c.U16(), den = c.U16();
                if (c.Ok() && den != 0) {
                    long zoom = static_cast<long>(num) * 100 / den;
                    if (zoom >= 10 && zoom <= 400) view_.SetZoom(zoom);
                    hasView_ = true;
                }
                break;
            }
            case BIFF_PANE: {
                uint16_t x = c.U16(), y = c.U16(), top = c.U16(), left = c.U16();
                uint8_t active = c.U8();
                if (!c.Ok()) break;
                static const long kPanes[4] = {DSplitInfo::BOTTOM_RIGHT, DSplitInfo::TOP_RIGHT,
                                               DSplitInfo::BOTTOM_LEFT, DSplitInfo::TOP_LEFT};
                if (frozen_) {
                    split_.SetMode(DSplitInfo::FREEZE);
                    split_.SetNumColFromLeft(x);
                    split_.SetNumRowsFromTop(y);
                } else {
                    split_.SetMode(DSplitInfo::SPLIT);
                    split_.SetDistFromLeft(DTwip(x));
                    split_.SetDistFromTop(DTwip(y));
                }
                DCoord tl;
                tl.SetSheet(index_);
                tl.SetColumn(left);
                tl.SetRow(top);
                split_.SetBottomRightPaneCoord(&tl);
                split_.SetActivePane(kPanes[active & 3]);
                hasPane_ = true;
                break;
            }
            case BIFF_SETUP: {
                uint16_t paper = c.U16(), scale = c.U16();
                c.U16();
                c.Skip(4);
                uint16_t flags = c.U16();
                c.Skip(4);
                double header = c.F64(), footer = c.F64();
                uint16_t copies = c.U16();
                (void)header;
                (void)footer;
                if (rec.body.size() < 12) break;
                hasPrint_ = true;
                if ((flags & 0x0004) == 0) {
                    if (paper > 0) print_.SetStdWinPaperType(paper);
                    print_.SetOrientation((flags & 0x0002) ? DPrintData::PORTRAIT : DPrintData::LANDSCAPE);
                    if (copies > 0 && c.Ok()) print_.SetNumOfCopies(copies);
                }
                if (scale >= 10 && scale <= 400) print_.SetCompression(scale);
                break;
            }
            case BIFF_LEFTMARGIN:
            case BIFF_RIGHTMARGIN:
            case BIFF_TOPMARGIN:
            case BIFF_BOTTOMMARGIN: {
                double inches = c.F64();
                if (!c.Ok() || !std::isfinite(inches) || inches < 0 || inches > 100) break;
                DTwip t;
                t.SetInches(inches);
                if (rec.type == BIFF_LEFTMARGIN) margins_.SetLeft(&t);
                if (rec.type == BIFF_RIGHTMARGIN) margins_.SetRight(&t);
                if (rec.type == BIFF_TOPMARGIN) margins_.SetTop(&t);
                if (rec.type == BIFF_BOTTOMMARGIN) margins_.SetBottom(&t);
                print_.SetMargins(&margins_);
                hasPrint_ = true;
                break;
            }
            case BIFF_HEADER:
            case BIFF_FOOTER: {
                if (rec.body.empty()) break;
                DString text = book_.strings.Read(c, book_.biff8);
                if (!c.Ok()) break;
                std::basic_string<unsigned short> wide;
                std::string utf8 = DStringToUtf8(text);
                std::basic_string<unsigned short> u = Utf8ToUtf16(utf8);
                std::u16string units(u.begin(), u.end());
                DCaption caption;
                FillCaption(units, caption);
                if (rec.type == BIFF_HEADER) print_.SetHeader(&caption);
                else print_.SetFooter(&caption);
                hasPrint_ = true;
                break;
            }
            case BIFF_HCENTER:
            case BIFF_VCENTER:
                if (c.U16() != 0 && c.Ok()) {
                    centering |= rec.type == BIFF_HCENTER ? DPrintData::LEFT_TO_RIGHT : DPrintData::TOP_TO_BOTTOM;
                }
                hasCenter = true;
                break;
            case BIFF_PRINTGRIDLINES: {
                uint16_t on = c.U16();
                if (c.Ok()) {
                    print_.SetGrids(on ? DPrintData::BOTH_GRIDS : DPrintData::NO_GRIDS);
                    hasPrint_ = true;
                }
                break;
            }
            case BIFF_HORIZONTALPAGEBREAKS:
            case BIFF_VERTICALPAGEBREAKS: {
                uint16_t n = c.U16();
                size_t each = book_.biff8 ? 6 : 2;
                if (static_cast<size_t>(n) * each > c.Remaining()) break;
                std::vector<long>& breaks = rec.type == BIFF_HORIZONTALPAGEBREAKS ? rowBreaks : colBreaks;
                for (uint16_t i = 0; i < n; ++i) {
                    breaks.push_back(c.U16());
                    c.Skip(each - 2);
                }
                break;
            }
            case BIFF_SHEETEXT: {
                c.Skip(12);
                uint32_t size = c.U32();
                uint32_t colour = c.U32();
                if (!c.Ok() || size < 20) break;
                long icv = book_.styles.ColorIndex(static_cast<long>(colour & 0x7F));
                if (icv >= 0) {
                    DColor tab;
                    tab.SetIndex(static_cast<unsigned long>(icv), book_.workbook.GetColorPalette());
                    ws_->SetTabColor(&tab);
                }
                break;
            }
            default:
                break;
        }
    }
    FlushPending();
    if (reader.Damaged()) {
        why = reader.Why();
        return ReadError::DAMAGED;
    }
    DeliverNoteCells(~0ull);
    if (hasCenter) {
        print_.SetCentering(centering);
        hasPrint_ = true;
    }
    if (!rowBreaks.empty() || !colBreaks.empty()) {
        DPageBreakList rows, cols;
        for (long b : rowBreaks) rows.SetPageBreak(b);
        for (long b : colBreaks) cols.SetPageBreak(b);
        if (!rowBreaks.empty()) print_.SetRowPageBreakList(&rows);
        if (!colBreaks.empty()) print_.SetColumnPageBreakList(&cols);
        hasPrint_ = true;
    }
    View();
    if (maxRow_ > 0) ws_->SetMaxRow(maxRow_);
    if (maxCol_ > 0) ws_->SetMaxCol(maxCol_);
    return ReadError::NONE;
}

}  // namespace

ReadError ReadXlsSheet(XlsBook& book, std::string_view stream, long index, std::string& why) {
    DWorksheet* ws = book.workbook.GetWorksheetList()->GetWorksheet(index);
    if (ws == nullptr || index < 0 || static_cast<size_t>(index) >= book.sheets.size()) return ReadError::NONE;
    size_t offset = book.sheets[static_cast<size_t>(index)].offset;
    if (offset >= stream.size()) {
        why = "a sheet's offset lies past the end of the workbook stream";
        return ReadError::DAMAGED;
    }
    // Each part of the stream is read once: a sheet that begins inside one already read
    // (two sheets naming the same substream) is damage, not more work.
    auto after = book.sheetSpans.upper_bound(offset);
    if (after != book.sheetSpans.begin() && std::prev(after)->second > offset) {
        why = "two sheets begin in the same part of the workbook stream";
        return ReadError::DAMAGED;
    }
    SheetReader reader(book, index, ws);
    size_t end = offset;
    ReadError error = reader.Run(stream, offset, end, why);
    if (after != book.sheetSpans.end() && after->first < end) {
        why = "two sheets begin in the same part of the workbook stream";
        return ReadError::DAMAGED;
    }
    book.sheetSpans[offset] = end > offset ? end : offset + 1;
    return error;
}

}  // namespace ssmod
