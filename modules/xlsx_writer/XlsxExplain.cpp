/*
 * Counts what the xlsx writer had to replace or drop, and prints it as a text report. The counts
 * are kept in maps from a reason, or from a pair of source and replacement, to a number of
 * occurrences; totals are summed from them on demand, so they cannot drift from the detail lines.
 */
#include "xlsx_writer/XlsxExplain.h"

namespace ssxlsx {

namespace {

// The position is the kind's number, so the order must follow the kind values.
const char* const kLineNames[] = {"NONE",       "THIN_SINGLE",  "THIN_DOT",       "THIN_DASH",
                                  "THIN_DOT_DASH", "THICK_SINGLE", "THICK_DOT",   "THICK_DASH",
                                  "THICK_DOT_DASH", "EXTRA_THICK", "DOUBLE"};
const char* const kUnderlineNames[] = {"NONE", "SINGLE", "DOUBLE", "SINGLE_ACCOUNTING", "DOUBLE_ACCOUNTING",
                                       "WIDE_UNDERLINE"};
// The entry "8" fills a number without a name and keeps BOTTOM at position 9.
const char* const kAlignmentNames[] = {"LEFT", "CENTER", "RIGHT", "FILL", "GENERAL", "JUSTIFY", "TOP",
                                       "VERTICAL_CENTER", "8", "BOTTOM"};

// N comes from the array itself, so the bound follows the table. A value outside it is printed as
// a number: -1 gives "-1".
template <size_t N>
std::string Name(const char* const (&names)[N], long v) {
    if (v >= 0 && static_cast<size_t>(v) < N) return names[v];
    return std::to_string(v);
}

// The key pairs the source kind with the one written, so four cases of one replacement make one
// line such as "underline WIDE_UNDERLINE -> SINGLE: 4".
template <size_t N>
void PrintKinds(std::ostream& out, const char* title, const char* const (&names)[N],
                const std::map<std::pair<long, long>, long>& kinds) {
    for (const auto& k : kinds) {
        out << "  " << title << " " << Name(names, k.first.first) << " -> " << Name(names, k.first.second)
            << ": " << k.second << "\n";
    }
}

}  // namespace

// Adds up the counts of all reasons; two reasons with 3 and 4 formulas give 7.
long XlsxExplain::RejectedFormulas() const {
    long n = 0;
    for (const auto& r : formulasRejected_) n += r.second;
    return n;
}

long XlsxExplain::ReplacedNumberFormats() const {
    long n = 0;
    for (const auto& r : numFmtReplaced_) n += r.second;
    return n;
}

long XlsxExplain::BorderFallbacks() const {
    long n = 0;
    for (const auto& r : borderFallbacks_) n += r.second;
    return n;
}

void XlsxExplain::Print(std::ostream& out) const {
    out << "mapped and lost:\n";
    PrintKinds(out, "border line", kLineNames, borderFallbacks_);
    PrintKinds(out, "underline", kUnderlineNames, underlineFallbacks_);
    PrintKinds(out, "alignment", kAlignmentNames, alignmentFallbacks_);
    for (const auto& f : fonts_) {
        out << "  font \"" << f.first.first << "\" -> \"" << f.first.second << "\": " << f.second << "\n";
    }
    // Built-in and custom formats have plain counters; the replaced ones are totalled here and
    // listed pair by pair below.
    out << "  number formats: " << numFmtBuiltIn_ << " built-in, " << numFmtCustom_ << " custom, "
        << ReplacedNumberFormats() << " replaced\n";
    for (const auto& r : numFmtReplaced_) {
        out << "  number format \"" << r.first.first << "\" -> \"" << r.first.second << "\": " << r.second << "\n";
    }
    out << "  formulas: " << formulasWritten_ << " written, " << RejectedFormulas()
        << " rejected (cached value kept)\n";
    for (const auto& r : formulasRejected_) out << "  rejected formula, " << r.first << ": " << r.second << "\n";
    for (const auto& l : lost_) out << "  not written: " << l.first << ": " << l.second << "\n";
}

}  // namespace ssxlsx
