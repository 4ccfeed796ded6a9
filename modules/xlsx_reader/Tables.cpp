// Table parts and structured references.
#include "xlsx_reader/Tables.h"

#include "formula/FormulaContext.h"
#include "formula/FormulaRenderer.h"
#include "package/Xml.h"
#include "xlsx_reader/XlsxNamespaces.h"
#include "xlsx_reader/XlsxText.h"
#include "xlsx_reader/XmlWalk.h"

namespace ssmod {
namespace xlsx {
namespace {

constexpr size_t kMaxTables = 65536;
constexpr size_t kMaxColumnsPerTable = 16384;

bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '\\' ||
           static_cast<unsigned char>(c) >= 0x80;
}
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.'; }

bool StartsWithFold(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = s[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != prefix[i]) return false;
    }
    return true;
}

// The text of a structured-reference item with its ' escapes removed and spaces trimmed.
std::string Unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\'' && i + 1 < s.size()) ++i;
        out.push_back(s[i]);
    }
    size_t a = out.find_first_not_of(' ');
    size_t b = out.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : out.substr(a, b - a + 1);
}

// The end of the bracket group starting at text[i] == '[' (the index after its ']'), or npos.
size_t GroupEnd(std::string_view text, size_t i) {
    int depth = 0;
    for (size_t k = i; k < text.size(); ++k) {
        char c = text[k];
        if (c == '\'') {
            ++k;
            continue;
        }
        if (c == '[') ++depth;
        if (c == ']' && --depth == 0) return k + 1;
    }
    return std::string_view::npos;
}

// Which parts of a table a reference takes.
struct Selection {
    bool all = false, headers = false, data = false, totals = false, thisRow = false;
    long firstColumn = -1, lastColumn = -1;  // table column indexes; -1: every column
};

long ColumnIndex(const TableInfo& t, std::string_view name) {
    std::string want = FoldName(Unescape(name));
    for (size_t i = 0; i < t.columns.size(); ++i) {
        if (FoldName(t.columns[i]) == want) return static_cast<long>(i);
    }
    return -1;
}

bool Special(std::string_view item, Selection& sel) {
    std::string s = FoldName(Unescape(item));
    if (s == "#ALL") sel.all = true;
    else if (s == "#DATA") sel.data = true;
    else if (s == "#HEADERS") sel.headers = true;
    else if (s == "#TOTALS") sel.totals = true;
    else if (s == "#THIS ROW") sel.thisRow = true;
    else return false;
    return true;
}

bool Columns(const TableInfo& t, std::string_view first, std::string_view last, Selection& sel) {
    long a = ColumnIndex(t, first), b = ColumnIndex(t, last);
    if (a < 0 || b < 0) return false;
    if (b < a) std::swap(a, b);
    sel.firstColumn = a;
    sel.lastColumn = b;
    return true;
}

