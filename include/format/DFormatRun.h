// DFormatRun: one run of rich text, a range of character positions start..end (inclusive)
// that share one value, typically the index of a font or text-attribute record.
#ifndef SSMODEL_FORMAT_DFORMATRUN_H
#define SSMODEL_FORMAT_DFORMATRUN_H

#include <fstream>

#include "SSExport.h"

// A plain run: start, end and value, each -1 until set (-1 start or end means not set).
// Stored by value in DFormatRunList.
class SSMODEL_API DFormatRun {
public:
    // Start, end and value -1.
    DFormatRun();
    DFormatRun(const DFormatRun& other) = default;
    // Copies start, end and value.
    DFormatRun& operator=(const DFormatRun& other);

    // Stores the first position; any negative value is stored as -1. Returns 0.
    long SetStart(long start);
    // Stores the last position (inclusive); any negative value is stored as -1. Returns 0.
    long SetEnd(long end);
    // Stores the value shared by the positions. Returns 0.
    long SetValue(long value);
    // The first position, -1 when not set.
    long GetStart() const;
    // The last position, -1 when not set.
    long GetEnd() const;
    // The value.
    long GetValue() const;

    // Writes "*** Format Run ***" (depth 0) or "Format Run:" and the start, end and value lines.
    void DumpData(std::ofstream& out, long depth, char* indent) const;

private:
    long start;
    long end;
    long value;
};

#endif  // SSMODEL_FORMAT_DFORMATRUN_H
