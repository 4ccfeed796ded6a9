// Zip directory checks.
#include "orcus_reader/ZipGuard.h"

#include <cstdint>

namespace ssmod {
namespace {

// Reads little-endian whatever the machine's byte order: bytes 50 4b 05 06 give 0x06054b50. The
// unsigned char casts stop bytes above 127 from sign-extending. There is no bounds check, so
// callers must make sure that at + 4 is within the data.
uint32_t U32(std::string_view d, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(d[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(d[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(d[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(d[at + 3])) << 24;
}
uint16_t U16(std::string_view d, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(d[at]) | static_cast<unsigned char>(d[at + 1]) << 8);
}

}  // namespace

// Walks the central directory and each entry's local header without unpacking anything. Returns
// false with `why` set at the first violation.
bool CheckZip(std::string_view d, const ZipLimits& limits, std::string& why) {
    const size_t n = d.size();
    if (n < 22) {
        why = "the file is too short to be a zip container";
        return false;
    }
    // The end-of-directory record lies in the last 22 + 65535 bytes.
    size_t eocd = std::string_view::npos;
    size_t lowest = n > 22 + 65535 ? n - 22 - 65535 : 0;
    // Searches backwards, so the last record wins. The decrement happens inside the test, so the
    // first position tried is n - 22 and the unsigned counter can't wrap: with n = 22 only 0 is
    // tried.
    for (size_t at = n - 22 + 1; at-- > lowest;) {
        if (U32(d, at) == 0x06054b50) {
            eocd = at;
            break;
        }
    }
    if (eocd == std::string_view::npos) {
        why = "the zip container has no directory (truncated?)";
        return false;
    }
    const uint32_t count = U16(d, eocd + 10);
    const uint32_t dirSize = U32(d, eocd + 12);
    const uint32_t dirOffset = U32(d, eocd + 16);
    // All bits set in these fields means that the real value is in a ZIP64 record.
    if (count == 0xFFFF || dirSize == 0xFFFFFFFF || dirOffset == 0xFFFFFFFF) {
        why = "ZIP64 containers are not supported";
        return false;
    }
    if (count > limits.maxEntries) {
        why = "the zip container has too many entries";
        return false;
    }
    // Added in 64 bits, as the sum of two 32-bit values could wrap and pass. The directory must
    // end at or before the end record.
    if (static_cast<unsigned long long>(dirOffset) + dirSize > eocd) {
        why = "the zip directory lies outside the file (truncated?)";
        return false;
    }
    unsigned long long total = 0;
    size_t at = dirOffset;
    for (uint32_t i = 0; i < count; ++i) {
        // 46 bytes is the fixed part of a directory entry. Testing it each round also catches a
        // previous entry whose lengths led past the directory.
        if (at + 46 > eocd || U32(d, at) != 0x02014b50) {
            why = "the zip directory is damaged";
            return false;
        }
        const uint32_t csize = U32(d, at + 20);
        const uint32_t usize = U32(d, at + 24);
        const uint16_t nameLen = U16(d, at + 28);
        const uint16_t extraLen = U16(d, at + 30);
        const uint16_t commentLen = U16(d, at + 32);
        const uint32_t local = U32(d, at + 42);
        if (csize == 0xFFFFFFFF || usize == 0xFFFFFFFF || local == 0xFFFFFFFF) {
            why = "ZIP64 entries are not supported";
            return false;
        }
        if (static_cast<unsigned long long>(local) + 30 > n || U32(d, local) != 0x04034b50) {
            why = "a zip entry lies outside the file (truncated?)";
            return false;
        }
        const uint32_t localC = U32(d, local + 18);
        const uint32_t localU = U32(d, local + 22);
        const uint16_t localName = U16(d, local + 26);
        const uint16_t localExtra = U16(d, local + 28);
        // Name and extra lengths come from the local header, where they may differ from the
        // directory's. The compressed size comes from the directory, because a streamed entry may
        // leave it zero locally.
        unsigned long long dataEnd = static_cast<unsigned long long>(local) + 30 + localName + localExtra + csize;
        if (dataEnd > n) {
            why = "a zip entry's data lies outside the file (truncated?)";
            return false;
        }
        // The two headers can disagree, so the larger claim counts: 10 in the directory and 2000
        // locally is taken as 2000. A size equal to a limit still passes.
        unsigned long long biggest = usize > localU ? usize : localU;
        if (biggest > limits.maxEntry || localC > n) {
            why = "a zip entry claims an uncompressed size beyond the limit";
            return false;
        }
        total += biggest;
        if (total > limits.maxTotal) {
            why = "the zip entries claim a total size beyond the limit";
            return false;
        }
        at += 46 + static_cast<size_t>(nameLen) + extraLen + commentLen;
    }
    return true;
}

}  // namespace ssmod
