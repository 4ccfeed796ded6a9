// The ods writer: the cell sink side (spooling), and the parts of the document written on
// Commit: content (tables streamed row by row), styles, meta, settings and the manifest.
#include "ods_writer/OdsWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SSStatus.h"
#include "format/DFormatRun.h"
#include "format/DFormatRunList.h"
#include "formula/DFormulaCell.h"
#include "formula/DFormulaStream.h"
#include "formula/FormulaContext.h"
#include "formula/FormulaParser.h"
#include "formula/FormulaRenderer.h"
#include "formula/TextUtf8.h"
#include "foundation/DString.h"
#include "foundation/DTwip.h"
#include "model/DCell.h"
#include "model/DCellLine.h"
#include "model/DCoord.h"
#include "model/DDefaults.h"
#include "model/DIntCell.h"
#include "model/DLabelCell.h"
#include "model/DNote.h"
#include "model/DRange.h"
#include "model/DRangeList.h"
#include "model/DSSDimension.h"
#include "model/DValueCell.h"
#include "model/DWorkbook.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"
#include "ods_writer/OdsStyles.h"
#include "ods_writer/OdsText.h"
#include "package/XmlWriter.h"
#include "package/ZipWriter.h"
#include "settings/DChartList.h"
#include "settings/DDocInfo.h"
#include "settings/DPrintData.h"
#include "settings/DSplitInfo.h"
#include "settings/DViewInfo.h"

namespace ssods {

namespace {

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Names formulas are rendered with while the workbook is read: sheets and named ranges may
// be named (or renamed) later, so each stands as a placeholder filled in on Commit.
class DeferredNames : public ssmod::FormulaContext {
public:
    long FindSheet(std::string_view) const override { return -1; }
    std::string SheetName(long sheet) const override {
        return sheet < 0 ? std::string() : "\x01S" + std::to_string(sheet) + "\x02";
    }
    long FindName(std::string_view) const override { return -1; }
    std::string NameOf(long id) const override { return "\x01N" + std::to_string(id) + "\x02"; }
};

}  // namespace

OdsWriter::OdsWriter(DWorkbook& workbook, const ssmod::WriteOptions& options)
    : workbook_(&workbook), options_(options) {}

OdsWriter::~OdsWriter() {
    if (!committed_) Abort();
}

long OdsWriter::Fail(const std::string& message) {
    if (!failed_) error_ = message;
    failed_ = true;
    return SSR_VALUE_OUT_OF_RANGE_ERR;
}

void OdsWriter::Abort() {
    if (!tempPath_.empty()) {
        std::remove(tempPath_.c_str());
        tempPath_.clear();
    }
}

bool OdsWriter::Open(const std::string& path, std::string& why) {
    if (opened_) {
        why = "the ods output is already open";
        return false;
    }
    if (path.empty() || path == "-") {
        why = "ods is written to a file, not to standard output";
        return false;
    }
    std::string dir = DirectoryOf(path);
    struct stat st;
    if (stat(dir.c_str(), &st) != 0) {
        why = "cannot write '" + path + "': directory '" + dir + "' " +
              (errno == ENOTDIR ? "is not a directory" : "does not exist");
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        why = "cannot write '" + path + "': '" + dir + "' is not a directory";
        return false;
    }
    std::string base = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    std::string pattern = (dir == "/" ? std::string("/") : dir + "/") + "." + base + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        why = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    // The output gets the permissions of any new file, not the private ones of a temporary.
    mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0) {
        // The file stays private; it is still written.
    }
    close(fd);
    tempPath_ = name.data();
    path_ = path;
    flat_ = ssmod::ExtensionOf(path) == ".fods";
    if (!spool_.Open()) {
        Abort();
        why = "cannot create temporary storage for the cells";
        return false;
    }
    check_.reset(new OdsFormulaCheck(workbook_, false));
    opened_ = true;
    return true;
}

ssmod::TableFormulaContext& OdsWriter::Context() {
    // Rebuilt when the reader added sheets or names since the last formula; sheets go by the
    // names the output gives them.
    long sheets = workbook_->GetWorksheetList()->GetNumOfWorksheets();
    long ranges = workbook_->GetRangeList()->GetCount();
    if (!context_ || sheets != contextSheets_ || ranges != contextRanges_) {
        context_.reset(new ssmod::TableFormulaContext);
        for (const std::string& name : OdsSheetNames(*workbook_)) context_->AddSheet(name);
        DRangeList* list = workbook_->GetRangeList();
        for (long i = 0; i < list->GetCount(); ++i) {
            DRange* r = list->GetRange(i);
            if (r != nullptr && r->GetID() != -1) context_->AddName(ssmod::DStringToUtf8(r->GetName()), r->GetID());
        }
        contextSheets_ = sheets;
        contextRanges_ = ranges;
    }
    return *context_;
}

