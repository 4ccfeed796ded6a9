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
#include "format/DStyle.h"
#include "format/DStyleMgr.h"
#include "foundation/DString.h"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace ssconv {

// --- OutputFile ----------------------------------------------------------------------------

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string SpoolName(const std::string& folder, long n) {
    return folder + "/.ssconv-" + std::to_string(static_cast<long>(getpid())) + "-" + std::to_string(n) + ".tmp";
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
    static long made = 0;
    if (path_ != "-") temp_ = SpoolName(FolderOf(path_), 1000000 + made++);
}

OutputFile::~OutputFile() {
    if (open_ && !committed_) {
        out_.close();
        if (!temp_.empty()) std::remove(temp_.c_str());
    }
}

bool OutputFile::Open(std::string& why) {
    if (path_ == "-") {
        // Standard output, appended to as the shell opened it.
        out_.open("/dev/stdout", std::ios::binary | std::ios::app);
        if (!out_) {
            why = "cannot write to standard output";
            return false;
        }
        open_ = true;
        return true;
    }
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
    if (path_ == "-") {
        committed_ = true;
        return true;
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

// --- csv ---------------------------------------------------------------------------------------

bool CsvEncodingByName(const std::string& name, CsvEncoding& encoding) {
    std::string n;
    for (char c : name) {
        if (c == '-' || c == '_' || c == ' ') continue;
        n.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    }
    static const struct {
        const char* name;
        CsvEncoding encoding;
    } kNames[] = {{"utf8", CsvEncoding::UTF8},          {"utf16", CsvEncoding::UTF16},
                  {"utf16le", CsvEncoding::UTF16},      {"windows1252", CsvEncoding::WINDOWS_1252},
                  {"cp1252", CsvEncoding::WINDOWS_1252}, {"macintosh", CsvEncoding::MACINTOSH},
                  {"macroman", CsvEncoding::MACINTOSH}, {"mac", CsvEncoding::MACINTOSH},
                  {"shiftjis", CsvEncoding::SHIFT_JIS}, {"sjis", CsvEncoding::SHIFT_JIS},
                  {"cp932", CsvEncoding::SHIFT_JIS},    {"windows932", CsvEncoding::SHIFT_JIS},
                  {"cp437", CsvEncoding::CP437},        {"ibm437", CsvEncoding::CP437},
                  {"cp850", CsvEncoding::CP850},        {"ibm850", CsvEncoding::CP850}};
    for (const auto& k : kNames) {
        if (n == k.name) {
            encoding = k.encoding;
            return true;
        }
    }
    return false;
}

std::string FitFileName(const std::string& folder, const std::string& stem, const std::string& ext) {
    long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0) limit = 255;
    const size_t max = static_cast<size_t>(limit);
    if (stem.size() + ext.size() <= max) return stem + ext;
    // FNV-1a of the whole name tells apart names that agree up to the cut.
    uint32_t h = 2166136261u;
    for (unsigned char c : stem + ext) h = (h ^ c) * 16777619u;
    char tag[16];
    std::snprintf(tag, sizeof tag, "~%08x", static_cast<unsigned>(h));
    size_t keep = max > ext.size() + 9 ? max - ext.size() - 9 : 0;
    // Cut at the start of a UTF-8 character.
    while (keep > 0 && (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80) --keep;
    return stem.substr(0, keep) + tag + ext;
}

std::vector<std::string> CsvWriter::FileNames(DWorkbook& workbook, const std::string& output, bool oneSheet) {
    DWorksheetList* list = workbook.GetWorksheetList();
    long n = list->GetNumOfWorksheets();
    if (oneSheet || n <= 1) return {output};
    std::string folder = FolderOf(output);
    size_t slash = output.rfind('/');
    std::string base = slash == std::string::npos ? output : output.substr(slash + 1);
    std::string prefix = slash == std::string::npos ? std::string() : output.substr(0, slash + 1);
    std::string stem = base, ext;
    size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        stem = base.substr(0, dot);
        ext = base.substr(dot);
    }
    std::vector<std::string> names;
    for (long i = 0; i < n; ++i) {
        std::string sheet = ssmod::DStringToUtf8(*list->GetWorksheet(i)->GetName());
        names.push_back(prefix + FitFileName(folder, stem + "-" + std::to_string(i + 1) + "-" + SafeFilePart(sheet), ext));
    }
    return names;
}

// One output file's spool: rows written in order so far, and the cells that came late.
struct CsvWriter::Part {
    std::string spool;
    std::ofstream out;
    bool created = false;
    std::string buf;                  // bytes not yet in the spool
    long row = 0;                     // rows ended
    long fields = 0;                  // fields on the row being written
    unsigned long long filled = 0;    // sum over ended rows of their fields (at least 1 each)
    unsigned long long bytes = 0;     // bytes in the spool and its buffer
    long width = 0;                   // the greatest column + 1 seen
    struct Late {
        uint32_t row, col;
        size_t at, length;
        long style;    // a number whose style was not known yet: its style ID, else -2
        double value;  // and its value
    };
    std::vector<Late> late;
    std::string lateText;
};

namespace {

constexpr size_t kDrain = 1 << 16;

bool Drain(std::ofstream& out, std::string& buf) {
    out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
    buf.clear();
    return static_cast<bool>(out);
}

// One field, quoted when it holds the delimiter, a quote or a line break (RFC 4180).
void Field(std::string& out, std::string_view s, char delimiter) {
    bool quote = false;
    for (char c : s) {
        if (c == delimiter || c == '"' || c == '\r' || c == '\n') {
            quote = true;
            break;
        }
    }
    if (!quote) {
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

// The rows of a spool this writer wrote: each ends with CRLF outside quotes.
class SpoolRows {
public:
    explicit SpoolRows(const std::string& path) : in_(path, std::ios::binary) {}
    bool Good() const { return static_cast<bool>(in_) || in_.eof(); }
    bool Next(std::string& row) {
        row.clear();
        for (;;) {
            if (pos_ == chunk_.size()) {
                chunk_.resize(kDrain);
                in_.read(&chunk_[0], static_cast<std::streamsize>(chunk_.size()));
                chunk_.resize(static_cast<size_t>(in_.gcount()));
                pos_ = 0;
                if (chunk_.empty()) return !row.empty();
            }
            char c = chunk_[pos_++];
            if (c == '"') quoted_ = !quoted_;
            if (c == '\n' && !quoted_ && !row.empty() && row.back() == '\r') {
                row.pop_back();
                return true;
            }
            row.push_back(c);
        }
    }

private:
    std::ifstream in_;
    std::string chunk_;
    size_t pos_ = 0;
    bool quoted_ = false;
};

// The fields of a row as spans: start and length, split at delimiters outside quotes.
void SplitFields(const std::string& row, char delimiter, std::vector<std::pair<size_t, size_t>>& out) {
    out.clear();
    if (row.empty()) return;
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i < row.size(); ++i) {
        if (row[i] == '"') quoted = !quoted;
        else if (row[i] == delimiter && !quoted) {
            out.emplace_back(start, i - start);
            start = i + 1;
        }
    }
    out.emplace_back(start, row.size() - start);
}

long StringType(CsvEncoding e) {
    switch (e) {
        case CsvEncoding::WINDOWS_1252: return TYPE_WIN_ANSI;
        case CsvEncoding::MACINTOSH: return TYPE_MAC_ANSI;
        case CsvEncoding::SHIFT_JIS: return TYPE_SHIFT_JIS;
        case CsvEncoding::CP437: return TYPE_CP437;
        case CsvEncoding::CP850: return TYPE_CP850;
        default: return TYPE_UNICODE;
    }
}

// Appends UTF-8 text in the character set, through the library's string conversion; counts
// the characters the set lacks (its substitution character '?' beyond those of the text).
void Encode(const std::string& text, CsvEncoding e, std::string& out, long& replaced) {
    if (e == CsvEncoding::UTF8) {
        out += text;
        return;
    }
    DString s = ssmod::Utf8ToDString(text);
    if (e == CsvEncoding::UTF16) {
        const unsigned short* w = s.GetWideString(TYPE_UNICODE);
        long n = s.GetNumberOfChars();
        for (long i = 0; i < n; ++i) {
            out.push_back(static_cast<char>(w[i] & 0xFF));
            out.push_back(static_cast<char>(w[i] >> 8));
        }
        return;
    }
    const char* b = s.GetString(StringType(e));
    long n = s.GetNumberOfBytes();
    long before = static_cast<long>(std::count(text.begin(), text.end(), '?'));
    long after = static_cast<long>(std::count(b, b + n, '?'));
    out.append(b, static_cast<size_t>(n));
    if (after > before) replaced += after - before;
}

}  // namespace

CsvWriter::CsvWriter(DWorkbook& workbook, const ssmod::WriteOptions& options) : workbook_(workbook), options_(options) {}

CsvWriter::~CsvWriter() {
    for (auto& p : parts_) {
        if (!p) continue;
        if (p->out.is_open()) p->out.close();
        if (p->created) std::remove(p->spool.c_str());
    }
    for (const std::string& r : readies_) std::remove(r.c_str());
}

bool CsvWriter::Open(const std::string& output, std::string& why) {
    output_ = output;
    if (!CsvEncodingByName(options_.encoding, encoding_)) {
        why = "unknown character set '" + options_.encoding + "'";
        return false;
    }
    char d = options_.delimiter;
    if (d == '"' || d == '\r' || d == '\n' || d == '\0' || static_cast<unsigned char>(d) >= 0x80) {
        why = "the delimiter must be one ASCII character other than a quote or a line break";
        return false;
    }
    if (output == "-") {
        const char* tmp = std::getenv("TMPDIR");
        folder_ = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    } else {
        folder_ = FolderOf(output);
    }
    struct stat st;
    if (stat(folder_.c_str(), &st) != 0) {
        why = "cannot create '" + output + "': " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        why = "cannot create '" + output + "': " + folder_ + " is not a folder";
        return false;
    }
    if (access(folder_.c_str(), W_OK) != 0) {
        why = "cannot create '" + output + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

bool CsvWriter::Selected(long sheet) {
    if (options_.sheet.empty()) return true;
    if (static_cast<size_t>(sheet) >= selected_.size()) selected_.resize(static_cast<size_t>(sheet) + 1, -1);
    signed char& known = selected_[static_cast<size_t>(sheet)];
    if (known < 0) {
        const std::string& want = options_.sheet;
        bool number = want.find_first_not_of("0123456789") == std::string::npos && want.size() < 10;
        bool yes = false;
        if (chosen_ < 0 || chosen_ == sheet) {
            if (number) {
                yes = std::stol(want) == sheet + 1;
            } else if (DWorksheet* ws = workbook_.GetWorksheetList()->GetWorksheet(sheet)) {
                std::string name = ssmod::DStringToUtf8(*ws->GetName());
                // A sheet not named yet keeps its cells until the commit tells.
                if (name.empty()) return true;
                yes = name == want;
            }
        }
        known = yes ? 1 : 0;
        if (yes) chosen_ = sheet;
    }
    return known == 1;
}

CsvWriter::Part* CsvWriter::PartOf(long sheet) {
    size_t at = static_cast<size_t>(sheet);
    if (parts_.size() <= at) parts_.resize(at + 1);
    if (!parts_[at]) {
        parts_[at] = std::make_unique<Part>();
        parts_[at]->spool = SpoolName(folder_, spools_++);
    }
    return parts_[at].get();
}

bool CsvWriter::Shape(long style, NumberShape& shape) {
    if (style == lastStyle_) {
        shape = lastShape_;
        return true;
    }
    auto it = shapes_.find(style);
    if (it == shapes_.end()) {
        // A style the reader has not handed to the style manager yet is asked again later.
        DStyleMgr* mgr = workbook_.GetStyleMgr();
        if (style >= 0 && mgr->GetStyleByIndex(mgr->GetStyleIndexByID(style)) == nullptr) return false;
        it = shapes_.emplace(style, ShapeOfStyle(workbook_, style)).first;
    }
    lastStyle_ = style;
    lastShape_ = shape = it->second;
    return true;
}

bool CsvWriter::FieldText(DCell& cell, std::string& out, double& number) {
    double value;
    if (!options_.raw && CellNumber(cell, value)) {
        NumberShape shape;
        if (!Shape(cell.GetStyle(), shape)) {
            number = value;
            AppendCellValueText(cell, out);
            return false;
        }
        if (shape.kind != NumberShape::NUMBER && AppendIsoDateTime(value, shape, out)) return true;
    }
    value_.clear();
    AppendCellValueText(cell, value_);
    if (options_.safeText && !value_.empty()) {
        bool text = cell.GetType() == 1 || (cell.GetType() == 4 && static_cast<DFormulaCell&>(cell).IsValueSTR());
        char c = value_[0];
        if (text && (c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r')) value_.insert(0, 1, '\'');
    }
    Field(out, value_, options_.delimiter);
    return true;
}

long CsvWriter::Cell(DCell& cell, const DFormatRunList*) {
    DCoord* at = cell.GetCellLocation();
    const long s = at->GetSheet(), r = at->GetRow(), c = at->GetColumn();
    if (s < 0 || r < 0 || c < 0) return SS_OK;
    if (c > 0xFFFF || r > 0x7FFFFFFF) return SSR_VALUE_OUT_OF_RANGE_ERR;
    if (!Selected(s)) return SS_OK;
    Part* p = PartOf(s);
    const long row = r;
    text_.clear();
    double number = 0;
    const bool known = FieldText(cell, text_, number);
    if (c + 1 > p->width) p->width = c + 1;
    if (!known || row < p->row || (row == p->row && c < p->fields)) {
        // Out of order, or a number whose style is not known yet: kept, and merged in when
        // the output is committed.
        if (p->lateText.size() + text_.size() > (size_t(4) << 30)) {
            failure_ = "the cells that came out of order exceed 4 GiB";
            return SSR_VALUE_OUT_OF_RANGE_ERR;
        }
        p->late.push_back(Part::Late{static_cast<uint32_t>(row), static_cast<uint32_t>(c), p->lateText.size(),
                                     text_.size(), known ? -2 : cell.GetStyle(), number});
        p->lateText += text_;
        return SS_OK;
    }
    if (open_ != p) {
        if (open_ != nullptr) {
            if (!Drain(open_->out, open_->buf)) {
                failure_ = "cannot write '" + open_->spool + "'";
                return SSR_VALUE_OUT_OF_RANGE_ERR;
            }
            open_->out.close();
        }
        p->out.open(p->spool, std::ios::binary | (p->created ? std::ios::app : std::ios::trunc));
        if (!p->out) {
            failure_ = "cannot create '" + p->spool + "': " + std::strerror(errno);
            return SSR_VALUE_OUT_OF_RANGE_ERR;
        }
        p->created = true;
        open_ = p;
    }
    std::string& buf = p->buf;
    while (p->row < row) {
        buf += "\r\n";
        p->bytes += 2;
        p->filled += static_cast<unsigned long long>(p->fields > 0 ? p->fields : 1);
        p->fields = 0;
        ++p->row;
        if (buf.size() > kDrain && !Drain(p->out, buf)) {
            failure_ = "cannot write '" + p->spool + "'";
            return SSR_VALUE_OUT_OF_RANGE_ERR;
        }
    }
    // Empty fields up to this one, and this one, each after a delimiter but the first.
    size_t delimiters = static_cast<size_t>(c - p->fields + 1 - (p->fields == 0 ? 1 : 0));
    buf.append(delimiters, options_.delimiter);
    buf += text_;
    p->bytes += delimiters + text_.size();
    p->fields = c + 1;
    if (buf.size() > kDrain && !Drain(p->out, buf)) {
        failure_ = "cannot write '" + p->spool + "'";
        return SSR_VALUE_OUT_OF_RANGE_ERR;
    }
    return SS_OK;
}

bool CsvWriter::Close(Part& p, long height, std::string& why) {
    // The rest of the spool: the open row and the empty rows to the sheet's height.
    if (open_ == &p) open_ = nullptr;
    if (!p.out.is_open()) {
        p.out.open(p.spool, std::ios::binary | (p.created ? std::ios::app : std::ios::trunc));
        p.created = true;
    }
    if (!p.out) {
        why = "cannot create '" + p.spool + "': " + std::strerror(errno);
        return false;
    }
    if (p.fields > 0 || p.row < height) {
        do {
            p.buf += "\r\n";
            p.bytes += 2;
            p.filled += static_cast<unsigned long long>(p.fields > 0 ? p.fields : 1);
            p.fields = 0;
            ++p.row;
            if (p.buf.size() > kDrain && !Drain(p.out, p.buf)) break;
        } while (p.row < height);
    }
    bool good = Drain(p.out, p.buf);
    p.out.close();
    if (!good || p.out.fail()) {
        why = "cannot write '" + p.spool + "'";
        return false;
    }
    std::stable_sort(p.late.begin(), p.late.end(), [](const Part::Late& a, const Part::Late& b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    return true;
}

bool CsvWriter::Assemble(const std::vector<Part*>& parts, long width, std::string& ready, std::string& why) {
    const long separator = parts.size() > 1 ? DWorkbook::NUM_ROWS_SHEET_SEPERATOR : 0;
    unsigned long long rowsAll = 0, filled = 0, bytes = 0;
    bool late = false;
    for (Part* p : parts) {
        if (p->width > width) width = p->width;
        long rows = p->row;
        if (!p->late.empty() && static_cast<long>(p->late.back().row) + 1 > rows) rows = static_cast<long>(p->late.back().row) + 1;
        rowsAll += static_cast<unsigned long long>(rows);
        filled += p->filled;
        bytes += p->bytes + p->lateText.size();
        late = late || !p->late.empty();
    }
    rowsAll += static_cast<unsigned long long>(separator) * (parts.size() - 1);
    filled += static_cast<unsigned long long>(separator) * (parts.size() - 1);
    unsigned long long padding = width > 0 && rowsAll * static_cast<unsigned long long>(width) > filled
                                     ? rowsAll * static_cast<unsigned long long>(width) - filled
                                     : 0;
    const bool pad = padding <= 4 * bytes + (1u << 20);
    const bool bom = encoding_ == CsvEncoding::UTF16 || (options_.bom && encoding_ == CsvEncoding::UTF8);
    if (parts.size() == 1 && !late && (!pad || padding == 0) && encoding_ == CsvEncoding::UTF8 && !bom) {
        ready = parts[0]->spool;
        parts[0]->created = false;
        readies_.push_back(ready);
        return true;
    }
    // Rewritten: sheets one after another, late cells merged in, rows padded, text converted.
    ready = SpoolName(folder_, spools_++);
    readies_.push_back(ready);
    std::ofstream out(ready, std::ios::binary | std::ios::trunc);
    if (!out) {
        why = "cannot create '" + ready + "': " + std::strerror(errno);
        return false;
    }
    std::string buf, row;
    if (bom) buf += encoding_ == CsvEncoding::UTF16 ? "\xFF\xFE" : "\xEF\xBB\xBF";
    std::vector<std::pair<size_t, size_t>> spans;
    std::vector<std::string> cells;
    const char d = options_.delimiter;
    auto emit = [&](std::string& text) {
        if (pad && width > 0) {
            long fields = 0;
            if (!text.empty()) {
                bool quoted = false;
                fields = 1;
                for (char c : text) {
                    if (c == '"') quoted = !quoted;
                    else if (c == d && !quoted) ++fields;
                }
            }
            if (fields < width) text.append(static_cast<size_t>(width - fields - (fields == 0 ? 1 : 0)), d);
        }
        text += "\r\n";
        Encode(text, encoding_, buf, replaced_);
        return buf.size() <= kDrain || Drain(out, buf);
    };
    bool good = true;
    for (size_t k = 0; k < parts.size() && good; ++k) {
        Part& p = *parts[k];
        for (long r = 0; k > 0 && r < separator && good; ++r) {
            row.clear();
            good = emit(row);
        }
        SpoolRows in(p.spool);
        size_t next = 0;
        long rows = p.row;
        if (!p.late.empty() && static_cast<long>(p.late.back().row) + 1 > rows) rows = static_cast<long>(p.late.back().row) + 1;
        for (long r = 0; r < rows && good; ++r) {
            if (!in.Next(row)) row.clear();
            if (next < p.late.size() && p.late[next].row == static_cast<uint32_t>(r)) {
                SplitFields(row, d, spans);
                cells.clear();
                for (auto& sp : spans) cells.push_back(row.substr(sp.first, sp.second));
                for (; next < p.late.size() && p.late[next].row == static_cast<uint32_t>(r); ++next) {
                    const Part::Late& l = p.late[next];
                    if (cells.size() <= l.col) cells.resize(l.col + 1);
                    // A place written already keeps the cell that came first.
                    if (!cells[l.col].empty()) continue;
                    cells[l.col] = p.lateText.substr(l.at, l.length);
                    NumberShape shape;
                    if (l.style != -2 && Shape(l.style, shape) && shape.kind != NumberShape::NUMBER) {
                        std::string iso;
                        if (AppendIsoDateTime(l.value, shape, iso)) cells[l.col] = iso;
                    }
                }
                row.clear();
                for (size_t i = 0; i < cells.size(); ++i) {
                    if (i > 0) row.push_back(d);
                    row += cells[i];
                }
            }
            good = emit(row);
        }
        good = good && in.Good();
        std::remove(p.spool.c_str());
        p.created = false;
    }
    good = Drain(out, buf) && good;
    out.close();
    if (!good || out.fail()) {
        why = "cannot write '" + ready + "'";
        return false;
    }
    return true;
}

bool CsvWriter::Commit(std::string& why, bool& refused) {
    refused = false;
    DWorksheetList* list = workbook_.GetWorksheetList();
    const long n = list->GetNumOfWorksheets();
    auto maxRow = [&](long i) { DWorksheet* ws = list->GetWorksheet(i); return ws ? ws->GetMaxRow() : 0; };
    auto maxCol = [&](long i) { DWorksheet* ws = list->GetWorksheet(i); return ws ? ws->GetMaxCol() : 0; };
    if (!failure_.empty()) {
        why = failure_;
        return false;
    }
    // Which sheets go into which file.
    std::vector<std::pair<std::vector<long>, std::string>> files;
    if (!options_.sheet.empty()) {
        selected_.assign(selected_.size(), -1);
        for (long i = 0; i < n && chosen_ < 0; ++i) Selected(i);
        if (chosen_ < 0) {
            refused = true;
            why = "the workbook has no sheet '" + options_.sheet + "'";
            return false;
        }
        files.push_back({{chosen_}, output_});
    } else if (options_.oneSheet || n <= 1) {
        std::vector<long> all;
        for (long i = 0; i < std::max(n, 1L); ++i) all.push_back(i);
        files.push_back({all, output_});
    } else if (output_ == "-") {
        refused = true;
        why = "the workbook has " + std::to_string(n) + " sheets: choose one with --sheet or all with --one-sheet";
        return false;
    } else {
        std::vector<std::string> names = FileNames(workbook_, output_, false);
        for (long i = 0; i < n; ++i) files.push_back({{i}, names[static_cast<size_t>(i)]});
    }
    std::vector<std::pair<std::string, std::string>> outputs;  // ready file, final name
    for (auto& [sheets, name] : files) {
        std::vector<Part*> parts;
        long width = 0;
        for (long i : sheets) {
            Part* p = PartOf(i);
            if (!Close(*p, maxRow(i), why)) return false;
            parts.push_back(p);
            width = std::max(width, maxCol(i));
        }
        std::string ready;
        if (!Assemble(parts, width, ready, why)) return false;
        outputs.emplace_back(ready, name);
    }
    for (auto& [ready, name] : outputs) {
        if (name == "-") {
            std::ifstream in(ready, std::ios::binary);
            char chunk[1 << 16];
            while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
                if (std::fwrite(chunk, 1, static_cast<size_t>(in.gcount()), stdout) != static_cast<size_t>(in.gcount())) {
                    why = "cannot write to standard output";
                    return false;
                }
            }
            if (std::fflush(stdout) != 0) {
                why = "cannot write to standard output";
                return false;
            }
            std::remove(ready.c_str());
        } else if (std::rename(ready.c_str(), name.c_str()) != 0) {
            why = "cannot create '" + name + "': " + std::strerror(errno);
            return false;
        }
    }
    readies_.clear();
    return true;
}

}  // namespace ssconv
