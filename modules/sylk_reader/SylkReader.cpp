// Reading SYLK: the records are read once into tables (pictures, fonts, formats, cells, names),
// then the workbook is filled and the cells handed over in row order.
#include "sylk_reader/SylkReader.h"

#include "reader_common/DateSerial.h"
#include "reader_common/SheetDelivery.h"
#include "reader_common/StyleBuilder.h"
#include "sylk_reader/SylkRecords.h"

#include "formula/TextUtf8.h"
#include "foundation/DString.h"
#include "numfmt/DNumFmt.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace ssmod {
namespace {

// A font of a P;F or P;E record.
struct SylkFont {
    std::string name;
    double points = -1;
    bool bold = false, italic = false, underline = false, strike = false;
};

// What an F record gives a cell: picture, font, style letters and alignment. Equal formats
// share one style.
struct SylkFormat {
    long picture = -1;
    long font = -1;
    std::string letters;  // of D (bold), I (italic), S (shaded), T L B R (borders)
    char align = 0;       // L, C, R, G, X (fill), or 0 when not given
    bool operator<(const SylkFormat& o) const {
        if (picture != o.picture) return picture < o.picture;
        if (font != o.font) return font < o.font;
        if (letters != o.letters) return letters < o.letters;
        return align < o.align;
    }
};

// One C record. Its texts lie in the reader's arena; `shared` cells take the formula of the
// cell at (sharedRow, sharedCol).
struct SylkCell {
    long row = 0, col = 0;
    size_t value = 0, valueLength = 0;
    size_t expr = 0, exprLength = 0;
    long sharedRow = -1, sharedCol = -1;
    bool hasValue = false, hasExpr = false;
};

class SylkBook {
public:
    SylkBook(std::string_view data, const ReadOptions& options) : data_(data), options_(options) {}

    // Reads every record into the tables; false with why() on damage.
    bool Parse();
    // Fills the workbook and hands the cells to the sink.
    ReadResult Deliver(DWorkbook& workbook, CellSink& sink);
    const std::string& Why() const { return why_; }

private:
    bool Fail(const SylkRecords& r, const std::string& what);
    bool Position(const SylkRecords& r);
    bool Font(const SylkRecords& r);
    bool Format(const SylkRecords& r);
    bool Cell(const SylkRecords& r);
    std::string_view Text(size_t at, size_t length) const { return std::string_view(arena_).substr(at, length); }
    size_t Keep(std::string_view s, size_t& length) {
        size_t at = arena_.size();
        arena_.append(s.data(), s.size());
        length = s.size();
        return at;
    }
    long StyleOf(long row, long col) const;
    std::string Utf8(std::string_view bytes) const;

    std::string_view data_;
    const ReadOptions& options_;
    std::string why_;
    long row_ = 0, col_ = 0;  // the current cell, 0-based
    bool utf8_ = true;        // the text is UTF-8 (else Windows ANSI)
    bool date1904_ = false;
    std::vector<std::string> pictures_;
    std::vector<SylkFont> fonts_;     // P;F and P;E fonts in file order
    long builtinFonts_ = 0;           // how many of them are P;F fonts
    std::map<SylkFormat, long> formatIDs_;  // style ID (1-based) of each distinct format
    std::unordered_map<long long, long> cellStyles_;
    std::vector<std::pair<long, long>> widths_;   // column, width in characters
    std::vector<std::pair<long, long>> heights_;  // row, height in twips
    std::vector<std::pair<std::string, std::string>> names_;
    std::vector<SylkCell> cells_;
    std::string arena_;
};

// Whether `s` is well-formed UTF-8 (SYLK text of older programs is in the Windows ANSI set).
bool ValidUtf8Text(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = p[i];
        size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 && c >= 0xC2 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 && c <= 0xF4 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
        }
        i += n;
    }
    return true;
}

constexpr long long Key(long row, long col) { return static_cast<long long>(row) * kSheetColumns + col; }

bool SylkBook::Fail(const SylkRecords& r, const std::string& what) {
    why_ = what + " (line " + std::to_string(r.Line()) + ")";
    return false;
}

