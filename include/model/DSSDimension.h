#ifndef SSMODEL_MODEL_DSSDIMENSION_H
#define SSMODEL_MODEL_DSSDIMENSION_H

#include <fstream>
#include <memory>

#include "SSExport.h"
#include "model/DCoord.h"

// A rectangular block of cells between an upper left (front) and a lower right (back)
// corner, possibly across sheets; a block with only a start is a single cell.
class SSMODEL_API DSSDimension {
public:
    // No corners.
    DSSDimension();
    // Clones both corners of other.
    DSSDimension(const DSSDimension& other);
    // Replaces both corners by clones of other's; self-assignment changes nothing.
    DSSDimension& operator=(const DSSDimension& other);
    // Deletes both corners.
    virtual ~DSSDimension();

    // Replaces the start by a clone of c (null: no start), then orders the corners;
    // returns 0x00220000.
    virtual long SetStart(const DCoord* c);
    // Replaces the end by a clone of c (null: no end), then orders the corners;
    // returns 0x00220000.
    virtual long SetEnd(const DCoord* c);
    // The start corner (owned by the block) or null.
    virtual DCoord* GetStart() const;
    // The end corner (owned by the block) or null.
    virtual DCoord* GetEnd() const;
    // Shifts each present corner by offset; null changes nothing; returns 0x00220000.
    virtual long AdjustThis(const DCoord* offset);
    // True when both corners are present.
    virtual bool IsRange() const;
    // True when the block spans sheets: two corners on different given sheets, or a lone
    // corner with a sheet.
    virtual bool Is3D() const;
    // Takes src's start, and its end when it has one; null changes nothing;
    // returns 0x00220000.
    virtual long Copy(const DSSDimension* src);
    // Writes both corners under the "DSSDimension Data :" heading.
    virtual void DumpData(std::ofstream& out, long depth, char* indent);

private:
    // Sorts sheet, column and row numbers between the two corners; returns 0x00220000.
    virtual long VerifyEnds();

    std::unique_ptr<DCoord> start;
    std::unique_ptr<DCoord> end;
};

#endif
