// Code page 932 (Shift-JIS) character rules used by the Shift-JIS strings: lead bytes,
// character walking, counting and validity. The process locale is never consulted.
#ifndef SSMODEL_FOUNDATION_CP932_H
#define SSMODEL_FOUNDATION_CP932_H

#include <cstddef>

namespace ssmodel_detail {

// True for a byte that starts a two-byte character (0x81-0x9F, 0xE0-0xFC).
inline bool Cp932IsLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// True for a byte that may follow a lead byte (0x40-0x7E, 0x80-0xFC).
inline bool Cp932IsTrailByte(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Number of characters in the `len` bytes at `s`, a lead byte and its trail byte counting
// as one; -1 when the text is invalid (a lead byte without a trail byte after it).
long Cp932CountChars(const char* s, std::size_t len);

// Size in bytes (1 or 2) of the character starting at byte `pos` of the valid text of
// `len` bytes at `s`; `pos` must be below `len`.
inline std::size_t Cp932CharSize(const char* s, std::size_t pos, std::size_t len) {
    return (Cp932IsLeadByte(static_cast<unsigned char>(s[pos])) && pos + 1 < len) ? 2 : 1;
}

// Character code of the character starting at byte `pos` (lead byte * 256 + trail byte
// for a two-byte character, else the byte); same preconditions as Cp932CharSize.
inline unsigned short Cp932CharCode(const char* s, std::size_t pos, std::size_t len) {
    const unsigned char b = static_cast<unsigned char>(s[pos]);
    if (Cp932CharSize(s, pos, len) == 2) {
        return static_cast<unsigned short>((b << 8) | static_cast<unsigned char>(s[pos + 1]));
    }
    return b;
}

}  // namespace ssmodel_detail

#endif  // SSMODEL_FOUNDATION_CP932_H
