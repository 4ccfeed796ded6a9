// The dump and csv outputs.
#include "text_writer/Writers.h"

#include "text_writer/CellText.h"
#include "SSStatus.h"
#include "formula/DFormulaCell.h"
#include "formula/FormulaContext.h"
#include "formula/FormulaRenderer.h"
#include "formula/TextUtf8.h"
#include "foundation/DTwip.h"
#include "format/DFormatRunList.h"
#include "model/DCell.h"
#include "model/DCellLine.h"
#include "model/DCoord.h"
#include "model/DSSDimension.h"
#include "model/DWorkbook.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace ssconv {

// --- OutputFile ----------------------------------------------------------------------------

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
    temp_ = path_ + ".tmp" + std::to_string(static_cast<long>(getpid()));
}

OutputFile::~OutputFile() {
    if (open_ && !committed_) {
        out_.close();
        std::remove(temp_.c_str());
    }
}

bool OutputFile::Open(std::string& why) {
    out_.open(temp_, std::ios::binary | std::ios::trunc);
    if (!out_) {
        why = "cannot create '" + temp_ + "': " + std::strerror(errno);
        return false;
    }
    open_ = true;
    return true;
}

bool OutputFile::Commit(std::string& why) {
    out_.flush();
    bool good = static_cast<bool>(out_);
    out_.close();
    if (!good || out_.fail()) {
        why = "cannot write '" + path_ + "'";
        return false;
    }
    if (std::rename(temp_.c_str(), path_.c_str()) != 0) {
        why = "cannot create '" + path_ + "': " + std::strerror(errno);
        return false;
    }
    committed_ = true;
    return true;
}

namespace {

struct ByPlace {
    static void Key(DCell& c, long& s, long& r, long& col) {
        DCoord* at = c.GetCellLocation();
        s = at->GetSheet();
        r = at->GetRow();
        col = at->GetColumn();
    }
};

std::string SheetLabel(ssmod::FormulaContext& ctx, long sheet) {
    return ssmod::QuoteSheetName(ctx.SheetName(sheet));
}

}  // namespace

// --- DumpWriter ------------------------------------------------------------------------------

DumpWriter::DumpWriter() = default;
DumpWriter::~DumpWriter() = default;

long DumpWriter::Cell(DCell& cell, const DFormatRunList* runs) {
    cells_.push_back(Held{std::unique_ptr<DCell>(cell.Clone()), runs ? runs->GetNumberOfRuns() : 0});
    return SS_OK;
}

long DumpWriter::Line(long sheet, bool isColumn, DCellLine& line) {
    std::string s = std::to_string(sheet) + (isColumn ? " column " : " row ");
    s += isColumn ? ssmod::ColumnName(line.GetIndex()) : std::to_string(line.GetIndex() + 1);
    s += " size " + std::to_string(line.GetSize()->GetTwips()) + " twips";
    if (line.IsHidden()) s += " hidden";
    lines_.push_back(s);
    return SS_OK;
}

long DumpWriter::Merge(long sheet, DSSDimension& block) {
    DCoord* a = block.GetStart();
    DCoord* b = block.GetEnd();
    if (a == nullptr || b == nullptr) return SS_OK;
    lines_.push_back(std::to_string(sheet) + " merged " + ssmod::ColumnName(a->GetColumn()) +
                     std::to_string(a->GetRow() + 1) + ":" + ssmod::ColumnName(b->GetColumn()) +
                     std::to_string(b->GetRow() + 1));
    return SS_OK;
}

