// Cells holding a floating-point number, an error value or the not-available value.
#include "model/DValueCell.h"

#include "diagnostics/DumpHelpers.h"

namespace {
// The kind tells how to read value. Only kNumber makes the stored double the cell's content.
constexpr long kNumber = 0;
constexpr long kError = 1;
constexpr long kNotAvailable = 2;
}  // namespace

DValueCell::DValueCell() : DCell(), value(0.0), valueKind(kNumber) { SetType(CELL_VALUE); }

DValueCell::DValueCell(const DValueCell& other) : DCell(other), value(other.value), valueKind(other.valueKind) {}

DValueCell& DValueCell::operator=(const DValueCell& other) {
    if (this != &other) {
        // The base assignment carries over the part of the cell held in DCell; without it only the
        // number and its kind would change.
        DCell::operator=(other);
        value = other.value;
        valueKind = other.valueKind;
    }
    return *this;
}

DValueCell::~DValueCell() = default;

// A null source or a cell of another type fails the dynamic_cast and leaves this cell unchanged,
// without any report to the caller.
void DValueCell::Copy(const DCell* src) {
    if (const auto* cell = dynamic_cast<const DValueCell*>(src)) *this = *cell;
}

// The caller owns the new cell.
DCell* DValueCell::Clone() const { return new DValueCell(*this); }

void DValueCell::DumpData(std::ofstream& out, long depth, char* indent) {
    using namespace ssmodel_detail;
    WriteHeading(out, depth, indent, "*** Value Cell Data ***\n", "Value Cell Data:\n");
    DCell::DumpData(out, depth + 1, indent);
    out << indent << "Value:  " << value << "\n";
    if (valueKind != kNumber) {
        out << indent << "Value Type : " << (valueKind == kNotAvailable ? "N/A" : "ERR");
        EndLine(out);
    }
    WriteTopClosing(out, depth, indent, kTopClosing);
}

// Storing a number also ends an earlier ERR or N/A state. The reverse does not clear the number:
// after SetValue(3.5) and SetValueERR, GetValue still returns 3.5, so callers should ask
// IsValueERR and IsValueNA first.
long DValueCell::SetValue(double v) {
    value = v;
    valueKind = kNumber;
    return 0;
}

long DValueCell::SetValueERR() {
    valueKind = kError;
    return 0;
}

long DValueCell::SetValueNA() {
    valueKind = kNotAvailable;
    return 0;
}

bool DValueCell::IsValueERR() const { return valueKind == kError; }

bool DValueCell::IsValueNA() const { return valueKind == kNotAvailable; }

double DValueCell::GetValue() const { return value; }
