// DIntCell: a cell holding a whole number, or a logical value (0 false, non-zero true) when
// its logical flag is set. Kind 3.
#ifndef SSMODEL_MODEL_DINTCELL_H
#define SSMODEL_MODEL_DINTCELL_H

#include <fstream>

#include "SSExport.h"
#include "model/DCell.h"

// A 32-bit whole number (default 0) with a logical-value flag (default clear).
// Copying copies value and flag; copying from another cell class is refused (no change).
class SSMODEL_API DIntCell : public DCell {
public:
    // Kind 3, value 0, not logical.
    DIntCell();
    DIntCell(const DIntCell& other);
    DIntCell& operator=(const DIntCell& other);
    ~DIntCell() override;

    // Assignment from src when it is a DIntCell; a null or other cell changes nothing.
    void Copy(const DCell* src) override;
    // A new DIntCell equal to this one; the caller owns it.
    DCell* Clone() const override;
    // Writes the integer cell dump: banner, the cell part one level deeper, the value.
    void DumpData(std::ofstream& out, long depth, char* indent) override;

    // Stores the value (32-bit); returns 0.
    long SetValue(long value);
    // The value.
    long GetValue() const;
    // Marks the value as a logical value; returns 0.
    long SetBoolean();
    // Marks the value as a plain number; returns 0.
    long SetNoBoolean();
    // True when the value is a logical value.
    bool IsBoolean() const;

private:
    long value;
    unsigned long flags;
};

#endif  // SSMODEL_MODEL_DINTCELL_H