// X and Y move the current cell; a place outside the sheet is damage, not something to clip.
bool SylkBook::Position(const SylkRecords& r) {
    long v = 0;
    if (const SylkField* y = r.Find('Y')) {
        if (!SylkNumber(y->text, 1, kSheetRows, v)) return Fail(r, "row Y" + std::string(y->text) + " is outside the sheet");
        row_ = v - 1;
    }
    if (const SylkField* x = r.Find('X')) {
        if (!SylkNumber(x->text, 1, kSheetColumns, v))
            return Fail(r, "column X" + std::string(x->text) + " is outside the sheet");
        col_ = v - 1;
    }
    return true;
}

// P;F name;M height;S style (and P;E, the same for further fonts): height in twips, style
// letters B I U S.
bool SylkBook::Font(const SylkRecords& r) {
    SylkFont font;
    bool builtin = false;
    for (const SylkField& f : r.Fields()) {
        long v = 0;
        switch (f.letter) {
            case 'F': font.name = Utf8(f.text); builtin = true; break;
            case 'E': font.name = Utf8(f.text); break;
            case 'M': if (SylkNumber(f.text, 1, 32767, v)) font.points = v / 20.0; break;
            case 'S':
                for (char c : f.text) {
                    font.bold |= c == 'B';
                    font.italic |= c == 'I';
                    font.underline |= c == 'U';
                    font.strike |= c == 'S';
                }
                break;
            default: break;
        }
    }
    if (fonts_.size() >= 100000) return Fail(r, "too many fonts");
    if (builtin) ++builtinFonts_;
    fonts_.push_back(std::move(font));
    return true;
}

// F records: a cell's format (at X/Y), or column widths (W first last width) and row heights
// (M twips with R row); whole-row and whole-column formats (R, C without a cell) are not kept.
bool SylkBook::Format(const SylkRecords& r) {
    SylkFormat format;
    bool forCell = false, forLine = false;
    long height = -1;
    for (const SylkField& f : r.Fields()) {
        long v = 0;
        switch (f.letter) {
            case 'P':
                if (!SylkNumber(f.text, 0, 1 << 20, v)) return Fail(r, "bad picture number P" + std::string(f.text));
                format.picture = v;
                forCell = true;
                break;
            case 'F':
                if (f.text.size() >= 3) format.align = f.text[2];
                forCell = true;
                break;
            case 'S':
                for (size_t i = 0; i < f.text.size(); ++i) {
                    char c = f.text[i];
                    if (c == 'M') {
                        long n = 0;
                        size_t j = i + 1;
                        while (j < f.text.size() && f.text[j] >= '0' && f.text[j] <= '9') ++j;
                        if (SylkNumber(f.text.substr(i + 1, j - i - 1), 0, 1 << 20, n)) format.font = n;
                        i = j - 1;
                    } else if (std::string_view("DISTLBR").find(c) != std::string_view::npos &&
                               format.letters.find(c) == std::string::npos) {
                        format.letters.push_back(c);
                    }
                }
                std::sort(format.letters.begin(), format.letters.end());
                forCell = true;
                break;
            case 'W': {
                long first = 0, last = 0, width = 0;
                std::string text(f.text);
                size_t a = text.find(' '), b = a == std::string::npos ? a : text.find(' ', a + 1);
                if (b == std::string::npos || !SylkNumber(std::string_view(text).substr(0, a), 1, kSheetColumns, first) ||
                    !SylkNumber(std::string_view(text).substr(a + 1, b - a - 1), first, kSheetColumns, last) ||
                    !SylkNumber(std::string_view(text).substr(b + 1), 0, 255, width))
                    return Fail(r, "bad column widths W" + text);
                if (widths_.size() + static_cast<size_t>(last - first + 1) > static_cast<size_t>(kSheetColumns) * 4)
                    return Fail(r, "too many column widths");
                for (long c = first; c <= last; ++c) widths_.emplace_back(c - 1, width);
                forLine = true;
                break;
            }
            case 'M':
                if (SylkNumber(f.text, 0, 8191, v)) height = v;
                break;
            case 'R':
                if (!SylkNumber(f.text, 1, kSheetRows, v)) return Fail(r, "row R" + std::string(f.text) + " is outside the sheet");
                if (height >= 0 || r.Find('M') != nullptr) {
                    const SylkField* m = r.Find('M');
                    long h = 0;
                    if (m != nullptr && SylkNumber(m->text, 0, 8191, h)) heights_.emplace_back(v - 1, h);
                }
                forLine = true;
                break;
            case 'C':
                if (!SylkNumber(f.text, 1, kSheetColumns, v))
                    return Fail(r, "column C" + std::string(f.text) + " is outside the sheet");
                forLine = true;
                break;
            default: break;
        }
    }
    if (!Position(r)) return false;
    bool atCell = r.Find('X') != nullptr || r.Find('Y') != nullptr || !forLine;
    if (!forCell || !atCell) return true;
    auto found = formatIDs_.find(format);
    long id;
    if (found == formatIDs_.end()) {
        id = static_cast<long>(formatIDs_.size()) + 1;
        formatIDs_.emplace(format, id);
    } else {
        id = found->second;
    }
    if (cellStyles_.size() >= static_cast<size_t>(1) << 24) return Fail(r, "too many cell formats");
    cellStyles_[Key(row_, col_)] = id;
    return true;
}