void DumpWriter::Write(DWorkbook& workbook, long activeSheet, std::ofstream& out) {
    char indent[512] = {0};
    workbook.DumpData(out, 0, indent);
    workbook.GetWorksheetList()->DumpData(out, 0, indent);
    ssmod::WorkbookFormulaContext ctx(workbook);
    std::stable_sort(cells_.begin(), cells_.end(), [](const Held& x, const Held& y) {
        long s1, r1, c1, s2, r2, c2;
        ByPlace::Key(*x.cell, s1, r1, c1);
        ByPlace::Key(*y.cell, s2, r2, c2);
        if (s1 != s2) return s1 < s2;
        if (r1 != r2) return r1 < r2;
        return c1 < c2;
    });
    out << "*** Active Sheet ***\n" << (activeSheet >= 0 ? SheetLabel(ctx, activeSheet) : "UNDEFINED") << "\n\n";
    out << "*** Cells ***\n";
    ssmod::FormulaRenderer renderer(&ctx);
    for (Held& h : cells_) {
        DCell& c = *h.cell;
        DCoord* at = c.GetCellLocation();
        out << SheetLabel(ctx, at->GetSheet()) << "!" << ssmod::ColumnName(at->GetColumn()) << at->GetRow() + 1 << " "
            << CellKindName(c) << " ";
        if (c.GetType() == 4) {
            auto& f = static_cast<DFormulaCell&>(c);
            ssmod::FormulaPosition pos;
            pos.sheet = at->GetSheet();
            pos.row = at->GetRow();
            pos.column = at->GetColumn();
            std::string text;
            if (renderer.Render(*f.GetFormula(), pos, text) == 0) out << "=" << text;
            else out << "INVALID";
            out << " -> " << CellValueText(c);
        } else if (c.GetType() == 1) {
            std::string v = CellValueText(c);
            out << '"';
            for (char ch : v) {
                if (ch == '"' || ch == '\\') out << '\\';
                if (ch == '\n') out << "\\n";
                else out << ch;
            }
            out << '"';
            if (h.runs > 0) out << " (" << h.runs << " runs)";
        } else {
            out << CellValueText(c);
        }
        out << " | " << StyleText(workbook, c.GetStyle()) << "\n";
    }
    out << "\n*** Lines and merged blocks ***\n";
    for (const std::string& s : lines_) out << s << "\n";
    out.flush();
}

// --- CsvWriter -------------------------------------------------------------------------------

// Cells are kept as text in chunks per sheet; a sheet with more than 4095 chunks of text
// (about 4 GiB) is refused.
long CsvWriter::Cell(DCell& cell, const DFormatRunList*) {
    constexpr size_t kChunk = 1u << 20;
    DCoord* at = cell.GetCellLocation();
    long s = at->GetSheet();
    if (s < 0 || at->GetRow() < 0 || at->GetColumn() < 0) return SS_OK;
    if (static_cast<size_t>(s) >= sheets_.size()) sheets_.resize(static_cast<size_t>(s) + 1);
    Sheet& sheet = sheets_[static_cast<size_t>(s)];
    text_.clear();
    AppendCellValueText(cell, text_);
    if (at->GetColumn() > 0xFFFF || text_.size() > 0xFFFFFFFFu) return SSR_VALUE_OUT_OF_RANGE_ERR;
    const bool longText = text_.size() >= 0xFFFF;
    const size_t need = text_.size() + (longText ? 4 : 0);
    if (sheet.chunks.empty() || sheet.chunks.back().size() + need > kChunk) {
        if (sheet.chunks.size() >= 4095) return SSR_VALUE_OUT_OF_RANGE_ERR;
        sheet.chunks.emplace_back();
        sheet.chunks.back().reserve(need > kChunk ? need : kChunk);
    }
    std::string& chunk = sheet.chunks.back();
    Entry e{static_cast<uint32_t>(at->GetRow()), static_cast<uint16_t>(at->GetColumn()),
            static_cast<uint16_t>(longText ? 0xFFFF : text_.size()),
            static_cast<uint32_t>((sheet.chunks.size() - 1) << 20 | chunk.size())};
    if (longText) {
        uint32_t n = static_cast<uint32_t>(text_.size());
        chunk.append(reinterpret_cast<const char*>(&n), 4);
    }
    chunk += text_;
    if (!sheet.entries.empty()) {
        const Entry& last = sheet.entries.back();
        if (e.row < last.row || (e.row == last.row && e.col <= last.col)) sheet.sorted = false;
    }
    sheet.entries.push_back(e);
    return SS_OK;
}

// Most cells come in order, some (formula cells) after the rest: the ordered run at the front
// is kept, the rest sorted and merged in, equal places keeping their arrival order.
void CsvWriter::Sort(Sheet& sheet) {
    if (sheet.sorted) return;
    auto less = [](const Entry& a, const Entry& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; };
    auto& v = sheet.entries;
    auto firstOut = std::is_sorted_until(v.begin(), v.end(), less);
    std::stable_sort(firstOut, v.end(), less);
    std::inplace_merge(v.begin(), firstOut, v.end(), less);
    sheet.sorted = true;
}

