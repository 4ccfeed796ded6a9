// Text forms shared by the coordinate dumps.
#include "model/CoordText.h"

#include <cstdint>

#include "diagnostics/DumpHelpers.h"

namespace ssmodel_detail {

// Going through the unsigned type keeps just the low 32 bits, whatever the width of long:
// 4294967295 becomes -1 and 4294967301 becomes 5.
long To32(long long value) {
    return static_cast<long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

void WriteColumnLetters(std::ostream& out, long value) {
    long long c = value;
    // One letter covers 26 values and two cover 26 * 26 = 676 more, hence the limit of 702.
    const int count = c < 26 ? 1 : (c < 702 ? 2 : 3);
    char letters[3];
    // Letters from the last to the first; the remainder is taken toward zero.
    for (int i = count - 1; i >= 0; --i) {
        const long long rest = c % 26;
        letters[i] = static_cast<char>('A' + rest);
        // The -1 is there because no letter stands for zero. For 28 the remainder 2 gives 'C',
        // then (28 - 2) / 26 - 1 = 0 gives 'A', so the result is AC.
        c = (c - rest) / 26 - 1;
    }
    out.write(letters, count);
}

void WriteCondensed(std::ostream& out, long sheet, long column, long row, const char* columnMark,
                    const char* rowMark) {
    if (sheet != -1) {
        WriteColumnLetters(out, sheet);
        out << ':';
    }
    out << columnMark;
    WriteColumnLetters(out, column);
    // Widening before adding 1 lets row 2147483647 print as 2147483648 instead of overflowing
    // where long has 32 bits.
    out << rowMark << (static_cast<long long>(row) + 1);
}

void WriteCoordDump(std::ostream& out, long depth, char* indent, long sheet, long column, long row,
                    const char* columnMark, const char* rowMark) {
    WriteHeading(out, depth, indent, "*** DCoord Data ***\n", "DCoord Data:\n");
    {
        IndentScope scope(indent, depth);
        if (sheet != -1) out << indent << "Sheet: " << sheet << "\n";
        out << indent << "Column: " << columnMark << column << "\n";
        out << indent << "Row: " << rowMark << row << "\n";
    }
    WriteTopClosing(out, depth, indent, kTopClosing);
}

}  // namespace ssmodel_detail
