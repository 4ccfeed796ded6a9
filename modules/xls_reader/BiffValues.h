// Cell values and keys that the BIFF8 (xls) and BIFF12 (xlsb) sheet readers both use.
#ifndef SSMOD_XLS_READER_BIFFVALUES_H
#define SSMOD_XLS_READER_BIFFVALUES_H

#include <cstdint>
#include <cstring>

namespace ssmod {

// One number ordering cells by row, then column, for rows and columns from 0.
inline uint64_t BiffCellKey(long row, long col) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(row)) << 32) | static_cast<uint32_t>(col);
}

// The number an RK value stands for: a 30-bit integer or the high 30 bits of a double,
// divided by 100 when its lowest bit is set.
inline double BiffRkValue(uint32_t rk) {
    double v;
    if (rk & 0x02) {
        v = static_cast<double>(static_cast<int32_t>(rk) >> 2);
    } else {
        uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 0x01) ? v / 100.0 : v;
}

}  // namespace ssmod

#endif  // SSMOD_XLS_READER_BIFFVALUES_H