// C records: K value, E expression, S (with R and C) the shared formula of another cell.
bool SylkBook::Cell(const SylkRecords& r) {
    if (!Position(r)) return false;
    SylkCell cell;
    cell.row = row_;
    cell.col = col_;
    long v = 0;
    bool shared = false;
    for (const SylkField& f : r.Fields()) {
        switch (f.letter) {
            case 'K':
                if (!f.text.empty() && f.text.front() == '"' && (f.text.size() < 2 || f.text.back() != '"'))
                    return Fail(r, "a string value is cut short");
                cell.value = Keep(f.text, cell.valueLength);
                cell.hasValue = true;
                break;
            case 'E':
                cell.expr = Keep(f.text, cell.exprLength);
                cell.hasExpr = true;
                break;
            case 'S': shared = true; break;
            case 'R':
                if (!SylkNumber(f.text, 1, kSheetRows, v)) return Fail(r, "row R" + std::string(f.text) + " is outside the sheet");
                cell.sharedRow = v - 1;
                break;
            case 'C':
                if (!SylkNumber(f.text, 1, kSheetColumns, v))
                    return Fail(r, "column C" + std::string(f.text) + " is outside the sheet");
                cell.sharedCol = v - 1;
                break;
            default: break;
        }
    }
    if (!shared) cell.sharedRow = cell.sharedCol = -1;
    if (shared && (cell.sharedRow < 0 || cell.sharedCol < 0)) return Fail(r, "a shared formula without its cell");
    if (!cell.hasValue && !cell.hasExpr && !shared) return true;
    if (cells_.size() >= 64u << 20) return Fail(r, "too many cells");
    cells_.push_back(cell);
    return true;
}

bool SylkBook::Parse() {
    SylkRecords r(data_);
    utf8_ = ValidUtf8Text(data_);
    bool first = true, ended = false;
    while (r.Next()) {
        const std::string_view type = r.Type();
        if (first) {
            if (type != "ID") return Fail(r, "the text does not start with an ID record");
            first = false;
            continue;
        }
        if (ended) break;
        bool ok = true;
        if (type == "C") {
            ok = Cell(r);
        } else if (type == "F") {
            ok = Format(r);
        } else if (type == "P") {
            if (const SylkField* p = r.Find('P')) {
                if (pictures_.size() >= 100000) return Fail(r, "too many pictures");
                pictures_.push_back(Utf8(p->text));
            } else {
                ok = Font(r);
            }
        } else if (type == "NN") {
            const SylkField* n = r.Find('N');
            const SylkField* e = r.Find('E');
            if (n != nullptr && e != nullptr && names_.size() < 100000) names_.emplace_back(Utf8(n->text), Utf8(e->text));
        } else if (type == "O") {
            if (const SylkField* v = r.Find('V')) date1904_ = v->text == "4";
        } else if (type == "E") {
            ended = true;
        }
        if (!ok) return false;
    }
    if (first) {
        why_ = "the text does not start with an ID record";
        return false;
    }
    if (!ended) {
        why_ = "the text ends without its closing E record (truncated?)";
        return false;
    }
    return true;
}

