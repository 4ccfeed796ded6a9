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
    : ctx_(ctx), sheet_(sheet), ws_(worksheet), notes_(std::move(notes)), view_(sheet), rich_(&ctx.styles) {}

SheetPart::~SheetPart() = default;

double SheetPart::DateAdjusted(double v) const {
    // Serials of the 1904 date system move to the model's origin, so dates keep their day.
    return ctx_.date1904 && ctx_.styles.IsDate(style_) ? v + kDays1904To1900 : v;
}

bool SheetPart::Read(sspkg::ByteSource& source, const std::string& partName) {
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
            ok = ReadSheetData(xml);
            if (ctx_.error != ReadError::NONE) return false;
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
    if (!EmitNotesBefore(kMaxRows, 0)) return false;
    view_.Apply(ws_);
    page_.Apply(ws_, sheet_ < static_cast<long>(ctx_.printNames.size()) ? &ctx_.printNames[static_cast<size_t>(sheet_)] : nullptr);
    return true;
}

bool SheetPart::ReadSheetProperties(sspkg::XmlReader& xml) {
    return WalkChildren(xml, [&](sspkg::XmlReader& x) {
        if (Is(x, NS_MAIN, "tabColor")) {
            unsigned long rgb = ctx_.styles.Resolve(ReadColorSpec(x));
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
    double height = 0, width = 0;
    bool h = ParseDouble(Attr(xml, "defaultRowHeight"), height) && height > 0 && height < 1000;
    bool w = ParseDouble(Attr(xml, "defaultColWidth"), width) && width > 0 && width < 1000;
    if (!h && !w) return;
    DDefaults defaults;
    if (h) {
        DTwip t(PointTwips(height));
        defaults.SetRowHeight(&t);
    }
    if (w) {
        DTwip t(WidthTwips(width));
        defaults.SetColWidth(&t);
    }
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
    if ((height >= 0 && customHeight) || hidden || (customFormat && style >= 0)) {
        DCellLine line;
        line.SetIndex(row);
        if (height >= 0 && customHeight) {
            DTwip size(PointTwips(height));
            line.SetSize(&size);
        }
        if (hidden) line.SetHidden();
        if (customFormat && style >= 0) line.SetDefaultStyle(style);
        return ctx_.SinkOk(ctx_.sink.Line(sheet_, false, line));
    }
    return true;
}

void SheetPart::StartCell(const sspkg::XmlReader& xml) {
    type_ = T_NUMBER;
    // Without a style (or with one the file does not define) a cell has the default format 0.
    style_ = 0;
    hasValue_ = hasFormula_ = hasInline_ = false;
    cellBad_ = rowBad_;
    bool hasRef = false;
    for (const sspkg::XmlAttribute& a : xml.Attributes()) {
        if (a.ns != NS_NONE) continue;
        if (a.name == "r") {
            hasRef = true;
            if (!ParseCellRef(a.value, cellRow_, cellCol_)) cellBad_ = true;
        } else if (a.name == "s") {
            long s = 0;
            if (ParseLong(a.value, 0, ctx_.styles.Count() - 1, s)) style_ = s;
        } else if (a.name == "t") {
            std::string_view t = a.value;
            type_ = t == "n"           ? T_NUMBER
                    : t == "s"         ? T_SHARED
                    : t == "str"       ? T_STRING
                    : t == "inlineStr" ? T_INLINE
                    : t == "b"         ? T_BOOL
                    : t == "e"         ? T_ERROR
                    : t == "d"         ? T_DATE
                                       : T_UNKNOWN;
        }
    }
    if (!hasRef) {
        cellRow_ = row_ < 0 ? 0 : row_;
        cellCol_ = lastCol_ + 1;
        if (cellCol_ >= kMaxColumns) cellBad_ = true;
    }
    if (!cellBad_) {
        lastCol_ = cellCol_;
        if (cellRow_ > row_) row_ = cellRow_;
    }
}

bool SheetPart::ReadFormulaElement(sspkg::XmlReader& xml) {
    hasFormula_ = true;
    formulaType_.clear();
    sharedIndex_ = -1;
    for (const sspkg::XmlAttribute& a : xml.Attributes()) {
        if (a.ns != NS_NONE) continue;
        if (a.name == "t") formulaType_.assign(a.value.data(), a.value.size());
        else if (a.name == "si" && !ParseLong(a.value, 0, 0x7FFFFFFF, sharedIndex_)) sharedIndex_ = -1;
    }
    formula_.clear();
    return xml.ReadText(formula_);
}

bool SheetPart::ReadSheetData(sspkg::XmlReader& xml) {
    int level = 0;  // 0 in sheetData, 1 in a row, 2 in a cell
    for (;;) {
        sspkg::XmlReader::Event e = xml.Next();
        if (e == sspkg::XmlReader::START) {
            const bool main = xml.Namespace() == NS_MAIN;
            std::string_view n = xml.Name();
            if (level == 2) {
                if (main && n == "v") {
                    value_.clear();
                    if (!xml.ReadText(value_)) return false;
                    hasValue_ = true;
                } else if (main && n == "f") {
                    if (!ReadFormulaElement(xml)) return false;
                } else if (main && n == "is") {
                    inline_.clear();
                    inlineRuns_.reset();
                    if (!rich_.Read(xml, inline_, inlineRuns_)) return false;
                    hasInline_ = true;
                } else if (!xml.Skip()) {
                    return false;
                }
            } else if (level == 1 && main && n == "c") {
                StartCell(xml);
                level = 2;
            } else if (level == 0 && main && n == "row") {
                if (!StartRow(xml)) return false;
                level = 1;
            } else if (!xml.Skip()) {
                return false;
            }
        } else if (e == sspkg::XmlReader::END) {
            if (level == 2) {
                if (!EndCell()) return false;
                level = 1;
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

bool SheetPart::EmitNotesBefore(long row, long col) {
    while (nextNote_ < notes_.size()) {
        const NoteText& n = notes_[nextNote_];
        if (n.row > row || (n.row == row && n.col >= col)) return true;
        // A note on a cell the sheet has no content for.
        DCell cell;
        if (!Deliver(cell, n.row, n.col, nullptr)) return false;
    }
    return true;
}

bool SheetPart::Deliver(DCell& cell, long row, long col, const DFormatRunList* runs) {
    // Cells reach the sink in row order: one that goes back (or repeats a place) is left out.
    if (row < lastRow_ || (row == lastRow_ && col <= lastDeliveredCol_)) return true;
    lastRow_ = row;
    lastDeliveredCol_ = col;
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
    if (row + 1 > maxRow_) {
        maxRow_ = row + 1;
        ws_.SetMaxRow(maxRow_);
    }
    if (col + 1 > maxCol_) {
        maxCol_ = col + 1;
        ws_.SetMaxCol(maxCol_);
    }
    bool ok = ctx_.Deliver(cell, runs);
    if (noted) cell.RemoveNote();
    return ok;
}

bool SheetPart::LabelFromUnits(Units& text, long row, long col, const DFormatRunList* runs) {
    text.push_back(0);
    labelText_.SetWideString(text.data(), TYPE_UNICODE);
    text.pop_back();
    label_.SetLabel(&labelText_);
    label_.SetStyle(style_);
    return Deliver(label_, row, col, runs);
}

bool SheetPart::EndCell() {
    if (cellBad_) return true;
    const long row = cellRow_, col = cellCol_;
    if (!EmitNotesBefore(row, col)) return false;
    if (hasFormula_) return EmitFormula(row, col);
    switch (type_) {
        case T_NUMBER:
        case T_UNKNOWN: {
            double v = 0;
            if (!hasValue_ || !ParseDouble(value_, v)) break;
            number_.SetValue(DateAdjusted(v));
            number_.SetStyle(style_);
            return Deliver(number_, row, col, nullptr);
        }
        case T_SHARED: {
            long index = 0;
            if (!hasValue_ || !ParseLong(value_, 0, 0x7FFFFFFF, index)) break;
            // An index past the table leaves the cell out.
            if (static_cast<size_t>(index) >= ctx_.strings.Count()) return true;
            label_.SetLabel(&ctx_.strings.String(static_cast<size_t>(index)));
            label_.SetStyle(style_);
            return Deliver(label_, row, col, ctx_.strings.Runs(static_cast<size_t>(index)));
        }
        case T_STRING: {
            if (!hasValue_) break;
            units_.clear();
            AppendDecoded(value_, units_);
            return LabelFromUnits(units_, row, col, nullptr);
        }
        case T_INLINE: {
            if (hasInline_) return LabelFromUnits(inline_, row, col, inlineRuns_.get());
            if (!hasValue_) break;
            units_.clear();
            AppendDecoded(value_, units_);
            return LabelFromUnits(units_, row, col, nullptr);
        }
        case T_BOOL: {
            if (!hasValue_ || value_.empty()) break;
            boolean_.SetBoolean();
            boolean_.SetValue(value_ == "1" || value_ == "true" || value_ == "TRUE" ? 1 : 0);
            boolean_.SetStyle(style_);
            return Deliver(boolean_, row, col, nullptr);
        }
        case T_ERROR: {
            if (!hasValue_ || value_.empty()) break;
            if (value_ == "#N/A") number_.SetValueNA();
            else number_.SetValueERR();
            number_.SetStyle(style_);
            bool ok = Deliver(number_, row, col, nullptr);
            number_.SetValue(0.0);
            return ok;
        }
        case T_DATE: {
            double v = 0;
            if (!hasValue_ || !ParseIsoDateTime(value_, v)) break;
            number_.SetValue(v);
            number_.SetStyle(style_);
            return Deliver(number_, row, col, nullptr);
        }
    }
    // No value: a formatted empty cell, or a note alone.
    bool noted = nextNote_ < notes_.size() && notes_[nextNote_].row == row && notes_[nextNote_].col == col;
    if (style_ == 0 && !noted) return true;
    blank_.SetStyle(style_);
    return Deliver(blank_, row, col, nullptr);
}

bool SheetPart::EmitFormula(long row, long col) {
    DFormulaCell cell;
    cell.SetStyle(style_);
    // The cached result.
    double v = 0;
    switch (type_) {
        case T_STRING:
        case T_INLINE:
            units_.clear();
            if (hasInline_) units_ = inline_;
            else if (hasValue_) AppendDecoded(value_, units_);
            units_.push_back(0);
            {
                DString s;
                s.SetWideString(units_.data(), TYPE_UNICODE);
                cell.SetValue(s);
            }
            break;
        case T_SHARED: {
            long index = 0;
            if (hasValue_ && ParseLong(value_, 0, 0x7FFFFFFF, index) && static_cast<size_t>(index) < ctx_.strings.Count())
                cell.SetValue(ctx_.strings.String(static_cast<size_t>(index)));
            else
                cell.SetValue(DString());
            break;
        }
        case T_BOOL:
            cell.SetValueBOOLEAN();
            cell.SetValue(value_ == "1" || value_ == "true" || value_ == "TRUE" ? 1.0 : 0.0);
            break;
        case T_ERROR:
            if (value_ == "#N/A") cell.SetValueNA();
            else cell.SetValueERR();
            break;
        case T_DATE:
            if (hasValue_ && ParseIsoDateTime(value_, v)) cell.SetValue(v);
            else cell.SetValue(DString());
            break;
        default:
            if (hasValue_ && ParseDouble(value_, v)) {
                cell.SetValue(DateAdjusted(v));
            } else {
                // No cached result: an empty text, so that no made-up number stands in for it.
                cell.SetValue(DString());
            }
            break;
    }
    // The formula.
    DFormulaStream& stream = *cell.GetFormula();
    bool ok = false;
    const bool shared = formulaType_ == "shared";
    const bool dataTable = formulaType_ == "dataTable";
    if (!dataTable && !formula_.empty()) {
        FormulaPosition pos;
        pos.sheet = sheet_;
        pos.row = row;
        pos.column = col;
        std::string_view text = ctx_.text.Prepare(formula_, sheet_, row, col);
        ok = ctx_.parser.Parse(text, FormulaGrammar::A1, pos, stream) == 0;
        // Relative references are offsets from the formula's cell, so the anchor's tokens serve
        // every cell of a shared formula.
        if (shared && sharedIndex_ >= 0) {
            if (ok) shared_[sharedIndex_].reset(stream.Clone());
            else shared_.erase(sharedIndex_);
        }
    } else if (shared && sharedIndex_ >= 0) {
        auto it = shared_.find(sharedIndex_);
        if (it != shared_.end()) {
            stream.Copy(it->second.get());
            ok = true;
        }
    }
    if (!ok) {
        stream.InvalidateStream();
        ++ctx_.invalidFormulas;
    }
    return Deliver(cell, row, col, nullptr);
}

}  // namespace xlsx
}  // namespace ssmod