bool OdsWriter::RenderFormula(DCell& cell, OdsCellRecord& record) {
    DFormulaStream* stream = static_cast<DFormulaCell&>(cell).GetFormula();
    std::string reason;
    if (stream == nullptr || stream->GetNumTokens() == 0) {
        reason = "no formula";
    } else if (!check_->Validate(stream, *cell.GetCellLocation())) {
        reason = check_->LastReason();
    } else {
        // One-sheet output renders A1 text now and OpenFormula once the offsets are known.
        DeferredNames names;
        ssmod::FormulaRenderer renderer(&names, options_.oneSheet ? ssmod::FormulaGrammar::A1
                                                                  : ssmod::FormulaGrammar::OPENFORMULA);
        ssmod::FormulaPosition pos;
        pos.sheet = record.sheet;
        pos.row = record.row;
        pos.column = record.column;
        if (renderer.Render(*stream, pos, record.formula) != 0 || record.formula.empty()) {
            reason = "formula that OpenFormula text cannot express";
        }
    }
    if (reason.empty()) return true;
    record.formula.clear();
    explain_.FormulaRejected(reason);
    return false;
}

long OdsWriter::Cell(DCell& cell, const DFormatRunList* runs) {
    if (failed_) return SSR_VALUE_OUT_OF_RANGE_ERR;
    if (!opened_) return Fail("the ods output is not open");
    OdsCellRecord record;
    const DCoord* at = cell.GetCellLocation();
    record.sheet = static_cast<int32_t>(at->GetSheet() < 0 ? 0 : at->GetSheet());
    record.row = static_cast<int32_t>(at->GetRow());
    record.column = static_cast<int32_t>(at->GetColumn());
    record.style = static_cast<int32_t>(cell.GetStyle());
    if (at->GetRow() < 0 || at->GetColumn() < 0 || at->GetRow() > kMaxRow || at->GetColumn() > kMaxColumn) {
        explain_.Lost("cell outside an ods sheet");
        return 0;
    }
    switch (cell.GetType()) {
        case DCell::CELL_LABEL:
            record.kind = OdsCellRecord::STRING;
            record.text = ssmod::DStringToUtf16(static_cast<DLabelCell&>(cell).GetLabel());
            if (runs != nullptr) {
                DFormatRunList* list = const_cast<DFormatRunList*>(runs);
                for (long i = 0; i < list->GetNumberOfRuns(); ++i) {
                    DFormatRun* run = list->GetFormatRun(i);
                    if (run == nullptr || run->GetStart() < 0 || run->GetEnd() < run->GetStart()) continue;
                    record.runs.push_back(static_cast<int32_t>(run->GetStart()));
                    record.runs.push_back(static_cast<int32_t>(run->GetEnd()));
                    record.runs.push_back(static_cast<int32_t>(run->GetValue()));
                }
            }
            break;
        case DCell::CELL_VALUE: {
            DValueCell& v = static_cast<DValueCell&>(cell);
            record.kind = v.IsValueNA() ? OdsCellRecord::NA : v.IsValueERR() ? OdsCellRecord::ERROR : OdsCellRecord::NUMBER;
            record.number = v.GetValue();
            break;
        }
        case DCell::CELL_INT: {
            DIntCell& i = static_cast<DIntCell&>(cell);
            record.kind = i.IsBoolean() ? OdsCellRecord::BOOLEAN : OdsCellRecord::NUMBER;
            record.number = i.IsBoolean() ? (i.GetValue() != 0 ? 1.0 : 0.0) : static_cast<double>(i.GetValue());
            break;
        }
        case DCell::CELL_FORMULA: {
            DFormulaCell& f = static_cast<DFormulaCell&>(cell);
            record.cached = f.IsValueNA() ? OdsCellRecord::NA
                            : f.IsValueERR() ? OdsCellRecord::ERROR
                            : f.IsValueSTR() ? OdsCellRecord::STRING
                            : f.IsValueBOOLEAN() ? OdsCellRecord::BOOLEAN : OdsCellRecord::NUMBER;
            if (record.cached == OdsCellRecord::STRING) record.text = ssmod::DStringToUtf16(f.GetStringValue());
            else record.number = f.GetFloatValue();
            record.kind = RenderFormula(cell, record) ? static_cast<uint8_t>(OdsCellRecord::FORMULA) : record.cached;
            break;
        }
        default:
            record.kind = OdsCellRecord::BLANK;
            break;
    }
    if (record.kind == OdsCellRecord::ERROR) explain_.Lost("kind of error value (written as #VALUE!)");
    if (DNote* note = cell.GetNote()) record.note = ssmod::DStringToUtf16(note->GetNoteText());
    if (record.kind == OdsCellRecord::BLANK && record.style < 0 && record.note.empty()) return 0;
    if (!spool_.Append(record)) return Fail("cannot write the cell spool (disk full?)");
    return 0;
}

