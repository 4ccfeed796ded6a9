// DWorksheetList: the ordered worksheets of a workbook; it owns them.
// A worksheet's position in the list is its sheet number in coordinates.
#ifndef SSMODEL_MODEL_DWORKSHEETLIST_H
#define SSMODEL_MODEL_DWORKSHEETLIST_H

#include <fstream>

#include "SSExport.h"
#include "foundation/DSSList.h"
#include "model/DWorksheet.h"

class SSMODEL_API DWorksheetList : public DSSList {
public:
    // An empty list.
    DWorksheetList();
    // Deletes every worksheet.
    ~DWorksheetList() override;
    // A copy owns copies of the source's worksheets, in the same order.
    DWorksheetList(const DWorksheetList& other);
    DWorksheetList& operator=(const DWorksheetList& other);

    // Appends a new default worksheet, owned by the list; its sheet number is the count before.
    DWorksheet* NewWorksheet();
    // The worksheet at position i (0-based), or null when out of range; moves the cursor.
    DWorksheet* GetWorksheet(long i);
    // The number of worksheets.
    long GetNumOfWorksheets() const;
    // Removes and deletes the worksheet at i; later sheets move down one. Out of range: nothing.
    void DeleteWorksheet(long i);
    // Writes the list's dump: every worksheet's dump at depth + 1.
    void DumpData(std::ofstream& out, long depth, char* indent);

private:
    void DeleteAll();
    void AppendCopiesOf(const DWorksheetList& other);
};

#endif  // SSMODEL_MODEL_DWORKSHEETLIST_H
