// Coordinates of formula references, with absolute/relative marks.
#include "model/DLocationCoord.h"

#include "SSStatus.h"
#include "model/CoordText.h"

namespace {
// Extends a plain coordinate with two independent marks, one for the row and one for the column,
// held as bits of one flags word. A set bit means relative and a clear bit absolute, and the dumps
// turn absolute into a '$' before the row or column.
constexpr unsigned long kRowRelative = 1;
constexpr unsigned long kColumnRelative = 2;
}  // namespace

// No bits set means that a new reference is absolute in both directions.
DLocationCoord::DLocationCoord() : DCoord(), flags(0) {}

DLocationCoord::DLocationCoord(const DLocationCoord& other) : DCoord(other), flags(other.flags) {}

DLocationCoord& DLocationCoord::operator=(const DLocationCoord& other) {
    if (this != &other) {
        DCoord::operator=(other);
        flags = other.flags;
    }
    return *this;
}

DLocationCoord::~DLocationCoord() = default;

long DLocationCoord::SetRowRelative() {
    flags |= kRowRelative;
    return SS_OK;
}

long DLocationCoord::SetRowAbsolute() {
    flags &= ~kRowRelative;
    return SS_OK;
}

long DLocationCoord::SetColumnRelative() {
    flags |= kColumnRelative;
    return SS_OK;
}

long DLocationCoord::SetColumnAbsolute() {
    flags &= ~kColumnRelative;
    return SS_OK;
}

bool DLocationCoord::IsRowRelative() const { return (flags & kRowRelative) != 0; }

bool DLocationCoord::IsColumnRelative() const { return (flags & kColumnRelative) != 0; }

long DLocationCoord::Copy(const DCoord* src) {
    if (src == nullptr) return SS_OK;
    // The numbers are copied whatever kind of coordinate the source is; the marks need the cast
    // below.
    DCoord::Copy(src);
    // Only a location coordinate carries marks; a plain coordinate leaves ours alone.
    if (const auto* location = dynamic_cast<const DLocationCoord*>(src)) flags = location->flags;
    return SS_OK;
}

DCoord* DLocationCoord::Clone() const { return new DLocationCoord(*this); }

void DLocationCoord::DumpData(std::ofstream& out, long depth, char* indent) const {
    // The full form prints the stored zero-based numbers: column 2, when absolute, reads
    // "(Absolute) $2".
    ssmodel_detail::WriteCoordDump(out, depth, indent, GetSheet(), GetColumn(), GetRow(),
                                   IsColumnRelative() ? "" : "(Absolute) $",
                                   IsRowRelative() ? "" : "(Absolute) $");
}

void DLocationCoord::DumpDataCondensed(std::ofstream& out) const {
    // With no sheet, column 2 and row 4 print as $C$5 when both are absolute, and as C$5 once the
    // column is relative.
    ssmodel_detail::WriteCondensed(out, GetSheet(), GetColumn(), GetRow(), IsColumnRelative() ? "" : "$",
                                   IsRowRelative() ? "" : "$");
}
