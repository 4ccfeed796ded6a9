// DCoord: one cell's coordinate, a sheet, a column and a row, all 0-based; sheet -1 means
// that no sheet is given. Used for cell locations, block corners, pane positions and offsets.
#ifndef SSMODEL_MODEL_DCOORD_H
#define SSMODEL_MODEL_DCOORD_H

#include <fstream>

#include "SSExport.h"

// A plain coordinate; a new one has sheet, column and row -1 (not set). Values are 32-bit and
// never validated. Copy and Clone are virtual so that a DCoord* keeps the derived kind.
class SSMODEL_API DCoord {
public:
    // Sheet, column and row -1.
    DCoord();
    // Copies sheet, column and row.
    DCoord(const DCoord& other);
    // Copies sheet, column and row; self-assignment changes nothing.
    DCoord& operator=(const DCoord& other);

    // Stores the sheet unchecked (-1: no sheet); returns 0.
    long SetSheet(long sheet);
    // Stores the column unchecked (0 is column A); returns 0.
    long SetColumn(long column);
    // Stores the row unchecked (0 is the first row); returns 0.
    long SetRow(long row);
    // The sheet, -1 when none is given.
    long GetSheet() const;
    // The column.
    long GetColumn() const;
    // The row.
    long GetRow() const;

    // Copies sheet, column and row of src (a null src changes nothing); returns 0x00220000.
    virtual long Copy(const DCoord* src);
    // A new coordinate of the same kind equal to this one; the caller owns it.
    virtual DCoord* Clone() const;
    // Writes the full dump ("*** DCoord Data ***" at depth 0, "DCoord Data:" nested).
    virtual void DumpData(std::ofstream& out, long depth, char* indent) const;
    // Writes the condensed form, for example B:C5 (sheet letters and colon only with a sheet),
    // with no indent and no line end.
    virtual void DumpDataCondensed(std::ofstream& out) const;
    // Virtual so that a DLocationCoord deleted through a DCoord* is destroyed whole; declared
    // after the four operations above to keep their slot order.
    virtual ~DCoord();

    // Adds offset's column and row, and its sheet unless that is -1; returns 0, or
    // 0x80220401 for a null offset (nothing changes). No range check on the result.
    long AdjustThis(const DCoord* offset);
    // True when other is not null and sheet, column and row are all equal (flags ignored).
    bool IsEqual(const DCoord* other) const;
    // IsEqual(&other).
    bool operator==(const DCoord& other) const;

private:
    long sheet;
    long column;
    long row;
};

#endif  // SSMODEL_MODEL_DCOORD_H
