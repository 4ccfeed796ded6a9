// Cells holding text.
#include "model/DLabelCell.h"

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"

// Adds text to the common cell and keeps its own copy of it. Copying and dumping handle the common
// part through DCell first, then the label.
DLabelCell::DLabelCell() : DCell(), label() { SetType(CELL_LABEL); }

DLabelCell::DLabelCell(const DLabelCell& other) : DCell(other), label(other.label) {}

DLabelCell& DLabelCell::operator=(const DLabelCell& other) {
    if (this != &other) {
        DCell::operator=(other);
        label = other.label;
    }
    return *this;
}

DLabelCell::~DLabelCell() = default;

void DLabelCell::Copy(const DCell* src) {
    // A source that is null or not a label cell changes nothing, not even the location or style.
    if (const auto* cell = dynamic_cast<const DLabelCell*>(src)) *this = *cell;
}

DCell* DLabelCell::Clone() const { return new DLabelCell(*this); }

void DLabelCell::DumpData(std::ofstream& out, long depth, char* indent) {
    using namespace ssmodel_detail;
    WriteHeading(out, depth, indent, "<<********** Label Cell Data **********>>\n", "Label Cell Data:\n");
    // One level deeper, so the common part appears as a nested block without the top-level closing
    // banner.
    DCell::DumpData(out, depth + 1, indent);
    out << indent << "Label:\n";
    label.DumpData(out, depth + 2, indent);
    if (depth == 0) EndLine(out);
    // Written at every depth, nested or not.
    out << indent << "<<*************************************>>\n\n";
}

long DLabelCell::SetLabel(const DString* s) {
    if (s == nullptr) return SSR_NULL_ARG_ERR;
    label = *s;
    return 0;
}

// Returned by value: changing the result does not alter the cell, which needs SetLabel.
DString DLabelCell::GetLabel() const { return label; }
