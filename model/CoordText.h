// Text forms shared by the coordinate dumps.
#ifndef SSMODEL_MODEL_COORDTEXT_H
#define SSMODEL_MODEL_COORDTEXT_H

#include <ostream>

namespace ssmodel_detail {

// Writes a column (or sheet) number as bijective base-26 letters: 0 A, 25 Z, 26 AA, 701 ZZ,
// 702 AAA. Values of 702 and more keep their last three letters; a negative value gives one
// character below 'A' (-1 gives '@').
void WriteColumnLetters(std::ostream& out, long value);

// Writes the condensed form of a coordinate: sheet letters and ':' when the sheet is not -1,
// columnMark, the column letters, rowMark and row + 1.
void WriteCondensed(std::ostream& out, long sheet, long column, long row, const char* columnMark,
                    const char* rowMark);

// Writes the full coordinate dump (header, sheet line when the sheet is not -1, column and row
// lines with their marks, closing banner at depth 0).
void WriteCoordDump(std::ostream& out, long depth, char* indent, long sheet, long column, long row,
                    const char* columnMark, const char* rowMark);

// A value kept as a 32-bit two's complement pattern, as the model's coordinates are.
long To32(long long value);

}  // namespace ssmodel_detail

#endif  // SSMODEL_MODEL_COORDTEXT_H
