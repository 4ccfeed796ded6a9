#include "xlsx_writer/XlsxWriter.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "SSStatus.h"
#include "formula/DFormulaCell.h"
#include "formula/DFormulaStream.h"
#include "formula/DFunctionToken.h"
#include "formula/FormulaContext.h"
#include "formula/FormulaParser.h"
#include "formula/FormulaRenderer.h"
#include "format/DFormatRun.h"
#include "format/DFormatRunList.h"
#include "model/DCell.h"
#include "model/DCellLine.h"
#include "model/DIntCell.h"
#include "model/DLabelCell.h"
#include "model/DNote.h"
#include "model/DValueCell.h"
#include "model/DCoord.h"
#include "model/DRange.h"
#include "model/DRangeList.h"
#include "model/DSSDimension.h"
#include "model/DWorkbook.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"
#include "settings/DChartList.h"
#include "settings/DPrintData.h"
#include "xlsx_writer/XlsxCharts.h"
#include "xlsx_writer/XlsxDocProperties.h"
#include "xlsx_writer/XlsxFormatTable.h"
#include "xlsx_writer/XlsxFormulaCheck.h"
#include "xlsx_writer/XlsxPageSetup.h"
#include "xlsx_writer/XlsxSheetNames.h"
#include "xlsx_writer/XlsxSheetWriter.h"
#include "xlsx_writer/XlsxText.h"
#include "formula/TextUtf8.h"

namespace ssxlsx {

namespace {

// The directory part of a path ("." when it has none).
std::string DirectoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The longest text an xlsx cell holds.
const size_t kMaxCellText = 32767;

// Cuts UTF-8 text to `max` characters, never inside a character; `cut` tells whether it did.
std::string LimitChars(const std::string& text, size_t max, bool& cut) {
    cut = false;
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == max) {
                cut = true;
                return text.substr(0, i);
            }
            ++chars;
        }
    }
    return text;
}

// How many levels deep the token tree at `root` goes, counted up to `cap` + 1, with an
// explicit stack.
long TreeDepth(DToken* root, long cap) {
    long deepest = 0;
    std::vector<std::pair<DToken*, long>> pending;
    if (root != nullptr) pending.emplace_back(root, 1);
    while (!pending.empty()) {
        std::pair<DToken*, long> at = pending.back();
        pending.pop_back();
        if (at.second > deepest) deepest = at.second;
        if (deepest > cap) return deepest;
        if (!at.first->IsFunctionToken()) continue;
        DFunctionToken* f = static_cast<DFunctionToken*>(at.first);
        for (long i = 0; i < f->GetNumArgs(); ++i) {
            if (f->GetArg(i) != nullptr) pending.emplace_back(f->GetArg(i), at.second + 1);
        }
    }
    return deepest;
}

}  // namespace

XlsxWriter::XlsxWriter(DWorkbook* workbook, XlsxWriterOptions options) : workbook_(workbook), options_(options) {}

XlsxWriter::~XlsxWriter() {
    if (!finished_) Abort();
}

long XlsxWriter::Fail(const std::string& message) {
    if (!failed_) error_ = message;
    failed_ = true;
    return SSR_VALUE_OUT_OF_RANGE_ERR;
}

bool XlsxWriter::OpenFail(const std::string& message) {
    Fail(message);
    return false;
}