std::vector<std::string> CsvWriter::FileNames(DWorkbook& workbook, const std::string& output, bool oneSheet) {
    DWorksheetList* list = workbook.GetWorksheetList();
    long n = list->GetNumOfWorksheets();
    if (oneSheet || n <= 1) return {output};
    std::string stem = output, ext;
    size_t dot = output.rfind('.');
    size_t slash = output.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        stem = output.substr(0, dot);
        ext = output.substr(dot);
    }
    std::vector<std::string> names;
    for (long i = 0; i < n; ++i) {
        std::string sheet = ssmod::DStringToUtf8(*list->GetWorksheet(i)->GetName());
        names.push_back(stem + "-" + std::to_string(i + 1) + "-" + SafeFilePart(sheet) + ext);
    }
    return names;
}

namespace {

// One field, quoted when it holds a comma, a quote or a line break (RFC 4180).
void Field(std::string& out, std::string_view s) {
    if (s.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(s.data(), s.size());
        return;
    }
    out.push_back('"');
    for (char c : s) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

}  // namespace

void CsvWriter::Write(DWorkbook& workbook, long sheet, std::ofstream& out) {
    DWorksheetList* list = workbook.GetWorksheetList();
    const long n = list->GetNumOfWorksheets();
    if (static_cast<long>(sheets_.size()) < n) sheets_.resize(static_cast<size_t>(n));
    // Rows of each sheet on the output: its own rows, or, flattened, after the sheets before it
    // and their separator rows.
    std::vector<long> offset(static_cast<size_t>(n > 0 ? n : 1), 0);
    long width = 0;
    long height = 0;
    for (long i = 0; i < n; ++i) {
        DWorksheet* ws = list->GetWorksheet(i);
        if (i > 0) offset[static_cast<size_t>(i)] = offset[static_cast<size_t>(i - 1)] +
                                                    list->GetWorksheet(i - 1)->GetMaxRow() +
                                                    DWorkbook::NUM_ROWS_SHEET_SEPERATOR;
        if (sheet == -1 || sheet == i) {
            width = std::max(width, ws->GetMaxCol());
            height = (sheet == -1 ? offset[static_cast<size_t>(i)] : 0) + ws->GetMaxRow();
        }
    }
    std::string buf;
    buf.reserve(1 << 16);
    auto drain = [&]() {
        out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
        buf.clear();
    };
    long row = 0;     // the output row being written
    long fields = 0;  // fields started on that row
    auto newline = [&]() {
        if (fields < width) buf.append(static_cast<size_t>(width - fields - (fields == 0 ? 1 : 0)), ',');
        buf += "\r\n";
        ++row;
        fields = 0;
        if (buf.size() > (1 << 16)) drain();
    };
    for (long s = 0; s < n; ++s) {
        if (sheet != -1 && s != sheet) continue;
        Sheet& sh = sheets_[static_cast<size_t>(s)];
        Sort(sh);
        const long base = sheet == -1 ? offset[static_cast<size_t>(s)] : 0;
        for (const Entry& e : sh.entries) {
            long r = base + static_cast<long>(e.row);
            long c = static_cast<long>(e.col);
            if (r < row || (r == row && c < fields)) continue;  // a second cell at a place written
            while (row < r) newline();
            // Empty fields up to this one, and this one, each after a comma but the first.
            buf.append(static_cast<size_t>(c - fields + 1 - (fields == 0 ? 1 : 0)), ',');
            const std::string& chunk = sh.chunks[e.where >> 20];
            size_t at = e.where & 0xFFFFF;
            size_t length = e.length;
            if (length == 0xFFFF) {
                uint32_t n = 0;
                std::memcpy(&n, chunk.data() + at, 4);
                at += 4;
                length = n;
            }
            Field(buf, std::string_view(chunk).substr(at, length));
            fields = c + 1;
        }
    }
    while (row < height) newline();
    drain();
}

}  // namespace ssconv
