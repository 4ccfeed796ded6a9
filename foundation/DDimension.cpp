// A width and a height in twips.
#include "foundation/DDimension.h"

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"

namespace {

// Copies *value into target unless it is null or negative.
long SetLength(DTwip& target, const DTwip* value) {
    // The target is written only after both tests pass, so a rejected call leaves the old length
    // in place; 0 is accepted, -1 is not.
    if (value == nullptr) return SSR_NULL_ARG;
    if (value->GetTwips() < 0) return SSR_NEGATIVE_SIZE;
    target = *value;
    return SS_OK;
}

}  // namespace

DDimension::DDimension() = default;

DDimension::~DDimension() = default;

long DDimension::SetWidth(const DTwip* w) { return SetLength(width, w); }

long DDimension::SetHeight(const DTwip* h) { return SetLength(height, h); }

// The pointer refers to the member itself: it shows later changes, must not be deleted and is
// valid only while this object lives.
const DTwip* DDimension::GetWidth() const { return &width; }

const DTwip* DDimension::GetHeight() const { return &height; }

long DDimension::Copy(const DDimension* src) {
    if (src == nullptr) return SSR_NULL_ARG;
    width = src->width;
    height = src->height;
    return SS_OK;
}

void DDimension::DumpData(std::ofstream& out, long depth, char* indent) const {
    using namespace ssmodel_detail;
    out << indent << "Dimension Data :\n";
    // Opened after the heading is written, so the heading keeps the caller's indentation while
    // both lengths are dumped at the scope's depth.
    IndentScope scope(indent, depth);
    out << indent << "Width : ";
    width.DumpData(out, scope.Depth(), indent);
    EndLine(out);
    out << indent << "Height : ";
    height.DumpData(out, scope.Depth(), indent);
    EndLine(out);
}