long SylkBook::StyleOf(long row, long col) const {
    auto found = cellStyles_.find(Key(row, col));
    return found == cellStyles_.end() ? -1 : found->second;
}

std::string SylkBook::Utf8(std::string_view bytes) const {
    if (utf8_) return std::string(bytes);
    // Text in the Windows ANSI set converts through the library's own character sets.
    return DStringToUtf8(DString(std::string(bytes)));
}

// The cached value of a cell as a formula result: a number, TRUE/FALSE, an error code or text.
FormulaResult ResultOf(std::string_view v, double& number) {
    FormulaResult r;
    if (v.empty()) return r;
    if (v.front() == '"') {
        r.kind = FormulaResult::TEXT;
        r.text = v.substr(1, v.size() >= 2 ? v.size() - 2 : 0);
        return r;
    }
    if (v == "TRUE" || v == "FALSE") {
        r.kind = FormulaResult::LOGICAL;
        r.number = v == "TRUE" ? 1 : 0;
        return r;
    }
    if (v.front() == '#') {
        r.kind = FormulaResult::ERROR;
        r.text = v;
        return r;
    }
    auto parsed = std::from_chars(v.data(), v.data() + v.size(), number);
    if (parsed.ec == std::errc() && parsed.ptr == v.data() + v.size()) {
        r.kind = FormulaResult::NUMBER;
        r.number = number;
        return r;
    }
    r.kind = FormulaResult::TEXT;  // an unquoted word is text
    r.text = v;
    return r;
}

