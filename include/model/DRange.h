#ifndef SSMODEL_MODEL_DRANGE_H
#define SSMODEL_MODEL_DRANGE_H

#include <fstream>
#include <memory>

#include "SSExport.h"
#include "foundation/DString.h"
#include "model/DSSDimension.h"

// A named range of the workbook: a name, an ID (-1: none) that formula tokens refer to,
// a block of cells and a description.
class SSMODEL_API DRange {
public:
    // Empty name and description, no block, ID -1.
    DRange();
    // As Copy(&other).
    DRange(const DRange& other);
    // As Copy(&other).
    DRange& operator=(const DRange& other);
    // Deletes the block.
    ~DRange();

    // Stores a copy of the name; returns 0x00220000.
    long SetName(const DString& n);
    // A copy of the name.
    DString GetName();
    // Stores a copy of the description; returns 0x00220000.
    long SetDescription(const DString& d);
    // A copy of the description.
    DString GetDescription();
    // Stores the ID unchecked; returns 0x00220000.
    long SetID(long id);
    // The ID, -1 when the range has none.
    long GetID() const;
    // Creates the block if needed and copies d into it (null: creation only);
    // returns 0x00220000.
    long SetDimension(const DSSDimension* d);
    // The block, created empty on first call; owned by the range.
    DSSDimension* GetDimension();
    // Copies name, description, ID and block of src; null changes nothing;
    // returns 0x00220000.
    long Copy(DRange* src);
    // A new range equal to this one; the caller owns it.
    DRange* Clone();
    // Writes the range in record style.
    void DumpData(std::ofstream& out, long depth, char* indent);

private:
    DString name;
    std::unique_ptr<DSSDimension> dimension;
    DString description;
    long id;
};

#endif
