// Code page 932 (Shift-JIS) character counting and validity.
#include "foundation/Cp932.h"

namespace ssmodel_detail {

long Cp932CountChars(const char* s, std::size_t len) {
    long count = 0;
    std::size_t i = 0;
    while (i < len) {
        if (Cp932IsLeadByte(static_cast<unsigned char>(s[i]))) {
            // The length test comes first so that a lead byte at the end is rejected without
            // reading past it. Bytes 0x83 0x41 0x42 count as two characters.
            if (i + 1 >= len || !Cp932IsTrailByte(static_cast<unsigned char>(s[i + 1]))) return -1;
            i += 2;
        } else {
            ++i;
        }
        ++count;
    }
    return count;
}

}  // namespace ssmodel_detail
