// The manual page breaks of one direction of a page setup.
#ifndef SSMODEL_SETTINGS_DPAGEBREAKLIST_H
#define SSMODEL_SETTINGS_DPAGEBREAKLIST_H

#include <fstream>

#include "SSExport.h"
#include "foundation/DSSList.h"

// The manual page breaks of one direction: each break is a 0-based row or column number at
// which a new page starts, kept in the order added. The list owns the stored values.
class SSMODEL_API DPageBreakList : public DSSList {
public:
    // An empty list.
    DPageBreakList();
    // Deletes every break value, then the list records.
    ~DPageBreakList() override;
    // A copy holding its own values of other's breaks, in order (moves other's cursor).
    DPageBreakList(const DPageBreakList& other);
    // Replaces this list's breaks by copies of other's; self-assignment changes nothing.
    DPageBreakList& operator=(const DPageBreakList& other);

    // Appends a break at position (0 for a negative position); the cursor stands on it. SS_OK.
    long SetPageBreak(long position);
    // The position of the break at index (0-based); -1 for an index outside the list.
    long GetPageBreak(long index);
    // Adds delta to the break at index, flooring the result at 0; SS_OK. An index outside
    // the list changes nothing and returns SSR_BAD_POSITION.
    long AdjustPageBreak(long index, long delta);
    // Removes and deletes the break at index; an index outside the list removes nothing.
    // SS_OK in both cases.
    long DeletePageBreak(long index);
    // Removes and deletes every break, starting from the last; SS_OK.
    long DeleteAllBreaks();
    // Replaces this list's breaks by copies of other's, in order; NULL (or this list itself)
    // changes nothing. Reading other moves its cursor. SS_OK.
    long Copy(DPageBreakList* other);

    // Writes one "Page Break AT : " line per break; no header, nothing for an empty list.
    void DumpData(std::ofstream& out, long depth, char* indent);

private:
    void CopyBreaksOf(const DPageBreakList& other);
};

#endif  // SSMODEL_SETTINGS_DPAGEBREAKLIST_H
