// Delimited text: decoding, delimiter sniffing, RFC 4180 fields, and cells guessed from them.
#include "csv_reader/CsvReader.h"

#include "SSStatus.h"
#include "formula/TextUtf8.h"
#include "foundation/DString.h"
#include "model/DCoord.h"
#include "model/DIntCell.h"
#include "model/DLabelCell.h"
#include "model/DValueCell.h"
#include "model/DWorkbook.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"
#include "sink/CellSink.h"

#include <charconv>
#include <cmath>
#include <new>
#include <string>
#include <system_error>

namespace ssmod {
namespace {

constexpr long kMaxRows = 1048576;
constexpr long kMaxColumns = 16384;
constexpr size_t kLookAhead = 64 * 1024;

// The length of the well-formed UTF-8 sequence at `p` (at most `n` bytes), 0 when malformed,
// and -1 when the text ends inside an otherwise sound sequence.
int Utf8Length(const unsigned char* p, size_t n) {
    unsigned char c = p[0];
    if (c < 0x80) return 1;
    int len = 0;
    unsigned long cp = 0;
    if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
    else return 0;
    for (int k = 1; k < len; ++k) {
        if (static_cast<size_t>(k) >= n) return -1;
        if ((p[k] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return 0;
    return len;
}

// Whether `s` is valid UTF-8; with `cut`, a sequence cut off by the end of `s` is accepted.
bool ValidUtf8(std::string_view s, bool cut) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t i = 0;
    while (i < s.size()) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        int len = Utf8Length(p + i, s.size() - i);
        if (len == -1) return cut;
        if (len == 0) return false;
        i += static_cast<size_t>(len);
    }
    return true;
}

// Control characters that text files do not hold (NUL and the C0 controls but tab, line
// feed, form feed, carriage return and the old end-of-file mark).
bool BinaryByte(unsigned char c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != '\r' && c != 0x1A;
}

enum class Encoding { UTF8, UTF16LE, UTF16BE, CP1252 };

Encoding Detect(std::string_view d, size_t& bom) {
    bom = 0;
    if (d.size() >= 3 && d.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        bom = 3;
        return Encoding::UTF8;
    }
    if (d.size() >= 2 && d.compare(0, 2, "\xFF\xFE") == 0) {
        bom = 2;
        return Encoding::UTF16LE;
    }
    if (d.size() >= 2 && d.compare(0, 2, "\xFE\xFF") == 0) {
        bom = 2;
        return Encoding::UTF16BE;
    }
    return ValidUtf8(d, false) ? Encoding::UTF8 : Encoding::CP1252;
}

// UTF-16 text as UTF-8; an unpaired surrogate or an odd last byte becomes U+FFFD.
void Utf16ToUtf8Text(std::string_view d, bool little, std::string& out) {
    out.reserve(d.size() + d.size() / 2);
    const auto* p = reinterpret_cast<const unsigned char*>(d.data());
    const size_t units = d.size() / 2;
    auto unit = [&](size_t i) -> unsigned long {
        return little ? (p[2 * i] | (p[2 * i + 1] << 8)) : ((p[2 * i] << 8) | p[2 * i + 1]);
    };
    for (size_t i = 0; i < units; ++i) {
        unsigned long u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, u);
        }
    }
    if (d.size() % 2 != 0) AppendUtf8(out, 0xFFFD);
}

// windows-1252 text as UTF-8 (the five unassigned bytes become U+FFFD).
void Cp1252ToUtf8(std::string_view d, std::string& out) {
    static const unsigned short kHigh[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
    };
    out.reserve(d.size() + d.size() / 4);
    for (char ch : d) {
        auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 && c < 0xA0) AppendUtf8(out, kHigh[c - 0x80]);
        else AppendUtf8(out, c);
    }
}

// The sheet's name: the input's file name without folder and extension, kept to the 31
// characters sheet names allow and without the characters they refuse; "Sheet1" otherwise.
std::string SheetNameOf(const std::string& path) {
    std::string name = path;
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    std::string out;
    size_t chars = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    for (size_t i = 0; i < name.size() && chars < 31;) {
        int len = Utf8Length(p + i, name.size() - i);
        if (len <= 0) break;
        unsigned char c = p[i];
        if (len == 1 && (c < 0x20 || std::string_view("[]:*?/\\").find(static_cast<char>(c)) != std::string_view::npos)) {
            out.push_back('_');
        } else {
            out.append(name, i, static_cast<size_t>(len));
        }
        i += static_cast<size_t>(len);
        ++chars;
    }
    while (!out.empty() && out.front() == '\'') out.erase(0, 1);
    while (!out.empty() && out.back() == '\'') out.pop_back();
    return out.empty() ? std::string("Sheet1") : out;
}