ReadResult SylkBook::Deliver(DWorkbook& workbook, CellSink& sink) {
    SheetDelivery delivery(workbook, sink, options_);
    delivery.AddSheet("Sheet1");

    // Styles, one per distinct format, under the reader IDs the cells carry.
    StyleBuilder styles(workbook);
    std::vector<bool> dateStyle(formatIDs_.size() + 1, false);
    for (const auto& [format, id] : formatIDs_) {
        StyleDesc desc;
        if (format.picture >= 0 && static_cast<size_t>(format.picture) < pictures_.size())
            desc.numFmt = pictures_[static_cast<size_t>(format.picture)];
        // Fonts: with P;F fonts the numbering is that of the binary format (0-3, then 5 on);
        // files with P;E fonts only count them from 1.
        long font = format.font;
        if (builtinFonts_ == 0) font -= 1;
        else if (font > 4) font -= 1;
        if (font >= 0 && static_cast<size_t>(font) < fonts_.size()) {
            const SylkFont& f = fonts_[static_cast<size_t>(font)];
            desc.font.name = f.name;
            desc.font.points = f.points;
            desc.font.bold = f.bold;
            desc.font.italic = f.italic;
            desc.font.strike = f.strike;
            desc.font.underline = f.underline ? 1 : 0;
        }
        for (char c : format.letters) {
            switch (c) {
                case 'D': desc.font.bold = true; break;
                case 'I': desc.font.italic = true; break;
                case 'S': desc.fill = 0xC0C0C0; break;
                case 'T': desc.top.kind = 1; break;
                case 'L': desc.left.kind = 1; break;
                case 'B': desc.bottom.kind = 1; break;
                case 'R': desc.right.kind = 1; break;
                default: break;
            }
        }
        switch (format.align) {
            case 'L': desc.hAlign = 0; break;
            case 'C': desc.hAlign = 1; break;
            case 'R': desc.hAlign = 2; break;
            case 'X': desc.hAlign = 3; break;
            default: break;
        }
        styles.Add(desc, id);
        if (!desc.numFmt.empty()) {
            DNumFmt probe;
            probe.SetNumberFormat(desc.numFmt);
            dateStyle[static_cast<size_t>(id)] = probe.IsDateTimeFormat() || probe.IsDateFormat() || probe.IsTimeFormat();
        }
    }
    // Named ranges before the cells, so that formulas find them.
    for (const auto& [name, expr] : names_) delivery.AddName(name, expr, FormulaGrammar::R1C1);

    for (const auto& [col, width] : widths_) delivery.Line(0, true, col, (width * 7 + 5) * 15, width == 0);
    for (const auto& [row, twips] : heights_) delivery.Line(0, false, row, twips, twips == 0);

    // Formulas that cells share, by their cell.
    std::unordered_map<long long, const SylkCell*> formulas;
    for (const SylkCell& c : cells_) {
        if (c.hasExpr) formulas[Key(c.row, c.col)] = &c;
    }
    std::stable_sort(cells_.begin(), cells_.end(),
                     [](const SylkCell& a, const SylkCell& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    std::string text;
    for (size_t i = 0; i < cells_.size(); ++i) {
        const SylkCell& c = cells_[i];
        if (i + 1 < cells_.size() && cells_[i + 1].row == c.row && cells_[i + 1].col == c.col) continue;  // the later wins
        const long style = StyleOf(c.row, c.col);
        const bool date = style > 0 && dateStyle[static_cast<size_t>(style)];
        double number = 0;
        FormulaResult result = ResultOf(Text(c.value, c.valueLength), number);
        if (result.kind == FormulaResult::NUMBER && date && date1904_) result.number += kDays1904To1900;
        std::string converted;
        if (result.kind == FormulaResult::TEXT && !utf8_) {
            converted = Utf8(result.text);
            result.text = converted;
        }
        std::string_view expr;
        if (c.hasExpr) {
            expr = Text(c.expr, c.exprLength);
        } else if (c.sharedRow >= 0) {
            auto found = formulas.find(Key(c.sharedRow, c.sharedCol));
            if (found != formulas.end()) expr = Text(found->second->expr, found->second->exprLength);
        }
        bool ok = true;
        if (!expr.empty()) {
            std::string formula = utf8_ ? std::string(expr) : Utf8(expr);
            ok = delivery.Formula(0, c.row, c.col, style, formula, FormulaGrammar::R1C1, nullptr, result);
        } else {
            switch (result.kind) {
                case FormulaResult::NUMBER: ok = delivery.Number(0, c.row, c.col, style, result.number); break;
                case FormulaResult::LOGICAL: ok = delivery.Logical(0, c.row, c.col, style, result.number != 0); break;
                case FormulaResult::ERROR: ok = delivery.Error(0, c.row, c.col, style, result.text); break;
                case FormulaResult::TEXT: ok = delivery.Label(0, c.row, c.col, style, result.text, nullptr); break;
                case FormulaResult::NONE: break;
            }
        }
        if (!ok) break;
    }
    ReadResult out;
    if (delivery.Refused() == 0) delivery.Finish();
    if (delivery.Refused() != 0) {
        out.error = ReadError::SINK;
        out.status = delivery.Refused();
        out.message = "the output refused the data of '" + options_.name + "'";
    }
    out.cells = delivery.cells;
    out.invalidFormulas = delivery.invalidFormulas;
    return out;
}

}  // namespace

Recognition RecognizeSylk(std::string_view data) {
    if (data.size() >= 3 && data.compare(0, 3, "\xEF\xBB\xBF") == 0) data.remove_prefix(3);
    return data.size() >= 3 && data.compare(0, 3, "ID;") == 0 ? Recognition::CERTAIN : Recognition::NO;
}

ReadResult ReadSylk(std::string_view data, const ReadOptions& options, DWorkbook& workbook, CellSink& sink) {
    try {
        if (data.size() >= 3 && data.compare(0, 3, "\xEF\xBB\xBF") == 0) data.remove_prefix(3);
        SylkBook book(data, options);
        if (!book.Parse()) return DamagedRead(options, "SYLK", book.Why());
        return book.Deliver(workbook, sink);
    } catch (const std::bad_alloc&) {
        return DamagedRead(options, "SYLK", "it needs more memory than is available");
    }
}

void RegisterSylkReader(ReaderRegistry& registry) {
    ReaderModule m;
    m.name = "sylk";
    m.description = "symbolic-link spreadsheet text";
    m.extensions = {".slk", ".sylk"};
    m.recognize = RecognizeSylk;
    m.read = ReadSylk;
    registry.Add(m);
}

}  // namespace ssmod
