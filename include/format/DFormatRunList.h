// DFormatRunList: the format runs of one cell's text, kept sorted, disjoint and merged: a new
// run overwrites the positions it covers and joins touching neighbours of the same value.
#ifndef SSMODEL_FORMAT_DFORMATRUNLIST_H
#define SSMODEL_FORMAT_DFORMATRUNLIST_H

#include <fstream>
#include <vector>

#include "SSExport.h"
#include "format/DFormatRun.h"

// Runs stored by value in ascending position order, with an iterator for walking them.
// Pointers returned by the lookups stay valid only until the next change to the list.
// Every position keeps the value of the last run that covered it; no run ends before it starts.
class SSMODEL_API DFormatRunList {
public:
    // No runs, iterator 0.
    DFormatRunList();
    // Copies the runs; the iterator starts at 0.
    DFormatRunList(const DFormatRunList& other);
    // Replaces the runs by copies of other's; the iterator is kept.
    DFormatRunList& operator=(const DFormatRunList& other);
    ~DFormatRunList();

    // Gives the positions run->start..run->end the run's value, splitting, shortening or
    // joining stored runs. 0; 0x80220401 for null run; 0x8022060C (no change) for a run whose
    // start is not set, whose end lies before its start or beyond the 32-bit range.
    long AddFormatRun(const DFormatRun* run);
    // AddFormatRun of the run start..end with value (negative positions mean not set).
    long SetValue(long start, long end, long value);
    // The value of a stored run that overlaps start..end, or -1 when none does.
    long GetValue(long start, long end) const;
    // A stored run that overlaps run's range, or null (also for a null run).
    DFormatRun* GetFormatRun(const DFormatRun* run);
    // Sets the iterator to index; the run there, or null when index is negative or not below
    // the count.
    DFormatRun* GetFormatRun(long index);
    // Sets the iterator to 0; the first run, or null when there are none.
    DFormatRun* GetFirstFormatRun();
    // Advances the iterator; the run there, or null once it has passed the last run.
    DFormatRun* GetNextFormatRun();
    // The number of runs.
    long GetNumberOfRuns() const;
    // Removes the run at index (later runs move down); an index outside the list changes
    // nothing. The iterator stays. Returns 0.
    long DeleteFormatRun(long index);
    // Removes all runs; the iterator stays. Returns 0.
    long Clear();

    // Writes "*** Format Run List ***" (depth 0) or "Format Run List:", the count, each run
    // one level deeper, and the iterator.
    void DumpData(std::ofstream& out, long depth, char* indent) const;

private:
    long Insert(long index, const DFormatRun& run);
    long Overwrite(long start, long end, long value);

    long iterator;
    std::vector<DFormatRun> runs;
};

#endif  // SSMODEL_FORMAT_DFORMATRUNLIST_H