long OdsWriter::Line(long sheet, bool isColumn, DCellLine& line) {
    if (failed_) return SSR_VALUE_OUT_OF_RANGE_ERR;
    if (!opened_) return Fail("the ods output is not open");
    long index = line.GetIndex();
    if (index < 0 || index > (isColumn ? kMaxColumn : kMaxRow)) {
        explain_.Lost(isColumn ? "column outside an ods sheet" : "row outside an ods sheet");
        return 0;
    }
    OdsCellRecord record;
    record.sheet = static_cast<int32_t>(sheet < 0 ? 0 : sheet);
    record.kind = isColumn ? OdsCellRecord::COLUMN_LINE : OdsCellRecord::ROW_LINE;
    record.row = isColumn ? -1 : static_cast<int32_t>(index);
    record.column = isColumn ? static_cast<int32_t>(index) : -1;
    record.style = line.GetDefaultStyle() > 0 ? static_cast<int32_t>(line.GetDefaultStyle()) : -1;
    record.hidden = line.IsHidden() ? 1 : 0;
    long twips = line.GetSize()->GetTwips();
    record.number = static_cast<double>(twips);
    if (twips > 0) {
        std::vector<long>& sizes = isColumn ? columnWidths_ : rowHeights_;
        if (std::find(sizes.begin(), sizes.end(), twips) == sizes.end()) sizes.push_back(twips);
    }
    if (!spool_.Append(record)) return Fail("cannot write the cell spool (disk full?)");
    return 0;
}

long OdsWriter::Merge(long sheet, DSSDimension& block) {
    if (failed_) return SSR_VALUE_OUT_OF_RANGE_ERR;
    DCoord* a = block.GetStart();
    DCoord* b = block.GetEnd() != nullptr ? block.GetEnd() : a;
    if (a == nullptr) return 0;
    merges_.push_back(Merged{sheet < 0 ? 0 : sheet, a->GetRow(), a->GetColumn(), b->GetRow(), b->GetColumn()});
    return 0;
}

long OdsWriter::Finish(DWorkbook& workbook) {
    workbook_ = &workbook;
    return failed_ ? SSR_VALUE_OUT_OF_RANGE_ERR : 0;
}

long OdsWriter::SheetOffset(long sheet) {
    if (sheet <= 0) return 0;
    DSSDimension block;
    DCoord start;
    start.SetSheet(sheet);
    start.SetColumn(0);
    start.SetRow(0);
    block.SetStart(&start);
    workbook_->ConvertSSDTo2D(&block);
    return block.GetStart()->GetRow();
}

bool OdsWriter::ResolveNames(std::string& formula) {
    if (formula.find('\x01') == std::string::npos) return true;
    std::string out;
    for (size_t i = 0; i < formula.size(); ++i) {
        if (formula[i] != '\x01' || i + 1 >= formula.size()) {
            out += formula[i];
            continue;
        }
        size_t end = formula.find('\x02', i);
        if (end == std::string::npos) return false;
        char kind = formula[i + 1];
        long n = std::atol(formula.substr(i + 2, end - i - 2).c_str());
        if (kind == 'S') {
            // Sheet names stand inside quotes: their apostrophes are doubled.
            if (n < 0 || n >= static_cast<long>(sheetNames_.size())) return false;
            for (char c : sheetNames_[static_cast<size_t>(n)]) {
                if (c == '\'') out += '\'';
                out += c;
            }
        } else {
            auto found = rangeNames_.find(n);
            if (found == rangeNames_.end()) return false;
            out += found->second;
        }
        i = end;
    }
    formula = out;
    return true;
}

bool OdsWriter::ReplayFormula(OdsCellRecord& record, long offset) {
    // One sheet: the A1 text is read back, its references moved with the flattening, and
    // rendered as OpenFormula for the cell's new place.
    ssmod::FormulaParser parser(&Context());
    ssmod::FormulaPosition pos;
    pos.sheet = record.sheet;
    pos.row = record.row;
    pos.column = record.column;
    DFormulaStream stream;
    DCoord cell;
    cell.SetSheet(record.sheet);
    cell.SetColumn(record.column);
    cell.SetRow(record.row);
    OdsFormulaCheck flatten(workbook_, true);
    std::string text, reason;
    if (parser.Parse(record.formula, ssmod::FormulaGrammar::A1, pos, stream) != 0) {
        reason = "formula that cannot be read back";
    } else if (!flatten.Validate(&stream, cell)) {
        reason = flatten.LastReason();
    } else {
        ssmod::FormulaRenderer renderer(&Context(), ssmod::FormulaGrammar::OPENFORMULA);
        ssmod::FormulaPosition flat;
        flat.sheet = -1;
        flat.row = record.row + offset;
        flat.column = record.column;
        if (renderer.Render(stream, flat, text) != 0 || text.empty()) reason = "formula that OpenFormula text cannot express";
    }
    if (!reason.empty()) {
        explain_.FormulaRejected(reason);
        return false;
    }
    record.formula = text;
    return true;
}

void OdsWriter::Explain(std::ostream& out) { explain_.Print(out); }

long OdsWriter::ReplacedCharacters() const { return static_cast<long>(explain_.DroppedCharacters()); }

}  // namespace ssods