bool XlsxWriter::Open(const std::string& path) {
    if (workbook_ == nullptr) return OpenFail("no workbook to write");
    if (book_ != nullptr || finished_) return OpenFail("the xlsx output is already open");
    if (path.empty()) return OpenFail("no output file name");
    path_ = path;
    std::string dir = DirectoryOf(path);
    struct stat st;
    if (stat(dir.c_str(), &st) != 0) {
        return OpenFail("cannot write '" + path + "': directory '" + dir + "' " +
                    (errno == ENOTDIR ? "is not a directory" : "does not exist"));
    }
    if (!S_ISDIR(st.st_mode)) return OpenFail("cannot write '" + path + "': '" + dir + "' is not a directory");
    // The output appears only once complete: it is written beside the target, then renamed.
    std::string base = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    // The temporary name ("." + base + ".XXXXXX") must fit the file system's name limit too.
    if (base.size() > 200) base.resize(200);
    std::string pattern = (dir == "/" ? std::string("/") : dir + "/") + "." + base + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return OpenFail("cannot write '" + path + "': " + std::strerror(errno));
    // The output gets the permissions of any new file, not the private ones of a temporary.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    tempPath_ = name.data();

    lxw_workbook_options lxwOptions = {};
    lxwOptions.constant_memory = LXW_TRUE;
    lxwOptions.use_zip64 = LXW_TRUE;
    book_ = workbook_new_opt(tempPath_.c_str(), &lxwOptions);
    if (book_ == nullptr) {
        Abort();
        OpenFail("cannot start the xlsx output '" + path + "'");
        return false;
    }
    if (!spool_.Open()) {
        Abort();
        OpenFail("cannot create temporary storage for the cells");
        return false;
    }
    check_.reset(new XlsxFormulaCheck(workbook_, false));
    return true;
}

