#ifndef SSMODEL_MODEL_DRANGELIST_H
#define SSMODEL_MODEL_DRANGELIST_H

#include <fstream>

#include "SSExport.h"
#include "foundation/DSSList.h"
#include "foundation/DString.h"
#include "model/DRange.h"

// The workbook's named ranges in order; owns its ranges. Ranges with an ID other than
// -1 have IDs unique within the list.
class SSMODEL_API DRangeList : public DSSList {
public:
    // An empty list.
    DRangeList();
    // A list of clones of other's ranges.
    DRangeList(const DRangeList& other);
    // Replaces the ranges by clones of other's; self-assignment changes nothing.
    DRangeList& operator=(const DRangeList& other);
    // Deletes every range.
    ~DRangeList() override;

    // Appends a clone of r (the caller keeps r); 0x00220606 when r's ID is not -1 and
    // already in the list, 0x80220401 for null r, else 0x00220000.
    long AddRange(DRange* r);
    // The range at position i (0-based, owned by the list) or null; moves the cursor.
    DRange* GetRange(long i);
    // The first range whose name equals name, or null.
    DRange* GetRange(DString name);
    // The position of the first range with that ID, or -1.
    long GetIndexByID(long id);
    // Replaces the ranges by clones of src's, dropping duplicate IDs; 0x80220401 for
    // null src, else 0x00220000.
    long Copy(DRangeList* src);
    // A new list with clones of the ranges; the caller owns it.
    DRangeList* Clone();
    // Writes every range under the "RangeList Data" banner.
    void DumpData(std::ofstream& out, long depth, char* indent);

private:
    // Deletes every range and empties the list.
    void DeleteRanges();
};

#endif