// Reads the inside of a bracket group: "", "#Totals", "@Col", "@[Col]", "Col", or a list of
// bracketed items "[#Headers],[Col1]:[Col2]".
bool ParseInner(const TableInfo& t, std::string_view inner, Selection& sel) {
    if (inner.empty()) {
        sel.data = true;
        return true;
    }
    if (inner[0] == '@') {
        sel.thisRow = true;
        std::string_view rest = inner.substr(1);
        if (rest.empty()) return true;
        if (rest.front() == '[') {
            size_t end = GroupEnd(rest, 0);
            if (end == std::string_view::npos) return false;
            std::string_view first = rest.substr(1, end - 2);
            if (end == rest.size()) return Columns(t, first, first, sel);
            if (rest[end] != ':' || end + 1 >= rest.size() || rest[end + 1] != '[') return false;
            std::string_view second = rest.substr(end + 1);
            size_t end2 = GroupEnd(second, 0);
            if (end2 != second.size()) return false;
            return Columns(t, first, second.substr(1, end2 - 2), sel);
        }
        return Columns(t, rest, rest, sel);
    }
    if (inner[0] != '[') {
        if (inner[0] == '#') return Special(inner, sel);
        sel.data = true;
        return Columns(t, inner, inner, sel);
    }
    // A list of bracketed items.
    size_t i = 0;
    bool columns = false;
    while (i < inner.size()) {
        while (i < inner.size() && (inner[i] == ' ' || inner[i] == ',')) ++i;
        if (i >= inner.size()) break;
        if (inner[i] != '[') return false;
        size_t end = GroupEnd(inner, i);
        if (end == std::string_view::npos) return false;
        std::string_view item = inner.substr(i + 1, end - i - 2);
        i = end;
        std::string_view trimmed = item;
        while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
        if (!trimmed.empty() && trimmed.front() == '#') {
            if (!Special(trimmed, sel)) return false;
            continue;
        }
        std::string_view last = item;
        if (i < inner.size() && inner[i] == ':') {
            if (i + 1 >= inner.size() || inner[i + 1] != '[') return false;
            size_t end2 = GroupEnd(inner, i + 1);
            if (end2 == std::string_view::npos) return false;
            last = inner.substr(i + 2, end2 - i - 3);
            i = end2;
        }
        if (columns || !Columns(t, item, last, sel)) return false;
        columns = true;
    }
    if (!sel.all && !sel.headers && !sel.totals && !sel.thisRow) sel.data = true;
    return true;
}

}  // namespace

bool Tables::Read(sspkg::ByteSource& part, long sheet, std::string& why) {
    sspkg::XmlReader xml(part);
    MapNamespaces(xml);
    TableInfo t;
    t.sheet = sheet;
    bool haveRange = false;
    for (;;) {
        sspkg::XmlReader::Event e = xml.Next();
        if (e == sspkg::XmlReader::DONE) break;
        if (e == sspkg::XmlReader::ERROR) {
            why = xml.Error();
            return false;
        }
        if (e != sspkg::XmlReader::START || xml.Namespace() != NS_MAIN) continue;
        if (xml.Name() == "table") {
            std::string_view name = Attr(xml, "displayName");
            if (name.empty()) name = Attr(xml, "name");
            t.name = DecodeEscapes(name);
            haveRange = ParseBlockRef(Attr(xml, "ref"), t.r1, t.c1, t.r2, t.c2);
            long n = 0;
            if (xml.Attribute(NS_NONE, "headerRowCount") && ParseLong(Attr(xml, "headerRowCount"), 0, 1, n)) t.headerRows = n;
            if (xml.Attribute(NS_NONE, "totalsRowCount") && ParseLong(Attr(xml, "totalsRowCount"), 0, 1, n)) t.totalsRows = n;
            if (ParseBool(xml.Attribute(NS_NONE, "totalsRowShown"), false) && t.totalsRows == 0 &&
                xml.Attribute(NS_NONE, "totalsRowCount") != nullptr)
                t.totalsRows = 1;
        } else if (xml.Name() == "tableColumn" && t.columns.size() < kMaxColumnsPerTable) {
            t.columns.push_back(DecodeEscapes(Attr(xml, "name")));
        }
    }
    if (!haveRange || t.name.empty() || tables_.size() >= kMaxTables) return true;
    if (t.r2 - t.r1 + 1 < t.headerRows + t.totalsRows) return true;
    tables_.push_back(std::move(t));
    return true;
}

const TableInfo* Tables::Find(std::string_view name) const {
    std::string want = FoldName(name);
    for (const TableInfo& t : tables_) {
        if (FoldName(t.name) == want) return &t;
    }
    return nullptr;
}

const TableInfo* Tables::At(long sheet, long row, long col) const {
    for (const TableInfo& t : tables_) {
        if (t.sheet == sheet && row >= t.r1 && row <= t.r2 && col >= t.c1 && col <= t.c2) return &t;
    }
    return nullptr;
}

