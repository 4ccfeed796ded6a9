// A check of a zip container's directory before liborcus decompresses anything from it.
#ifndef SSMOD_ORCUS_READER_ZIPGUARD_H
#define SSMOD_ORCUS_READER_ZIPGUARD_H

#include <string>
#include <string_view>

namespace ssmod {

// Limits on what one zip container may unpack to.
struct ZipLimits {
    unsigned long long maxEntry = 1ull << 30;  // bytes of one entry
    unsigned long long maxTotal = 4ull << 30;  // bytes of all entries
    unsigned long maxEntries = 100000;
};

// True when `data` is a zip container whose directory is sound and within `limits`;
// otherwise false with the reason in `why`. Sizes are taken from the central directory and
// from each local header; ZIP64 entries are refused.
bool CheckZip(std::string_view data, const ZipLimits& limits, std::string& why);

}  // namespace ssmod

#endif  // SSMOD_ORCUS_READER_ZIPGUARD_H
