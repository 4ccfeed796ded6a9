// CompoundFile: the sector-based container (a file system inside one file) that binary Office
// documents are stored in. Reads the header, the allocation tables and the directory from
// memory and hands out whole streams; every chain is checked before it is followed.
#ifndef SSMOD_XLS_READER_COMPOUNDFILE_H
#define SSMOD_XLS_READER_COMPOUNDFILE_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ssmod {

// A read-only view of a compound file held in memory (the bytes must outlive the object).
class CompoundFile {
public:
    // One directory entry.
    struct Entry {
        std::u16string name;      // as stored (UTF-16)
        int type = 0;             // 1 storage, 2 stream, 5 root
        uint32_t left = 0xFFFFFFFF, right = 0xFFFFFFFF, child = 0xFFFFFFFF;
        uint32_t start = 0;       // first sector (short sector for a small stream)
        uint64_t size = 0;        // stream size in bytes
    };

    // True when `data` begins with the container's signature.
    static bool HasSignature(std::string_view data);

    // Reads the header, the allocation tables and the directory. Returns false with a one-line
    // reason in `why` when the container is damaged; nothing is read past `data`.
    bool Open(std::string_view data, std::string& why);

    // The index of the stream named `name` (ASCII, compared without regard to case) directly in
    // the root storage, or -1.
    long FindRootStream(std::string_view name) const;
    // The directory entries, in directory order.
    const std::vector<Entry>& Entries() const { return entries_; }

    // The bytes of stream `index`: a view into the file when its sectors follow one another,
    // otherwise a copy in `storage`. False with a reason when its chain is damaged.
    bool ReadStream(long index, std::string& storage, std::string_view& out, std::string& why) const;

private:
    // The sectors of the chain starting at `start` in `table`, at most `limit` long, each below
    // `sectorCount`; false on a loop, a sector out of range or a chain longer than the limit.
    static bool Chain(const std::vector<uint32_t>& table, uint32_t start, uint64_t limit, uint64_t sectorCount,
                      std::vector<uint32_t>& out, std::string& why);
    uint32_t Word(uint64_t offset) const;
    std::string_view SectorBytes(uint32_t sector) const;
    bool ReadChainBytes(const std::vector<uint32_t>& chain, uint64_t size, std::string& storage,
                        std::string_view& out, std::string& why) const;

    std::string_view data_;
    uint32_t sectorSize_ = 512;
    uint32_t miniSectorSize_ = 64;
    uint32_t miniCutoff_ = 4096;
    uint64_t sectorCount_ = 0;
    std::vector<uint32_t> fat_;
    std::vector<uint32_t> miniFat_;
    std::vector<Entry> entries_;
    std::string miniStorage_;
    std::string_view miniStream_;
};

}  // namespace ssmod

#endif  // SSMOD_XLS_READER_COMPOUNDFILE_H
