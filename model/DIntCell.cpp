// Cells holding a whole number or a logical value.
#include "model/DIntCell.h"

#include "diagnostics/DumpHelpers.h"
#include "model/CoordText.h"

namespace {
// Adds a 32-bit value and a flag to the common cell, the flag marking that value as logical rather
// than numeric. The value and the flag are independent: setting one never changes the other.
constexpr unsigned long kBoolean = 1;
}  // namespace

DIntCell::DIntCell() : DCell(), value(0), flags(0) { SetType(CELL_INT); }

DIntCell::DIntCell(const DIntCell& other) : DCell(other), value(other.value), flags(other.flags) {}

DIntCell& DIntCell::operator=(const DIntCell& other) {
    if (this != &other) {
        // The base goes first and brings over type, location, style and note.
        DCell::operator=(other);
        value = other.value;
        flags = other.flags;
    }
    return *this;
}

DIntCell::~DIntCell() = default;

void DIntCell::Copy(const DCell* src) {
    // A null source or a cell of another kind fails the cast and leaves this cell wholly
    // unchanged, common part included.
    if (const auto* cell = dynamic_cast<const DIntCell*>(src)) *this = *cell;
}

DCell* DIntCell::Clone() const { return new DIntCell(*this); }

void DIntCell::DumpData(std::ofstream& out, long depth, char* indent) {
    using namespace ssmodel_detail;
    WriteHeading(out, depth, indent, "<<********** Integer Cell Data **********>>\n", "Integer Cell Data:\n");
    DCell::DumpData(out, depth + 1, indent);
    out << indent << "Value:  " << value << "\n";
    WriteTopClosing(out, depth, indent, "<<*************************************>>\n\n");
}

long DIntCell::SetValue(long v) {
    // Only the low 32 bits are kept, so 4294967301 is stored as 5.
    value = ssmodel_detail::To32(v);
    return 0;
}

long DIntCell::GetValue() const { return value; }

long DIntCell::SetBoolean() {
    flags |= kBoolean;
    return 0;
}

long DIntCell::SetNoBoolean() {
    flags &= ~kBoolean;
    return 0;
}

bool DIntCell::IsBoolean() const { return (flags & kBoolean) != 0; }
