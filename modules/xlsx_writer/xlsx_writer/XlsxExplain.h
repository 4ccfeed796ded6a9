// What the xlsx writer mapped and lost during one conversion, for `ssconv --explain`.
#ifndef SSMODULES_XLSX_WRITER_XLSXEXPLAIN_H
#define SSMODULES_XLSX_WRITER_XLSXEXPLAIN_H

#include <map>
#include <ostream>
#include <string>
#include <utility>

namespace ssxlsx {

// Counts of what the writer had to map or give up: fallback line, underline and alignment
// kinds, substituted fonts, number formats by outcome, rejected formulas, unwritten items.
class XlsxExplain {
public:
    // Records that a style's border line of kind `from` was written as kind `to`.
    void BorderFallback(long from, long to) { ++borderFallbacks_[{from, to}]; }
    // Records that an underline kind `from` was written as `to`.
    void UnderlineFallback(long from, long to) { ++underlineFallbacks_[{from, to}]; }
    // Records that an alignment `from` was written as `to`.
    void AlignmentFallback(long from, long to) { ++alignmentFallbacks_[{from, to}]; }
    // Records that the source font `from` was written as the font `to`.
    void FontSubstituted(const std::string& from, const std::string& to) { ++fonts_[{from, to}]; }
    // Records a number format written as a built-in ID with the same string.
    void NumberFormatBuiltIn() { ++numFmtBuiltIn_; }
    // Records a number format kept as a custom format string.
    void NumberFormatCustom() { ++numFmtCustom_; }
    // Records a number format replaced by the closest built-in `to`.
    void NumberFormatReplaced(const std::string& from, const std::string& to) { ++numFmtReplaced_[{from, to}]; }
    // Records a formula written as formula text.
    void FormulaWritten() { ++formulasWritten_; }
    // Records a formula rejected for `reason` (its cell keeps the cached value).
    void FormulaRejected(const std::string& reason) { ++formulasRejected_[reason]; }
    // Records one item of the source that the output cannot hold.
    void Lost(const std::string& what) { ++lost_[what]; }

    // The number of formulas rejected for any reason.
    long RejectedFormulas() const;
    // The number of formulas written as formula text.
    long WrittenFormulas() const { return formulasWritten_; }
    // The number of number formats replaced by a built-in.
    long ReplacedNumberFormats() const;
    // The number of fallbacks recorded for border lines.
    long BorderFallbacks() const;

    // Writes the report: one line per kind of mapping, with counts; "nothing" lines omitted.
    void Print(std::ostream& out) const;

private:
    std::map<std::pair<long, long>, long> borderFallbacks_;
    std::map<std::pair<long, long>, long> underlineFallbacks_;
    std::map<std::pair<long, long>, long> alignmentFallbacks_;
    std::map<std::pair<std::string, std::string>, long> fonts_;
    long numFmtBuiltIn_ = 0;
    long numFmtCustom_ = 0;
    std::map<std::pair<std::string, std::string>, long> numFmtReplaced_;
    long formulasWritten_ = 0;
    std::map<std::string, long> formulasRejected_;
    std::map<std::string, long> lost_;
};

}  // namespace ssxlsx

#endif
