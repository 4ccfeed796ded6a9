// Shared helpers of the diagnostic dump.
#include "diagnostics/DumpHelpers.h"

namespace ssmodel_detail {

void EndLine(std::ostream& out) {
    out << '\n';
    out.flush();
}

IndentScope::IndentScope(char* indent, long depth) : indent_(indent), depth_(depth) {
    // The new blank replaces the NUL and a new NUL follows, so the caller's buffer needs at least
    // depth + 2 characters.
    indent_[depth_] = ' ';
    indent_[depth_ + 1] = '\0';
}

// Cutting at depth_ also drops whatever deeper scopes added, so nested scopes on one buffer must
// end in reverse order of their creation.
IndentScope::~IndentScope() { indent_[depth_] = '\0'; }

void WriteHeading(std::ostream& out, long depth, const char* indent, const char* topBanner,
                  const char* heading) {
    out << indent << (depth == 0 ? topBanner : heading);
}

void WriteTopClosing(std::ostream& out, long depth, const char* indent, const char* banner) {
    if (depth == 0) out << indent << banner;
}

void WriteRecordHeader(std::ostream& out, const char* indent, const char* banner) {
    out << indent << banner;
}

void WriteRecordClosing(std::ostream& out, const char* indent) {
    out << indent << kRecordClosing;
    EndLine(out);
}

void WriteIllegalValue(std::ostream& out, const char* field) {
    out << "!!!ERROR - " << field << " contains an illegal value!!!";
}

}  // namespace ssmodel_detail