ssmod::TableFormulaContext& XlsxWriter::Context() {
    // Rebuilt when the reader added sheets or names since the last formula. Sheets go by their
    // xlsx names, so that formulas name the sheets as the file does.
    long sheets = workbook_->GetWorksheetList()->GetNumOfWorksheets();
    long ranges = workbook_->GetRangeList()->GetCount();
    if (!context_ || sheets != contextSheets_ || ranges != contextRanges_) {
        context_.reset(new ssmod::TableFormulaContext);
        for (const std::string& name : XlsxSheetNames::For(*workbook_)) context_->AddSheet(name);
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

bool XlsxWriter::RenderFormula(DCell& cell, XlsxCellRecord& record) {
    DFormulaCell& f = static_cast<DFormulaCell&>(cell);
    DFormulaStream* stream = f.GetFormula();
    std::string reason;
    if (stream == nullptr || stream->GetNumTokens() == 0) {
        reason = "no formula";
    } else if (TreeDepth(stream->GetLast(), kMaxFormulaDepth) > kMaxFormulaDepth) {
        // Deeper than any common application opens: the cell keeps its cached value.
        reason = "formula nested deeper than " + std::to_string(kMaxFormulaDepth) + " levels";
    } else if (!check_->Validate(stream, *cell.GetCellLocation())) {
        reason = check_->LastReason();
    } else {
        ssmod::FormulaRenderer renderer(&Context());
        ssmod::FormulaPosition pos;
        pos.sheet = record.sheet;
        pos.row = record.row;
        pos.column = record.column;
        if (renderer.Render(*stream, pos, record.formula) != 0 || record.formula.empty()) {
            reason = "formula that A1 text cannot express";
        }
    }
    if (reason.empty()) return true;
    record.formula.clear();
    explain_.FormulaRejected(reason);
    return false;
}

long XlsxWriter::Cell(DCell& cell, const DFormatRunList* runs) {
    if (failed_) return SSR_VALUE_OUT_OF_RANGE_ERR;
    if (book_ == nullptr) return Fail("the xlsx output is not open");
    XlsxCellRecord record;
    const DCoord* at = cell.GetCellLocation();
    record.sheet = static_cast<int32_t>(at->GetSheet() < 0 ? 0 : at->GetSheet());
    record.row = static_cast<int32_t>(at->GetRow());
    record.column = static_cast<int32_t>(at->GetColumn());
    record.style = static_cast<int32_t>(cell.GetStyle());
    if (record.row < 0 || record.column < 0 || record.row > XlsxFormulaCheck::kMaxRow ||
        record.column > XlsxFormulaCheck::kMaxColumn) {
        explain_.Lost("cell outside an xlsx sheet");
        return 0;
    }
    bool cut = false;
    switch (cell.GetType()) {
        case 1:  // label
            record.kind = XlsxCellRecord::STRING;
            record.text = LimitChars(ssmod::DStringToUtf8(static_cast<DLabelCell&>(cell).GetLabel()), kMaxCellText, cut);
            if (runs != nullptr && !cut) {
                for (long i = 0; i < runs->GetNumberOfRuns(); ++i) {
                    DFormatRun* run = const_cast<DFormatRunList*>(runs)->GetFormatRun(i);
                    if (run == nullptr || run->GetStart() < 0 || run->GetEnd() < run->GetStart()) continue;
                    record.runs.push_back(static_cast<int32_t>(run->GetStart()));
                    record.runs.push_back(static_cast<int32_t>(run->GetEnd()));
                    record.runs.push_back(static_cast<int32_t>(run->GetValue()));
                }
            }
            break;
        case 2: {  // floating-point value
            DValueCell& v = static_cast<DValueCell&>(cell);
            record.kind = v.IsValueNA() ? XlsxCellRecord::NA
                          : v.IsValueERR() ? XlsxCellRecord::ERROR : XlsxCellRecord::NUMBER;
            record.number = v.GetValue();
            break;
        }
        case 3: {  // whole number or logical value
            DIntCell& i = static_cast<DIntCell&>(cell);
            record.kind = i.IsBoolean() ? XlsxCellRecord::BOOLEAN : XlsxCellRecord::NUMBER;
            record.number = i.IsBoolean() ? (i.GetValue() != 0 ? 1.0 : 0.0) : static_cast<double>(i.GetValue());
            break;
        }
        case 4: {  // formula
            DFormulaCell& f = static_cast<DFormulaCell&>(cell);
            record.cached = f.IsValueNA() ? XlsxCellRecord::NA
                            : f.IsValueERR() ? XlsxCellRecord::ERROR
                            : f.IsValueSTR() ? XlsxCellRecord::STRING
                            : f.IsValueBOOLEAN() ? XlsxCellRecord::BOOLEAN : XlsxCellRecord::NUMBER;
            if (record.cached == XlsxCellRecord::STRING) {
                record.text = LimitChars(ssmod::DStringToUtf8(f.GetStringValue()), kMaxCellText, cut);
            } else {
                record.number = f.GetFloatValue();
            }
            record.kind = RenderFormula(cell, record) ? static_cast<uint8_t>(XlsxCellRecord::FORMULA) : record.cached;
            break;
        }
        default:
            record.kind = XlsxCellRecord::BLANK;
            break;
    }
    if (cut) explain_.Lost("cell text beyond 32767 characters");
    if (record.kind == XlsxCellRecord::ERROR) explain_.Lost("kind of error value (written as #VALUE!)");
    if (DNote* note = cell.GetNote()) {
        bool noteCut = false;
        record.note = LimitChars(ssmod::DStringToUtf8(note->GetNoteText()), kMaxCellText, noteCut);
        if (noteCut) explain_.Lost("note text beyond 32767 characters");
    }
    if (record.kind == XlsxCellRecord::BLANK && record.style < 0 && record.note.empty()) return 0;
    if (!spool_.Append(record)) return Fail("cannot write the cell spool (disk full?)");
    return 0;
}

long XlsxWriter::Line(long sheet, bool isColumn, DCellLine& line) {
    if (failed_) return SSR_VALUE_OUT_OF_RANGE_ERR;
    if (book_ == nullptr) return Fail("the xlsx output is not open");
    XlsxCellRecord record;
    record.sheet = static_cast<int32_t>(sheet < 0 ? 0 : sheet);
    record.kind = isColumn ? XlsxCellRecord::COLUMN_LINE : XlsxCellRecord::ROW_LINE;
    record.row = isColumn ? -1 : static_cast<int32_t>(line.GetIndex());
    record.column = isColumn ? static_cast<int32_t>(line.GetIndex()) : -1;
    // A line's default style 0 is "no style of its own".
    record.style = line.GetDefaultStyle() > 0 ? static_cast<int32_t>(line.GetDefaultStyle()) : -1;
    record.hidden = line.IsHidden() ? 1 : 0;
    record.number = static_cast<double>(line.GetSize()->GetTwips());
    if (!spool_.Append(record)) return Fail("cannot write the cell spool (disk full?)");
    return 0;
}

long XlsxWriter::Merge(long sheet, DSSDimension& block) {
    if (failed_) return SSR_VALUE_OUT_OF_RANGE_ERR;
    DCoord* a = block.GetStart();
    DCoord* b = block.GetEnd() != nullptr ? block.GetEnd() : a;
    if (a == nullptr) return 0;
    merges_.push_back(Merged{sheet, a->GetRow(), a->GetColumn(), b->GetRow(), b->GetColumn()});
    return 0;
}

long XlsxWriter::SheetOffset(long sheet) {
    if (sheet <= 0) return 0;
    // The library's flattening moves a block that starts on `sheet` to that sheet's offset.
    DSSDimension block;
    DCoord start;
    start.SetSheet(sheet);
    start.SetColumn(0);
    start.SetRow(0);
    block.SetStart(&start);
    workbook_->ConvertSSDTo2D(&block);
    return block.GetStart()->GetRow();
}

std::string XlsxWriter::SheetName(long sheet) {
    std::vector<std::string> names = XlsxSheetNames::For(*workbook_);
    if (sheet < 0 || sheet >= static_cast<long>(names.size())) return "Sheet" + std::to_string(sheet + 1);
    DWorksheet* ws = workbook_->GetWorksheetList()->GetWorksheet(sheet);
    if (ws != nullptr && ssmod::DStringToUtf8(*ws->GetName()) != names[static_cast<size_t>(sheet)]) {
        explain_.Lost("sheet name changed to fit xlsx");
    }
    return names[static_cast<size_t>(sheet)];
}

bool XlsxWriter::CreateSheet(long sheet) {
    std::string name = SheetName(sheet);
    sheet_ = workbook_add_worksheet(book_, name.c_str());
    if (sheet_ == nullptr) {
        Fail("cannot add the sheet '" + name + "' (temporary storage unavailable?)");
        return false;
    }
    sheetNames_.push_back(name);
    sheetWriter_.reset(new XlsxSheetWriter(sheet_, formats_.get(), &explain_));
    return true;
}

bool XlsxWriter::ReplayFormula(XlsxCellRecord& record, long offset) {
    // One sheet: the formula is read back, its references moved with the flattening, and
    // rendered again for its new place.
    ssmod::FormulaParser parser(&Context());
    ssmod::FormulaPosition pos;
    pos.sheet = record.sheet;
    pos.row = record.row;
    pos.column = record.column;
    DFormulaStream stream;
    std::string reason;
    DCoord cell;
    cell.SetSheet(record.sheet);
    cell.SetColumn(record.column);
    cell.SetRow(record.row);
    XlsxFormulaCheck flatten(workbook_, true);
    std::string text;
    if (parser.Parse(record.formula, ssmod::FormulaGrammar::A1, pos, stream) != 0) {
        reason = "formula that cannot be read back";
    } else if (!flatten.Validate(&stream, cell)) {
        reason = flatten.LastReason();
    } else {
        ssmod::FormulaRenderer renderer(&Context());
        ssmod::FormulaPosition flat;
        flat.sheet = -1;
        flat.row = record.row + offset;
        flat.column = record.column;
        if (renderer.Render(stream, flat, text) != 0 || text.empty()) reason = "formula that A1 text cannot express";
    }
    if (!reason.empty()) {
        explain_.FormulaRejected(reason);
        return false;
    }
    record.formula = text;
    return true;
}

bool XlsxWriter::WriteSheet(long sheet, long offset) {
    sheetWriter_->SetRowOffset(offset);
    bool laterSheets = options_.oneSheet && sheet + 1 < workbook_->GetWorksheetList()->GetNumOfWorksheets();
    DWorksheet* ws = workbook_->GetWorksheetList()->GetWorksheet(sheet);
    long maxRow = ws != nullptr ? ws->GetMaxRow() : 0;
    bool ok = spool_.ForEach(static_cast<int32_t>(sheet), [&](const XlsxCellRecord& r) {
        if (options_.oneSheet && sheet > 0 && r.kind == XlsxCellRecord::COLUMN_LINE) {
            explain_.Lost("column widths of sheets after the first (one sheet)");
            return true;
        }
        if (laterSheets && r.row >= maxRow) explain_.Lost("cells beyond the sheet's extent (one sheet: may overlap the next sheet)");
        if (r.kind == XlsxCellRecord::FORMULA) {
            XlsxCellRecord copy(r);
            if (options_.oneSheet && !ReplayFormula(copy, offset)) copy.kind = copy.cached;
            if (copy.kind == XlsxCellRecord::FORMULA) explain_.FormulaWritten();
            if (!sheetWriter_->Write(copy)) {
                Fail(sheetWriter_->Error());
                return false;
            }
            return true;
        }
        if (!sheetWriter_->Write(r)) {
            Fail(sheetWriter_->Error());
            return false;
        }
        return true;
    });
    if (!ok && !failed_) Fail("cannot read the cell spool back");
    return ok;
}

void XlsxWriter::WriteMerges(long sheet, long offset) {
    for (const Merged& m : merges_) {
        if (m.sheet != sheet) continue;
        long r1 = m.row1 + offset, r2 = m.row2 + offset;
        if (r1 < 0 || m.col1 < 0 || r2 < r1 || m.col2 < m.col1 || r2 > XlsxFormulaCheck::kMaxRow ||
            m.col2 > XlsxFormulaCheck::kMaxColumn) {
            explain_.Lost("merged block outside the sheet");
            continue;
        }
        if (r1 == r2 && m.col1 == m.col2) continue;  // one cell: nothing to merge
        if (sheet_->merged_range_count >= kMaxMergesPerSheet) {
            explain_.Lost("merged block beyond 65535 on one sheet");
            continue;
        }
        // The library's merge call writes a blank for every covered cell (17 billion for a
        // whole sheet) and, in constant-memory mode, refuses rows already written; the
        // block goes straight into the sheet's list of merged ranges instead, which the
        // library writes and frees when it closes the sheet.
        lxw_merged_range* range = static_cast<lxw_merged_range*>(calloc(1, sizeof(lxw_merged_range)));
        if (range == nullptr) {
            explain_.Lost("merged block (out of memory)");
            continue;
        }
        range->first_row = static_cast<lxw_row_t>(r1);
        range->first_col = static_cast<lxw_col_t>(m.col1);
        range->last_row = static_cast<lxw_row_t>(r2);
        range->last_col = static_cast<lxw_col_t>(m.col2);
        STAILQ_INSERT_TAIL(sheet_->merged_ranges, range, list_pointers);
        ++sheet_->merged_range_count;
    }
}

void XlsxWriter::ApplySheetSettings(long sheet) {
    DWorksheet* ws = workbook_->GetWorksheetList()->GetWorksheet(sheet);
    if (ws == nullptr) return;
    XlsxPageSetup(&explain_).Apply(sheet_, ws->GetPrintData());
    sheetWriter_->ApplyView(ws->GetViewInfo(), ws->GetPrintData());
    sheetWriter_->ApplyDefaults(ws->GetDefaults());
    sheetWriter_->ApplySheet(ws);
    XlsxCharts(book_, &Context(), &explain_).Write(ws, sheet, sheet_);
}

void XlsxWriter::WriteNamedRanges() {
    DRangeList* ranges = workbook_->GetRangeList();
    for (long i = 0; i < ranges->GetCount(); ++i) {
        DRange* range = ranges->GetRange(i);
        if (range == nullptr) continue;
        std::string name = ssmod::DStringToUtf8(range->GetName());
        DSSDimension* dim = range->GetDimension();
        DCoord* start = dim->GetStart();
        if (name.empty() || start == nullptr) {
            explain_.Lost("named range without a name or cells");
            continue;
        }
        if (XlsxText::PlainText(name, "_", true) != name) {
            explain_.Lost("named range with a name xlsx refuses");
            continue;
        }
        DCoord* end = dim->GetEnd() != nullptr ? dim->GetEnd() : start;
        long sheet = options_.oneSheet ? 0 : start->GetSheet();
        if (sheet < 0 || sheet >= static_cast<long>(sheetNames_.size()) || start->GetRow() < 0 || start->GetColumn() < 0 ||
            end->GetRow() > XlsxFormulaCheck::kMaxRow || end->GetColumn() > XlsxFormulaCheck::kMaxColumn) {
            explain_.Lost("named range outside the written sheets");
            continue;
        }
        char formula[LXW_MAX_FORMULA_RANGE_LENGTH + 8];
        lxw_rowcol_to_formula_abs(formula, sheetNames_[static_cast<size_t>(sheet)].c_str(),
                                  static_cast<lxw_row_t>(start->GetRow()), static_cast<lxw_col_t>(start->GetColumn()),
                                  static_cast<lxw_row_t>(end->GetRow()), static_cast<lxw_col_t>(end->GetColumn()));
        if (workbook_define_name(book_, name.c_str(), formula) != LXW_NO_ERROR) {
            explain_.Lost("named range with a name xlsx refuses");
        }
    }
}

long XlsxWriter::Finish(DWorkbook& workbook) {
    if (failed_) {
        Abort();
        return SSR_VALUE_OUT_OF_RANGE_ERR;
    }
    if (book_ == nullptr) return Fail("the xlsx output is not open");
    workbook_ = &workbook;
    formats_.reset(new XlsxFormatTable(workbook_, book_, &explain_));
    formats_->DeclareSupport();
    long count = workbook_->GetWorksheetList()->GetNumOfWorksheets();
    if (spool_.LastSheet() >= count) explain_.Lost("cells of sheets the workbook does not have");
    bool ok = true;
    if (options_.oneSheet && count > 0) {
        workbook_->Convert3DTo2D();
        ok = CreateSheet(0);
        for (long s = 0; ok && s < count; ++s) {
            long offset = SheetOffset(s);
            ok = WriteSheet(s, offset);
            if (ok) WriteMerges(s, offset);
        }
        if (ok) {
            XlsxPageSetup(&explain_).Apply(sheet_, workbook_->GetPrintData());
            sheetWriter_->ApplyView(workbook_->GetViewInfo(), workbook_->GetPrintData());
            sheetWriter_->ApplyDefaults(workbook_->GetDefaults());
            sheetWriter_->ApplySheet(workbook_->GetWorksheetList()->GetWorksheet(0));
            for (long s = 0; s < count; ++s) {
                DWorksheet* ws = workbook_->GetWorksheetList()->GetWorksheet(s);
                long charts = ws != nullptr ? ws->GetChartList()->GetNumOfCharts() : 0;
                for (long c = 0; c < charts; ++c) explain_.Lost("chart (one sheet)");
                // The flattening copies page setup without print areas and titles.
                DPrintData* print = ws != nullptr ? ws->GetPrintData() : nullptr;
                if (print != nullptr && (print->GetPrintArea() != nullptr || print->GetRowTitles() != nullptr ||
                                         print->GetColumnTitles() != nullptr)) {
                    explain_.Lost("print area or titles of a sheet (one sheet)");
                }
            }
        }
    } else {
        for (long s = 0; ok && s < count; ++s) {
            ok = CreateSheet(s) && WriteSheet(s, 0);
            if (ok) {
                WriteMerges(s, 0);
                ApplySheetSettings(s);
            }
        }
    }
    if (ok && sheet_ == nullptr) {
        // A workbook needs one sheet.
        sheet_ = workbook_add_worksheet(book_, nullptr);
        if (sheet_ == nullptr) {
            Fail("cannot add a sheet");
            ok = false;
        }
    }
    if (!ok) {
        Abort();
        return SSR_VALUE_OUT_OF_RANGE_ERR;
    }
    WriteNamedRanges();
    XlsxDocProperties::Apply(book_, workbook_->GetDocInfo(), &explain_);
    if (workbook_->GetProtection() == 0) explain_.Lost("workbook protection");
    lxw_error err = workbook_close(book_);
    book_ = nullptr;
    sheet_ = nullptr;
    if (err != LXW_NO_ERROR) {
        Abort();
        return Fail("cannot write '" + path_ + "': " + lxw_strerror(err));
    }
    if (std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        int e = errno;
        Abort();
        return Fail("cannot write '" + path_ + "': " + std::strerror(e));
    }
    tempPath_.clear();
    finished_ = true;
    return 0;
}

void XlsxWriter::Abort() {
    if (book_ != nullptr) {
        // Frees the library's state without assembling a file.
        lxw_workbook_free(book_);
        book_ = nullptr;
    }
    sheet_ = nullptr;
    if (!tempPath_.empty()) {
        std::remove(tempPath_.c_str());
        tempPath_.clear();
    }
}

}  // namespace ssxlsx
