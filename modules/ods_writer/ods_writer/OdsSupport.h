// What the ods writer supports and how it reports: the declarations handed to the workbook's
// mapping services, the colour resolver, the formula check, sheet names ods accepts, and the
// record of what was mapped and lost for --explain.
#ifndef SSMOD_ODS_WRITER_ODSSUPPORT_H
#define SSMOD_ODS_WRITER_ODSSUPPORT_H

#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

class DColor;
class DColorPalette;
class DCoord;
class DFormulaStream;
class DToken;
class DWorkbook;

namespace ssods {

// The limits of a sheet as LibreOffice opens it.
constexpr long kMaxColumn = 16383;
constexpr long kMaxRow = 1048575;

// Counts of what the writer mapped or gave up, printed by --explain.
class OdsExplain {
public:
    void BorderFallback(long from, long to) { ++borders_[{from, to}]; }
    void UnderlineFallback(long from, long to) { ++underlines_[{from, to}]; }
    void AlignmentFallback(long from, long to) { ++alignments_[{from, to}]; }
    void FontSubstituted(const std::string& from, const std::string& to) { ++fonts_[{from, to}]; }
    // A number format written as a data style, or replaced by the mapper's closest format.
    void NumberFormatWritten() { ++numFmtWritten_; }
    void NumberFormatReplaced(const std::string& from, const std::string& to) { ++numFmtReplaced_[{from, to}]; }
    void FormulaWritten() { ++formulasWritten_; }
    // A formula rejected for `reason`; its cell keeps the cached value.
    void FormulaRejected(const std::string& reason) { ++formulasRejected_[reason]; }
    // Characters dropped from text because XML cannot hold them.
    void CharactersDropped(uint64_t n) { dropped_ += n; }
    // A sheet renamed to a name ods accepts.
    void SheetRenamed(const std::string& from, const std::string& to) { renamed_.push_back({from, to}); }
    // One item of the source the output cannot hold.
    void Lost(const std::string& what) { ++lost_[what]; }

    long RejectedFormulas() const;
    long WrittenFormulas() const { return formulasWritten_; }
    uint64_t DroppedCharacters() const { return dropped_; }
    long LostCount(const std::string& what) const;
    // The report, one line per kind of mapping with its count.
    void Print(std::ostream& out) const;

private:
    std::map<std::pair<long, long>, long> borders_, underlines_, alignments_;
    std::map<std::pair<std::string, std::string>, long> fonts_;
    long numFmtWritten_ = 0;
    std::map<std::pair<std::string, std::string>, long> numFmtReplaced_;
    long formulasWritten_ = 0;
    std::map<std::string, long> formulasRejected_;
    uint64_t dropped_ = 0;
    std::vector<std::pair<std::string, std::string>> renamed_;
    std::map<std::string, long> lost_;
};

// What ods expresses, declared to the workbook so that fallbacks and mappings resolve to it.
class OdsSupport {
public:
    // Every border-line kind (ods draws each with a width and a line style).
    static bool IsSupportedBorderLine(long kind);
    // Underlines: none, single, double and wide; the accounting kinds are not in ods.
    static bool IsSupportedUnderline(long kind);
    // The named horizontal and vertical alignments.
    static bool IsSupportedAlignment(long alignment);
    // Declares border lines, underlines, alignments, fonts (Windows and platform-independent)
    // and the built-in number formats to `workbook`.
    static void Declare(DWorkbook& workbook);
};

// Colours as ods writes them (#rrggbb), resolved through the workbook's palette. ods holds any
// RGB value: the writer palette is made large enough for every colour the reader registered.
class OdsColors {
public:
    explicit OdsColors(DColorPalette* palette) : palette_(palette) {}
    // Declares the writer palette once.
    void Declare();
    // "#rrggbb" for `color`, or empty for a null or undefined colour.
    std::string Resolve(DColor* color);

private:
    DColorPalette* palette_;
    bool declared_ = false;
    std::set<unsigned long> present_;
    std::vector<unsigned long> spare_;
};

// Validates formula streams for ods: functions ods has no equivalent of are rejected; with
// one-sheet output references are moved with the workbook's flattening and lose their sheet.
class OdsFormulaCheck {
public:
    OdsFormulaCheck(DWorkbook* workbook, bool oneSheet) : workbook_(workbook), oneSheet_(oneSheet) {}
    // True when `stream` (the formula of the cell at `cell`) can be written; else the reason is
    // in LastReason().
    bool Validate(DFormulaStream* stream, const DCoord& cell);
    const std::string& LastReason() const { return reason_; }
    // True for token types ods has no function for.
    static bool IsRejectedType(long type);

private:
    static long Check(DToken** token);
    long CheckToken(DToken* token);

    DWorkbook* workbook_;
    bool oneSheet_;
    const DCoord* cell_ = nullptr;
    std::string reason_;
};

// Sheet names as ods accepts them: no []*?:/\, no apostrophe at either end, not empty, unique
// without regard to case. `names` are UTF-8; the result has one name per sheet.
std::vector<std::string> OdsSheetNames(const std::vector<std::string>& names);
std::vector<std::string> OdsSheetNames(DWorkbook& workbook);

// A serial date (days since 1899-12-30, fraction of a day) as an ISO value: "YYYY-MM-DD", with
// "THH:MM:SS[.fff]" when it has a time of day or `withTime`; false outside years 1..9999.
bool SerialToIsoDate(double serial, bool withTime, std::string& out);
// A serial time as an ISO duration: "PT12H30M00S" (hours beyond 24 kept, negatives with '-').
std::string SerialToIsoDuration(double serial);

}  // namespace ssods

#endif
