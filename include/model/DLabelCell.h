// DLabelCell: a cell holding text, a DString kept in the character set it was stored in.
// Kind 1.
#ifndef SSMODEL_MODEL_DLABELCELL_H
#define SSMODEL_MODEL_DLABELCELL_H

#include <fstream>

#include "SSExport.h"
#include "foundation/DString.h"
#include "model/DCell.h"

// A label (default empty). Copying copies it; copying from another cell class is refused.
class SSMODEL_API DLabelCell : public DCell {
public:
    // Kind 1, empty label.
    DLabelCell();
    DLabelCell(const DLabelCell& other);
    DLabelCell& operator=(const DLabelCell& other);
    ~DLabelCell() override;

    // Assignment from src when it is a DLabelCell; a null or other cell changes nothing.
    void Copy(const DCell* src) override;
    // A new DLabelCell equal to this one; the caller owns it.
    DCell* Clone() const override;
    // Writes the label cell dump: banner, the cell part, the label's dump, closing banner.
    void DumpData(std::ofstream& out, long depth, char* indent) override;

    // Copies s (text and string type); 0, or 0x80220401 for null s (no change).
    long SetLabel(const DString* s);
    // A copy of the label.
    DString GetLabel() const;

private:
    DString label;
};

#endif  // SSMODEL_MODEL_DLABELCELL_H
