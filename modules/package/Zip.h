// Zip containers read from memory through their central directory, with limits checked before
// anything is inflated: what every zip-based spreadsheet format shares.
#ifndef SSMOD_PACKAGE_ZIP_H
#define SSMOD_PACKAGE_ZIP_H

#include "package/Source.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sspkg {

// Limits on what one container may unpack to.
struct ZipLimits {
    uint64_t maxEntry = 1ull << 30;  // bytes of one entry
    uint64_t maxTotal = 4ull << 30;  // bytes of all entries
    uint32_t maxEntries = 100000;    // entries in the directory
    uint32_t maxRatio = 1100;        // inflated bytes per compressed byte (deflate's limit is ~1032)
};

// One entry of the central directory.
struct ZipEntry {
    std::string name;         // as stored, with '\' read as '/'
    uint64_t compressedSize = 0;
    uint64_t size = 0;        // the size the directory claims
    uint64_t dataOffset = 0;  // where the entry's data starts in the container
    uint32_t crc = 0;
    uint16_t method = 0;      // 0 stored, 8 deflated
};

class ZipArchive {
public:
    // Reads the directory of the container `data` (not copied; it must outlive the archive).
    // False with the reason in `why` when the container is not a zip file, is truncated, has
    // entries outside the file or names that climb out of the package ("../"), uses a method
    // other than stored or deflated, or claims more than `limits` allow (ZIP64 included).
    bool Open(std::string_view data, std::string& why, const ZipLimits& limits = ZipLimits());
    const std::vector<ZipEntry>& Entries() const { return entries_; }
    // The entry of that part name, compared without regard to ASCII case, '\' read as '/' and
    // a leading '/' ignored; null when there is none.
    const ZipEntry* Find(std::string_view name) const;
    // The entry's bytes in chunks, inflated and checked against its CRC and size at the end.
    std::unique_ptr<ByteSource> OpenEntry(const ZipEntry& entry) const;
    // The whole entry in `out`; false with the reason in `why`.
    bool ReadAll(const ZipEntry& entry, std::string& out, std::string& why) const;

private:
    std::string_view data_;
    std::vector<ZipEntry> entries_;
    std::vector<std::string> folded_;  // upper-case names in the order of entries_, for Find
    std::unordered_map<std::string, size_t> index_;  // folded name -> its first entry
};

// True when `data` starts like a zip container.
bool IsZip(std::string_view data);

}  // namespace sspkg

#endif  // SSMOD_PACKAGE_ZIP_H
