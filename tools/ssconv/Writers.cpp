// The dump and csv outputs.
#include "Writers.h"

#include "CellText.h"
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

long CsvWriter::Cell(DCell& cell, const DFormatRunList*) {
    DCoord* at = cell.GetCellLocation();
    entries_.push_back(Entry{at->GetSheet(), at->GetRow(), at->GetColumn(), CellValueText(cell)});
    sorted_ = false;
    return SS_OK;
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

void Field(std::ofstream& out, const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) {
        out << s;
        return;
    }
    out << '"';
    for (char c : s) {
        if (c == '"') out << '"';
        out << c;
    }
    out << '"';
}

}  // namespace

void CsvWriter::Write(DWorkbook& workbook, long sheet, std::ofstream& out) {
    if (!sorted_) {
        std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            if (a.sheet != b.sheet) return a.sheet < b.sheet;
            if (a.row != b.row) return a.row < b.row;
            return a.col < b.col;
        });
        sorted_ = true;
    }
    DWorksheetList* list = workbook.GetWorksheetList();
    const long n = list->GetNumOfWorksheets();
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
    long row = 0;     // the output row being written
    long fields = 0;  // fields started on that row
    auto newline = [&]() {
        for (; fields < width; ++fields) {
            if (fields > 0) out << ',';
        }
        out << "\r\n";
        ++row;
        fields = 0;
    };
    for (const Entry& e : entries_) {
        if (sheet != -1 && e.sheet != sheet) continue;
        if (e.sheet < 0 || e.sheet >= n) continue;
        long r = (sheet == -1 ? offset[static_cast<size_t>(e.sheet)] : 0) + e.row;
        if (r < row || (r == row && e.col < fields)) continue;  // a second cell at a place written
        while (row < r) newline();
        for (; fields < e.col; ++fields) {
            if (fields > 0) out << ',';
        }
        if (fields > 0) out << ',';
        Field(out, e.text);
        fields = e.col + 1;
    }
    while (row < height) newline();
}

}  // namespace ssconv