bool FormulaText::Structured(std::string_view text, size_t& i, const TableInfo& t, long sheet, long row) {
    size_t end = GroupEnd(text, i);
    if (end == std::string_view::npos) return false;
    Selection sel;
    if (!ParseInner(t, text.substr(i + 1, end - i - 2), sel)) return false;
    long dataTop = t.r1 + t.headerRows, dataBottom = t.r2 - t.totalsRows;
    long top = -1, bottom = -1;
    auto take = [&](long a, long b) {
        if (b < a) return;
        top = top < 0 ? a : std::min(top, a);
        bottom = std::max(bottom, b);
    };
    if (sel.all) take(t.r1, t.r2);
    if (sel.headers) take(t.r1, t.r1 + t.headerRows - 1);
    if (sel.data) take(dataTop, dataBottom);
    if (sel.totals) take(t.r2 - t.totalsRows + 1, t.r2);
    long c1 = t.c1, c2 = t.c2;
    if (sel.firstColumn >= 0) {
        c1 = t.c1 + sel.firstColumn;
        c2 = t.c1 + sel.lastColumn;
    }
    if (c2 > t.c2) return false;
    bool thisRow = sel.thisRow && top < 0;
    if (!thisRow && top < 0) return false;
    std::string prefix;
    if (t.sheet != sheet) {
        std::string name = sheets_.SheetName(t.sheet);
        if (name.empty()) return false;
        prefix = QuoteSheetName(name) + "!";
    }
    auto cell = [&](long c, long r, bool absoluteRow) {
        return "$" + ColumnName(c) + (absoluteRow ? "$" : "") + std::to_string(r + 1);
    };
    out_ += prefix;
    if (thisRow) {
        out_ += cell(c1, row, false);
        if (c2 != c1) out_ += ":" + cell(c2, row, false);
    } else {
        out_ += cell(c1, top, true);
        if (c2 != c1 || bottom != top) out_ += ":" + cell(c2, bottom, true);
    }
    i = end;
    return true;
}

std::string_view FormulaText::Prepare(std::string_view text, long sheet, long row, long col) {
    if (text.find('[') == std::string_view::npos && text.find("_xl") == std::string_view::npos) return text;
    out_.clear();
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        char c = text[i];
        if (c == '"' || c == '\'') {
            // A string constant or a quoted sheet name, copied whole (doubled quotes inside).
            size_t k = i + 1;
            while (k < n) {
                if (text[k] == c) {
                    if (k + 1 < n && text[k + 1] == c) {
                        k += 2;
                        continue;
                    }
                    break;
                }
                ++k;
            }
            size_t stop = k < n ? k + 1 : n;
            out_.append(text.data() + i, stop - i);
            i = stop;
            continue;
        }
        if (IsNameStart(c) && (i == 0 || !IsNameChar(text[i - 1]))) {
            if (StartsWithFold(text.substr(i), "_xlfn.") || StartsWithFold(text.substr(i), "_xlws.")) {
                i += 6;
                continue;
            }
            size_t j = i;
            while (j < n && IsNameChar(text[j])) ++j;
            std::string_view name = text.substr(i, j - i);
            if (j < n && text[j] == '[' && !tables_.Empty()) {
                if (const TableInfo* t = tables_.Find(name)) {
                    size_t k = j;
                    if (Structured(text, k, *t, sheet, row)) {
                        i = k;
                        continue;
                    }
                }
            }
            out_.append(name.data(), name.size());
            i = j;
            continue;
        }
        if (c == '[' && !tables_.Empty()) {
            if (const TableInfo* t = tables_.At(sheet, row, col)) {
                size_t k = i;
                if (Structured(text, k, *t, sheet, row)) {
                    i = k;
                    continue;
                }
            }
        }
        out_.push_back(c);
        ++i;
    }
    return out_;
}

}  // namespace xlsx
}  // namespace ssmod
