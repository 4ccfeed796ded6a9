// DValueCell: a cell holding a floating-point number, or the error or not-available marker.
// Kind 2. The number stays in place under a marker.
#ifndef SSMODEL_MODEL_DVALUECELL_H
#define SSMODEL_MODEL_DVALUECELL_H

#include <fstream>

#include "SSExport.h"
#include "model/DCell.h"

// A double (default 0.0) and its kind: number, error value or not-available value.
// Copying copies both; copying from another cell class is refused (no change).
class SSMODEL_API DValueCell : public DCell {
public:
    // Kind 2, value 0.0, a number.
    DValueCell();
    DValueCell(const DValueCell& other);
    DValueCell& operator=(const DValueCell& other);
    ~DValueCell() override;

    // Assignment from src when it is a DValueCell; a null or other cell changes nothing.
    void Copy(const DCell* src) override;
    // A new DValueCell equal to this one; the caller owns it.
    DCell* Clone() const override;
    // Writes the value cell dump: banner, the cell part one level deeper, value and marker.
    void DumpData(std::ofstream& out, long depth, char* indent) override;

    // Stores v and makes the cell a number again; returns 0.
    long SetValue(double v);
    // Marks the cell as holding an error value; the number stays. Returns 0.
    long SetValueERR();
    // Marks the cell as holding the not-available value; the number stays. Returns 0.
    long SetValueNA();
    // True when the cell holds an error value.
    bool IsValueERR() const;
    // True when the cell holds the not-available value.
    bool IsValueNA() const;
    // The stored number, whatever the marker.
    double GetValue() const;

private:
    double value;
    long valueKind;
};

#endif  // SSMODEL_MODEL_DVALUECELL_H
