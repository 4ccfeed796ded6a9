// DCell: one cell as it travels from a reader to a writer: its kind, location, style index and
// optional note. Derived classes add the content; the library stores no cells.
#ifndef SSMODEL_MODEL_DCELL_H
#define SSMODEL_MODEL_DCELL_H

#include <fstream>
#include <memory>

#include "SSExport.h"
#include "model/DCoord.h"
#include "model/DNote.h"

// The common part of every cell. The cell owns its note: created on the first SetNote, replaced
// in place by later ones, deleted by RemoveNote, by assignment from a cell without a note and
// by the destructor. Setters return 0; null pointers are refused with 0x80220401.
class SSMODEL_API DCell {
public:
    // The cell kinds, the value of GetType(); fixed values shared with the modules.
    enum CellType {
        CELL_EMPTY = 0,    // DCell: no content
        CELL_LABEL = 1,    // DLabelCell: text
        CELL_VALUE = 2,    // DValueCell: floating-point number, error or not-available
        CELL_INT = 3,      // DIntCell: whole number or logical value
        CELL_FORMULA = 4   // DFormulaCell: formula with its last result
    };

    // Kind 0, location unset, style -1 (none given), no note.
    DCell();
    // Copies kind, location and style, and the note deeply.
    DCell(const DCell& other);
    // Copies kind, location and style; the note deeply (reusing this cell's note object), or
    // this cell's note is deleted when other has none. Self-assignment changes nothing.
    DCell& operator=(const DCell& other);
    virtual ~DCell();

    // Assignment from src, which is a cell of the same class; a null src changes nothing.
    virtual void Copy(const DCell* src);
    // A new cell of the same class equal to this one; the caller owns it.
    virtual DCell* Clone() const;
    // Writes the cell's dump ("<<********* Cell Data **********>>" at depth 0, "Cell Data:"
    // nested): location, style index and note.
    virtual void DumpData(std::ofstream& out, long depth, char* indent);

    // The cell kind (see CellType).
    long GetType() const;
    // Stores the kind unchecked; returns 0.
    long SetType(long type);
    // Copies sheet, column and row of c into the location; 0, or 0x80220401 for null c.
    long SetCellLocation(const DCoord* c);
    // The embedded location, owned by the cell.
    DCoord* GetCellLocation();
    // The embedded location, owned by the cell.
    const DCoord* GetCellLocation() const;
    // Stores the style index; a negative value is stored as 0. Returns 0.
    long SetStyle(long style);
    // The style index; -1 when none was ever given.
    long GetStyle() const;
    // Copies n (style and text) into the cell's note, creating it first if needed; the caller
    // keeps n. 0, or 0x80220401 for null n.
    long SetNote(const DNote* n);
    // The cell's note, owned by the cell, or null.
    DNote* GetNote() const;
    // Deletes the note if there is one; returns 0 in every case.
    long RemoveNote();

private:
    long type;
    DCoord location;
    long style;
    std::unique_ptr<DNote> note;
};

#endif  // SSMODEL_MODEL_DCELL_H