// Hands cells to the sink with reused cell objects, keeping count and the sheet's extent.
class CsvCells {
public:
    CsvCells(CellSink& sink, const ReadOptions& options) : sink_(sink), options_(options) {}

    // False (with the sink's status kept) when the sink refuses.
    bool Field(long row, long col, std::string_view text) {
        if (text.empty() || row >= kMaxRows || col >= kMaxColumns) return true;
        DCoord where;
        where.SetSheet(0);
        where.SetColumn(col);
        where.SetRow(row);
        DCell* cell = nullptr;
        double number = 0;
        if (Number(text, number)) {
            number_.SetCellLocation(&where);
            number_.SetValue(number);
            cell = &number_;
        } else if (text == "TRUE" || text == "FALSE") {
            logical_.SetCellLocation(&where);
            logical_.SetBoolean();
            logical_.SetValue(text == "TRUE" ? 1 : 0);
            cell = &logical_;
        } else {
            label_.SetCellLocation(&where);
            DString s = Utf8ToDString(text);
            label_.SetLabel(&s);
            cell = &label_;
        }
        long st = sink_.Cell(*cell, nullptr);
        if (SSIsError(st)) {
            status = st;
            return false;
        }
        ++cells;
        if (row + 1 > maxRow) maxRow = row + 1;
        if (col + 1 > maxCol) maxCol = col + 1;
        if (options_.progress != nullptr && (cells & 0xFFFF) == 0) options_.progress(cells, options_.progressData);
        return true;
    }

    long cells = 0;
    long status = 0;
    long maxRow = 0, maxCol = 0;

private:
    // A decimal number written without locale: optional sign, digits, point, exponent.
    static bool Number(std::string_view t, double& v) {
        const char* b = t.data();
        const char* e = b + t.size();
        if (b != e && *b == '+') ++b;
        if (b == e || *b == '+') return false;
        auto r = std::from_chars(b, e, v, std::chars_format::general);
        return r.ec == std::errc() && r.ptr == e && std::isfinite(v);
    }

    CellSink& sink_;
    const ReadOptions& options_;
    DValueCell number_;
    DIntCell logical_;
    DLabelCell label_;
};

ReadResult Damaged(const ReadOptions& options, const std::string& why) {
    ReadResult r;
    r.error = ReadError::DAMAGED;
    r.message = "'" + options.name + "' is not a readable csv file: " + why;
    return r;
}

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Parses the text and hands its fields over; false with `why` set on a quoting error, or with
// the sink's status in `cells` when the sink refused.
bool ParseFields(std::string_view t, char delim, CsvCells& cells, std::string& why) {
    std::string field;
    long row = 0, col = 0;
    size_t i = 0;
    const size_t n = t.size();
    while (i < n) {
        // One field starting at i.
        std::string_view value;
        if (t[i] == '"') {
            field.clear();
            size_t start = ++i;
            bool closed = false;
            while (i < n) {
                size_t q = t.find('"', i);
                if (q == std::string_view::npos) break;
                field.append(t.data() + start, q - start);
                if (q + 1 < n && t[q + 1] == '"') {
                    field.push_back('"');
                    i = start = q + 2;
                    continue;
                }
                i = q + 1;
                closed = true;
                break;
            }
            if (!closed) {
                why = "a quoted field is not closed";
                return false;
            }
            if (i < n && t[i] != delim && !IsLineEnd(t[i])) {
                why = "a quoted field is followed by text at byte " + std::to_string(i);
                return false;
            }
            // Line ends inside quotes are kept as line feeds.
            if (field.find('\r') != std::string::npos) {
                std::string norm;
                norm.reserve(field.size());
                for (size_t k = 0; k < field.size(); ++k) {
                    if (field[k] == '\r') {
                        norm.push_back('\n');
                        if (k + 1 < field.size() && field[k + 1] == '\n') ++k;
                    } else {
                        norm.push_back(field[k]);
                    }
                }
                field.swap(norm);
            }
            value = field;
        } else {
            size_t start = i;
            while (i < n && t[i] != delim && !IsLineEnd(t[i])) ++i;
            value = t.substr(start, i - start);
        }
        if (!cells.Field(row, col, value)) return false;
        // What ends the field: a delimiter, a line end, or the end of the text.
        if (i < n && t[i] == delim) {
            ++i;
            ++col;
            if (i == n) break;  // a last empty field
            continue;
        }
        if (i < n) {
            if (t[i] == '\r' && i + 1 < n && t[i + 1] == '\n') ++i;
            ++i;
        }
        ++row;
        col = 0;
    }
    return true;
}

}  // namespace

