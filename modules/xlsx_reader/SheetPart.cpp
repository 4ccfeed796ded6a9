// The streaming worksheet reader.
#include "xlsx_reader/SheetPart.h"

#include "format/DColor.h"
#include "format/DFormatRunList.h"
#include "formula/DFormulaCell.h"
#include "formula/DToken.h"
#include "foundation/DTwip.h"
#include "model/DCellLine.h"
#include "model/DCoord.h"
#include "model/DDefaults.h"
#include "model/DNote.h"
#include "model/DSSDimension.h"
#include "model/DWorkbook.h"
#include "model/DWorksheet.h"
#include "reader_common/DateSerial.h"
#include "sink/CellSink.h"
#include "xlsx_reader/ReadContext.h"
#include "xlsx_reader/XlsxNamespaces.h"
#include "xlsx_reader/XlsxText.h"
#include "xlsx_reader/XmlWalk.h"

#include <cmath>
#include <system_error>
#include <thread>

namespace ssmod {
namespace xlsx {
namespace {

// xlsx column widths count digits of the default font, 7 pixels each at 96 pixels per inch
// (15 twips a pixel); the stored width already includes the column's padding.
long WidthTwips(double width) {
    double twips = width * 7.0 * 15.0;
    if (!std::isfinite(twips) || twips < 0 || twips > 2147483647.0) return -1;
    return static_cast<long>(std::lround(twips));
}

long PointTwips(double points) {
    double twips = points * 20.0;
    if (!std::isfinite(twips) || twips < 0 || twips > 2147483647.0) return -1;
    return static_cast<long>(std::lround(twips));
}

}  // namespace

SheetPart::SheetPart(ReadContext& ctx, long sheet, DWorksheet& worksheet, std::vector<NoteText> notes)
    : ctx_(ctx), sheet_(sheet), ws_(worksheet), view_(sheet), rich_(nullptr),
      builder_(ctx, sheet, worksheet, std::move(notes)), formulas_(ctx, sheet) {}

SheetPart::~SheetPart() = default;

bool SheetPart::Read(sspkg::ByteSource& source, const std::string& partName, bool threaded) {
    sspkg::XmlReader xml(source);
    MapNamespaces(xml);
    ctx_.names.SetCurrentSheet(sheet_);
    bool root = false;
    for (;;) {
        sspkg::XmlReader::Event e = xml.Next();
        if (e == sspkg::XmlReader::DONE) break;
        if (e == sspkg::XmlReader::ERROR) return ctx_.Damaged("sheet part " + partName + ": " + xml.Error());
        if (e != sspkg::XmlReader::START) continue;
        if (!root) {
            root = true;
            continue;
        }
        bool ok = true;
        std::string_view n = xml.Namespace() == NS_MAIN ? xml.Name() : std::string_view();
        if (n == "sheetData") {
            bool sinkFailed = false;
            ok = ReadSheetData(xml, threaded, sinkFailed);
            if (sinkFailed || ctx_.error != ReadError::NONE) return false;
        } else if (n == "cols") {
            ok = ReadColumns(xml);
        } else if (n == "mergeCells") {
            ok = ReadMerges(xml);
        } else if (n == "sheetPr") {
            ok = ReadSheetProperties(xml);
        } else if (n == "sheetFormatPr") {
            ReadFormatProperties(xml);
            ok = xml.Skip();
        } else if (n == "sheetViews") {
            ok = view_.Read(xml);
        } else if (n == "sheetProtection") {
            if (ParseBool(xml.Attribute(NS_NONE, "sheet"), false)) ws_.SetProtection(DWorksheet::PROTECTED);
            ok = xml.Skip();
        } else if (PageSettings::Takes(n)) {
            ok = page_.Read(xml);
        } else {
            ok = xml.Skip();
        }
        if (ctx_.error != ReadError::NONE) return false;
        if (!ok) {
            return ctx_.Damaged("sheet part " + partName + ": " +
                                (xml.Error().empty() ? std::string("it ends early") : xml.Error()));
        }
    }
    if (!root) return ctx_.Damaged("sheet part " + partName + " is empty");
    // Notes of cells after the last one.
    bool finished = builder_.Finish();
    ctx_.cells += builder_.TakeCount(ctx_.cells);
    if (!finished) return false;
    view_.Apply(ws_);
    page_.Apply(ws_, sheet_ < static_cast<long>(ctx_.printNames.size()) ? &ctx_.printNames[static_cast<size_t>(sheet_)] : nullptr);
    return true;
}

bool SheetPart::ReadSheetProperties(sspkg::XmlReader& xml) {
    return WalkChildren(xml, [&](sspkg::XmlReader& x) {
        if (Is(x, NS_MAIN, "tabColor")) {
            unsigned long rgb = ctx_.styles.Resolve(ReadColorDesc(x));
            if (rgb != kNoColor) {
                DColor c;
                c.SetRGB(rgb, ctx_.workbook.GetColorPalette());
                ws_.SetTabColor(&c);
            }
        }
        return x.Skip();
    });
}

void SheetPart::ReadFormatProperties(const sspkg::XmlReader& xml) {
    // The default row height; the default column width is left to the writers' own defaults,
    // since files state it even where nobody chose it.
    double height = 0;
    if (!ParseDouble(Attr(xml, "defaultRowHeight"), height) || height <= 0 || height >= 1000) return;
    DDefaults defaults;
    DTwip t(PointTwips(height));
    defaults.SetRowHeight(&t);
    ws_.SetDefaults(&defaults);
}

bool SheetPart::ReadColumns(sspkg::XmlReader& xml) {
    // One slot per column of the sheet, so overlapping or huge spans cost no more than that.
    std::vector<ColumnInfo> columns;
    bool ok = WalkChildren(xml, [&](sspkg::XmlReader& x) {
        if (!Is(x, NS_MAIN, "col")) return x.Skip();
        long lo = 0, hi = 0;
        if (ParseLong(Attr(x, "min"), 1, 1L << 30, lo) && ParseLong(Attr(x, "max"), 1, 0x7FFFFFFFFFFFFFFFL, hi) && lo <= kMaxColumns) {
            if (hi > kMaxColumns) hi = kMaxColumns;
            ColumnInfo info;
            double width = -1;
            bool hasWidth = ParseDouble(Attr(x, "width"), width) && width >= 0;
            const std::string_view* custom = x.Attribute(NS_NONE, "customWidth");
            if (hasWidth && (custom == nullptr || ParseBool(custom, false))) info.width = width;
            info.hidden = ParseBool(x.Attribute(NS_NONE, "hidden"), false);
            long style = 0;
            if (ParseLong(Attr(x, "style"), 1, ctx_.styles.Count() - 1, style)) info.style = style;
            info.set = info.width >= 0 || info.hidden || info.style >= 0;
            if (info.set) {
                if (columns.empty()) columns.resize(kMaxColumns);
                for (long c = lo; c <= hi; ++c) columns[static_cast<size_t>(c - 1)] = info;
            }
        }
        return x.Skip();
    });
    if (!ok) return false;
    for (size_t c = 0; c < columns.size(); ++c) {
        const ColumnInfo& info = columns[c];
        if (!info.set) continue;
        DCellLine line;
        line.SetIndex(static_cast<long>(c));
        if (info.width >= 0) {
            DTwip size(WidthTwips(info.width));
            line.SetSize(&size);
        }
        if (info.hidden) line.SetHidden();
        if (info.style >= 0) line.SetDefaultStyle(info.style);
        if (!ctx_.SinkOk(ctx_.sink.Line(sheet_, true, line))) return false;
    }
    return true;
}

bool SheetPart::ReadMerges(sspkg::XmlReader& xml) {
    return WalkChildren(xml, [&](sspkg::XmlReader& x) {
        long r1, c1, r2, c2;
        if (Is(x, NS_MAIN, "mergeCell") && ParseBlockRef(Attr(x, "ref"), r1, c1, r2, c2) && (r1 != r2 || c1 != c2)) {
            DSSDimension block;
            DCoord a, b;
            a.SetSheet(sheet_);
            a.SetColumn(c1);
            a.SetRow(r1);
            b.SetSheet(sheet_);
            b.SetColumn(c2);
            b.SetRow(r2);
            block.SetStart(&a);
            block.SetEnd(&b);
            if (!ctx_.SinkOk(ctx_.sink.Merge(sheet_, block))) return false;
        }
        return x.Skip();
    });
}

// --- cells ---------------------------------------------------------------------------------

bool SheetPart::NextBlock() {
    if (queue_ == nullptr) {
        bool ok = builder_.Handle(own_);
        own_.Clear();
        return ok;
    }
    queue_->PushFull(block_);
    block_ = queue_->TakeFree();
    return block_ != nullptr;
}

bool SheetPart::ReadSheetData(sspkg::XmlReader& xml, bool threaded, bool& sinkFailed) {
    ctx_.names.SetCurrentSheet(sheet_);
    ctx_.cells += builder_.TakeCount(ctx_.cells);
    BlockQueue queue(4);
    bool consumerFailed = false, consumerThrew = false;
    std::thread consumer;
    try {
        if (threaded) consumer = std::thread([&] {
            try {
                while (CellBlock* b = queue.PopFull()) {
                    if (!consumerFailed && !builder_.Handle(*b)) {
                        consumerFailed = true;
                        queue.Stop();
                    }
                    queue.Release(b);
                }
            } catch (...) {
                consumerFailed = consumerThrew = true;
                queue.Stop();
                while (CellBlock* b = queue.PopFull()) queue.Release(b);
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: the cells are built on this one.
    }
    if (consumer.joinable()) {
        queue_ = &queue;
        block_ = queue.TakeFree();
    } else {
        queue_ = nullptr;
        block_ = &own_;
    }
    bool ok = false, threw = false;
    try {
        ok = block_ != nullptr && Decode(xml);
    } catch (...) {
        // Out of memory: the building thread is stopped and joined before anything else.
        threw = true;
    }
    // A cell the part broke off inside is no cell.
    if (inCell_ && block_ != nullptr) block_->records.pop_back();
    inCell_ = false;
    if (queue_ != nullptr) {
        if (block_ != nullptr) queue.PushFull(block_);
        queue.Finish();
        consumer.join();
        ctx_.cells += builder_.TakeCount(ctx_.cells);
        queue_ = nullptr;
        block_ = nullptr;
        if (consumerThrew || threw) {
            ctx_.Damaged("it needs more memory than is available");
            sinkFailed = true;
            return false;
        }
        sinkFailed = consumerFailed;
    } else if (threw) {
        ctx_.cells += builder_.TakeCount(ctx_.cells);
        ctx_.Damaged("it needs more memory than is available");
        sinkFailed = true;
        block_ = nullptr;
        return false;
    } else {
        if (ok && !own_.records.empty()) ok = NextBlock();
        ctx_.cells += builder_.TakeCount(ctx_.cells);
        sinkFailed = ctx_.error != ReadError::NONE;
        block_ = nullptr;
    }
    return ok || sinkFailed;
}

bool SheetPart::StartRow(const sspkg::XmlReader& xml) {
    long row = row_ + 1;
    double height = -1;
    bool customHeight = false, hidden = false, customFormat = false;
    long style = -1;
    rowBad_ = false;
    for (const sspkg::XmlAttribute& a : xml.Attributes()) {
        if (a.ns != NS_NONE) continue;
        if (a.name == "r") {
            if (!ParseRowNumber(a.value, row)) rowBad_ = true;
        } else if (a.name == "ht") {
            if (!ParseDouble(a.value, height) || height < 0 || height > 10000) height = -1;
        } else if (a.name == "customHeight") {
            customHeight = ParseBool(&a.value, false);
        } else if (a.name == "hidden") {
            hidden = ParseBool(&a.value, false);
        } else if (a.name == "customFormat") {
            customFormat = ParseBool(&a.value, false);
        } else if (a.name == "s") {
            long s = 0;
            if (ParseLong(a.value, 0, ctx_.styles.Count() - 1, s)) style = s;
        }
    }
    if (rowBad_) return true;
    if (row >= kMaxRows) {
        rowBad_ = true;
        return true;
    }
    row_ = row;
    lastCol_ = -1;
    if ((height >= 0 && customHeight) || hidden || (customFormat && style > 0)) {
        CellRecord r;
        r.kind = CellRecord::ROW;
        r.row = static_cast<int32_t>(row);
        r.height = height;
        r.customHeight = customHeight;
        r.hidden = hidden;
        r.style = customFormat && style > 0 ? static_cast<int32_t>(style) : 0;
        block_->records.push_back(r);
    }
    return true;
}

void SheetPart::StartCell(const sspkg::XmlReader& xml, CellRecord& r) {
    bool bad = rowBad_;
    bool hasRef = false;
    long row = 0, col = 0;
    const long styles = ctx_.styles.Count();
    for (const sspkg::XmlAttribute& a : xml.Attributes()) {
        if (a.ns != NS_NONE || a.name.size() != 1) continue;
        const std::string_view v = a.value;
        switch (a.name[0]) {
            case 'r':
                hasRef = true;
                if (!ParseCellRef(v, row, col)) bad = true;
                break;
            case 's': {
                // Without a style (or with one the file does not define) a cell has the
                // default format 0.
                long s = 0;
                size_t i = 0;
                while (i < v.size() && i < 9 && v[i] >= '0' && v[i] <= '9') s = s * 10 + (v[i++] - '0');
                if (i == v.size() && i > 0 && s < styles) r.style = static_cast<int32_t>(s);
                else if (i != v.size() && ParseLong(v, 0, styles - 1, s)) r.style = static_cast<int32_t>(s);
                break;
            }
            case 't':
                r.kind = v == "n"           ? CellRecord::NUMBER
                         : v == "s"         ? CellRecord::SHARED
                         : v == "str"       ? CellRecord::STRING
                         : v == "inlineStr" ? CellRecord::INLINE
                         : v == "b"         ? CellRecord::BOOL
                         : v == "e"         ? CellRecord::ERROR
                         : v == "d"         ? CellRecord::DATE
                                            : CellRecord::UNKNOWN;
                break;
            default: break;
        }
    }
    if (!hasRef) {
        row = row_ < 0 ? 0 : row_;
        col = lastCol_ + 1;
        if (col >= kMaxColumns) bad = true;
    }
    if (bad) {
        r.row = -1;
        return;
    }
    lastCol_ = col;
    if (row > row_) row_ = row;
    r.row = static_cast<int32_t>(row);
    r.col = static_cast<int32_t>(col);
}

bool SheetPart::AppendText(sspkg::XmlReader& xml, uint32_t& off, uint32_t& len) {
    std::string& text = block_->text;
    size_t start = text.size();
    int depth = 1;
    for (;;) {
        sspkg::XmlReader::Event e = xml.Next();
        if (e == sspkg::XmlReader::TEXT) {
            text.append(xml.Text().data(), xml.Text().size());
        } else if (e == sspkg::XmlReader::START) {
            ++depth;
        } else if (e == sspkg::XmlReader::END) {
            if (--depth == 0) break;
        } else {
            return false;
        }
    }
    if (text.size() - start > 0x7FFFFFFF) return false;
    off = static_cast<uint32_t>(start);
    len = static_cast<uint32_t>(text.size() - start);
    return true;
}

bool SheetPart::ReadFormulaElement(sspkg::XmlReader& xml, CellRecord& r) {
    r.formula = CellRecord::NORMAL;
    for (const sspkg::XmlAttribute& a : xml.Attributes()) {
        if (a.ns != NS_NONE) continue;
        if (a.name == "t") {
            if (a.value == "shared") r.formula = CellRecord::SHARED_FORMULA;
            else if (a.value == "dataTable") r.formula = CellRecord::DATA_TABLE;
        } else if (a.name == "si") {
            long si = -1;
            if (ParseLong(a.value, 0, 0x7FFFFFFF, si)) r.sharedIndex = static_cast<int32_t>(si);
        }
    }
    return AppendText(xml, r.formulaOff, r.formulaLen);
}

bool SheetPart::Decode(sspkg::XmlReader& xml) {
    int level = 0;  // 0 in sheetData, 1 in a row, 2 in a cell
    CellRecord* cell = nullptr;
    for (;;) {
        sspkg::XmlReader::Event e = xml.Next();
        if (e == sspkg::XmlReader::START) {
            const bool main = xml.Namespace() == NS_MAIN;
            std::string_view n = xml.Name();
            if (level == 2) {
                if (main && n == "v") {
                    if (!AppendText(xml, cell->valueOff, cell->valueLen)) return false;
                    cell->hasValue = true;
                } else if (main && n == "f") {
                    if (!ReadFormulaElement(xml, *cell)) return false;
                } else if (main && n == "is") {
                    size_t start = block_->units.size();
                    size_t runs = block_->runs.size();
                    if (!rich_.ReadDeferred(xml, block_->units, block_->runs, block_->fonts)) return false;
                    if (block_->units.size() - start > 0x7FFFFFFF) return false;
                    // Run positions count from the start of the cell's own text.
                    for (size_t i = runs; i < block_->runs.size(); ++i) {
                        block_->runs[i].start -= start;
                        block_->runs[i].end -= start;
                    }
                    cell->hasInline = true;
                    cell->inlineOff = static_cast<uint32_t>(start);
                    cell->inlineLen = static_cast<uint32_t>(block_->units.size() - start);
                    cell->runsOff = static_cast<uint32_t>(runs);
                    cell->runsLen = static_cast<uint32_t>(block_->runs.size() - runs);
                } else if (!xml.Skip()) {
                    return false;
                }
            } else if (level == 1 && main && n == "c") {
                block_->records.emplace_back();
                cell = &block_->records.back();
                inCell_ = true;
                StartCell(xml, *cell);
                level = 2;
            } else if (level == 0 && main && n == "row") {
                if (!StartRow(xml)) return false;
                level = 1;
            } else if (!xml.Skip()) {
                return false;
            }
        } else if (e == sspkg::XmlReader::END) {
            if (level == 2) {
                inCell_ = false;
                // A cell outside the sheet is left out.
                if (cell->row < 0) {
                    block_->records.pop_back();
                } else if (cell->formula != CellRecord::NO_FORMULA) {
                    cell->formulaCell = static_cast<int32_t>(block_->formulasUsed);
                    formulas_.Build(*cell, *block_, block_->NewFormula());
                } else if ((cell->kind == CellRecord::NUMBER || cell->kind == CellRecord::UNKNOWN) && cell->hasValue) {
                    cell->hasNumber =
                        ParseDouble(std::string_view(block_->text.data() + cell->valueOff, cell->valueLen), cell->number);
                }
                cell = nullptr;
                level = 1;
                if (block_->Full() && !NextBlock()) return true;  // the sink refused: stop reading
            } else if (level == 1) {
                level = 0;
                rowBad_ = false;
            } else {
                return true;
            }
        } else if (e != sspkg::XmlReader::TEXT) {
            return false;
        }
    }
}

}  // namespace xlsx
}  // namespace ssmod
