// DLocationCoord: a coordinate inside a formula reference, with the absolute/relative marks
// of its row and column (the dollar signs of an absolute reference).
#ifndef SSMODEL_MODEL_DLOCATIONCOORD_H
#define SSMODEL_MODEL_DLOCATIONCOORD_H

#include <fstream>

#include "SSExport.h"
#include "model/DCoord.h"

// A DCoord with flags: bit 0 set = relative row, bit 1 set = relative column; a clear bit is
// absolute, so a new one is absolute in both axes. Cloned and copied with its flags.
class SSMODEL_API DLocationCoord : public DCoord {
public:
    // As DCoord(), absolute row and column.
    DLocationCoord();
    // Copies sheet, column, row and flags.
    DLocationCoord(const DLocationCoord& other);
    // Copies sheet, column, row and flags; self-assignment changes nothing.
    DLocationCoord& operator=(const DLocationCoord& other);
    ~DLocationCoord() override;

    // Marks the row relative; returns 0x00220000.
    long SetRowRelative();
    // Marks the row absolute; returns 0x00220000.
    long SetRowAbsolute();
    // Marks the column relative; returns 0x00220000.
    long SetColumnRelative();
    // Marks the column absolute; returns 0x00220000.
    long SetColumnAbsolute();
    // True when the row is relative.
    bool IsRowRelative() const;
    // True when the column is relative.
    bool IsColumnRelative() const;

    // Copies sheet, column and row of src and, when src is a DLocationCoord, its flags (a
    // plain DCoord leaves the flags as they are); a null src changes nothing. 0x00220000.
    long Copy(const DCoord* src) override;
    // A new DLocationCoord equal to this one, flags included; the caller owns it.
    DCoord* Clone() const override;
    // The full dump, with "(Absolute) $" before an absolute column or row.
    void DumpData(std::ofstream& out, long depth, char* indent) const override;
    // The condensed form with "$" before an absolute column or row, for example $A$1.
    void DumpDataCondensed(std::ofstream& out) const override;

private:
    unsigned long flags;
};

#endif  // SSMODEL_MODEL_DLOCATIONCOORD_H
