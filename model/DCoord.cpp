// Plain cell coordinates.
#include "model/DCoord.h"

#include "SSStatus.h"
#include "model/CoordText.h"

using ssmodel_detail::To32;

// -1 in each field means unset. For the sheet it has lasting meaning: the dumps leave the sheet
// out, and AdjustThis reads it as no change of sheet.
DCoord::DCoord() : sheet(-1), column(-1), row(-1) {}

DCoord::DCoord(const DCoord& other) : sheet(other.sheet), column(other.column), row(other.row) {}

DCoord& DCoord::operator=(const DCoord& other) {
    if (this != &other) {
        sheet = other.sheet;
        column = other.column;
        row = other.row;
    }
    return *this;
}

DCoord::~DCoord() = default;

long DCoord::SetSheet(long value) {
    sheet = To32(value);
    return 0;
}

long DCoord::SetColumn(long value) {
    column = To32(value);
    return 0;
}

long DCoord::SetRow(long value) {
    row = To32(value);
    return 0;
}

long DCoord::GetSheet() const { return sheet; }
long DCoord::GetColumn() const { return column; }
long DCoord::GetRow() const { return row; }

long DCoord::Copy(const DCoord* src) {
    // The qualified call copies only sheet, column and row. DLocationCoord::Copy relies on this
    // and adds its marks itself.
    if (src != nullptr) DCoord::operator=(*src);
    return SS_OK;
}

DCoord* DCoord::Clone() const { return new DCoord(*this); }

void DCoord::DumpData(std::ofstream& out, long depth, char* indent) const {
    ssmodel_detail::WriteCoordDump(out, depth, indent, sheet, column, row, "", "");
}

void DCoord::DumpDataCondensed(std::ofstream& out) const {
    ssmodel_detail::WriteCondensed(out, sheet, column, row, "", "");
}

long DCoord::AdjustThis(const DCoord* offset) {
    if (offset == nullptr) return SSR_NULL_ARG_ERR;
    // Sums wrap as 32-bit values do.
    column = To32(static_cast<long long>(column) + offset->column);
    row = To32(static_cast<long long>(row) + offset->row);
    // An offset sheet of -1 means none, so it cannot move back one sheet. Sheet 1, column 2, row 3
    // adjusted by sheet -1, column 1, row -2 gives sheet 1, column 3, row 1.
    if (offset->sheet != -1) sheet = To32(static_cast<long long>(sheet) + offset->sheet);
    return 0;
}

bool DCoord::IsEqual(const DCoord* other) const {
    // Null equals nothing. Only the numbers are compared, so references that differ just in
    // absolute or relative marks are equal here.
    return other != nullptr && sheet == other->sheet && column == other->column && row == other->row;
}

bool DCoord::operator==(const DCoord& other) const { return IsEqual(&other); }
