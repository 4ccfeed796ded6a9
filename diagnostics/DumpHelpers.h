// Shared helpers of the diagnostic dump that every class writes.
//
// A dump receives (out, depth, indent): indent holds `depth` blanks and a NUL. A dump that
// writes lines at a deeper level extends the indent by one blank for the duration of the call
// (IndentScope) and passes depth + 1 to nested dumps.
#ifndef SSMODEL_DIAGNOSTICS_DUMPHELPERS_H
#define SSMODEL_DIAGNOSTICS_DUMPHELPERS_H

#include <ostream>

namespace ssmodel_detail {

// The closing banner of record-style dumps.
constexpr const char* kRecordClosing = "<<**********************>>";
// The closing banner most depth-sensitive dumps write at depth 0.
constexpr const char* kTopClosing = "*************\n\n";
// The closing banner of DCell, DString and DChartSeries at depth 0.
constexpr const char* kTopClosingAngled = "<<*************>>\n\n";

// Ends a dump line: a newline, then a flush of the stream.
void EndLine(std::ostream& out);

// Extends the indent by one blank for the lifetime of the scope and restores it afterwards.
class IndentScope {
public:
    IndentScope(char* indent, long depth);
    ~IndentScope();
    IndentScope(const IndentScope&) = delete;
    IndentScope& operator=(const IndentScope&) = delete;
    // The depth to pass to nested dumps (the caller's depth + 1).
    long Depth() const { return depth_ + 1; }

private:
    char* indent_;
    long depth_;
};

// Depth-sensitive header: indent + topBanner at depth 0, indent + heading at any other depth.
void WriteHeading(std::ostream& out, long depth, const char* indent, const char* topBanner,
                  const char* heading);
// Depth-sensitive closing: indent + banner at depth 0, nothing at any other depth.
void WriteTopClosing(std::ostream& out, long depth, const char* indent, const char* banner);
// Record-style header: indent + banner, regardless of depth.
void WriteRecordHeader(std::ostream& out, const char* indent, const char* banner);
// Record-style closing: indent + "<<**********************>>" and an end of line.
void WriteRecordClosing(std::ostream& out, const char* indent);
// The text for an enumeration value outside its table:
// "!!!ERROR - " + field + " contains an illegal value!!!" (no indent, no line end).
void WriteIllegalValue(std::ostream& out, const char* field);

}  // namespace ssmodel_detail

#endif  // SSMODEL_DIAGNOSTICS_DUMPHELPERS_H