char SniffCsvDelimiter(std::string_view text) {
    const char candidates[] = {',', '\t', ';'};
    constexpr int kLines = 20;
    long counts[3][kLines] = {};
    int lines = 0;
    bool quoted = false;
    size_t limit = text.size() < kLookAhead ? text.size() : kLookAhead;
    for (size_t i = 0; i < limit && lines < kLines; ++i) {
        char c = text[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && IsLineEnd(c)) {
            if (c == '\r' && i + 1 < limit && text[i + 1] == '\n') ++i;
            ++lines;
        } else if (!quoted) {
            for (int k = 0; k < 3; ++k) {
                if (c == candidates[k]) ++counts[k][lines];
            }
        }
    }
    // A line cut off by the look-ahead is left out unless it is the only one.
    int complete = lines == 0 ? 1 : lines;
    // The first candidate found the same number of times (at least once) on every line wins;
    // otherwise the most frequent one.
    for (int k = 0; k < 3; ++k) {
        bool same = counts[k][0] > 0;
        for (int l = 1; l < complete && same; ++l) same = counts[k][l] == counts[k][0];
        if (same) return candidates[k];
    }
    int best = 0;
    long bestTotal = 0;
    for (int k = 0; k < 3; ++k) {
        long total = 0;
        for (int l = 0; l < complete; ++l) total += counts[k][l];
        if (total > bestTotal) {
            bestTotal = total;
            best = k;
        }
    }
    return candidates[best];
}

Recognition RecognizeCsv(std::string_view data) {
    std::string_view head = data.substr(0, kLookAhead);
    if (head.size() >= 2 && (head.compare(0, 2, "\xFF\xFE") == 0 || head.compare(0, 2, "\xFE\xFF") == 0)) {
        // UTF-16: the other byte of every ASCII character is zero, so look at the units.
        bool little = head[0] == '\xFF';
        for (size_t i = 2; i + 1 < head.size(); i += 2) {
            unsigned c = little ? static_cast<unsigned char>(head[i]) | (static_cast<unsigned char>(head[i + 1]) << 8)
                                : (static_cast<unsigned char>(head[i]) << 8) | static_cast<unsigned char>(head[i + 1]);
            if (c < 0x100 && BinaryByte(static_cast<unsigned char>(c))) return Recognition::NO;
        }
        return Recognition::PLAUSIBLE;
    }
    for (char c : head) {
        if (BinaryByte(static_cast<unsigned char>(c))) return Recognition::NO;
    }
    return Recognition::PLAUSIBLE;
}

ReadResult ReadCsv(std::string_view data, const ReadOptions& options, DWorkbook& workbook, CellSink& sink) {
    try {
        if (data.empty()) return Damaged(options, "the file is empty");
        size_t bom = 0;
        Encoding enc = Detect(data, bom);
        std::string decoded;
        std::string_view text = data.substr(bom);
        if (enc == Encoding::UTF16LE || enc == Encoding::UTF16BE) {
            Utf16ToUtf8Text(text, enc == Encoding::UTF16LE, decoded);
            text = decoded;
        } else if (enc == Encoding::CP1252) {
            Cp1252ToUtf8(text, decoded);
            text = decoded;
        }
        std::string ext = ExtensionOf(options.name);
        char delim = ext == ".tsv" ? '\t' : SniffCsvDelimiter(text);

        DWorksheet* ws = workbook.GetWorksheetList()->NewWorksheet();
        if (ws == nullptr) return Damaged(options, "no sheet could be made");
        DString name = Utf8ToDString(SheetNameOf(options.name));
        ws->SetName(&name);

        CsvCells cells(sink, options);
        std::string why;
        bool ok = ParseFields(text, delim, cells, why);
        ReadResult r;
        if (!ok && cells.status == 0) {
            r = Damaged(options, why);
            r.cells = cells.cells;
            return r;
        }
        ws->SetMaxRow(cells.maxRow);
        ws->SetMaxCol(cells.maxCol);
        long st = ok ? sink.Finish(workbook) : cells.status;
        r.cells = cells.cells;
        if (SSIsError(st)) {
            r.error = ReadError::SINK;
            r.status = st;
            r.message = "the output refused the data of '" + options.name + "'";
        }
        return r;
    } catch (const std::bad_alloc&) {
        return Damaged(options, "it needs more memory than is available");
    } catch (...) {
        return Damaged(options, "unexpected failure");
    }
}

void RegisterCsvReader(ReaderRegistry& registry) {
    ReaderModule m;
    m.name = "csv";
    m.description = "comma-, semicolon- or tab-separated values";
    m.extensions = {".csv", ".tsv", ".txt"};
    m.recognize = RecognizeCsv;
    m.read = ReadCsv;
    registry.Add(m);
}

}  // namespace ssmod
