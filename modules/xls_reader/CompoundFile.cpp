// The compound-file container: header, sector tables, directory and streams.
#include "xls_reader/CompoundFile.h"

#include <cstring>

namespace ssmod {
namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr size_t kHeaderSize = 512;
constexpr size_t kEntrySize = 128;

uint16_t Read16(const char* p) {
    return static_cast<uint16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
}
uint32_t Read32(const char* p) {
    return static_cast<uint32_t>(Read16(p)) | (static_cast<uint32_t>(Read16(p + 2)) << 16);
}

char16_t Fold(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

}  // namespace

bool CompoundFile::HasSignature(std::string_view data) {
    return data.size() >= sizeof kSignature && std::memcmp(data.data(), kSignature, sizeof kSignature) == 0;
}

uint32_t CompoundFile::Word(uint64_t offset) const { return Read32(data_.data() + offset); }

std::string_view CompoundFile::SectorBytes(uint32_t sector) const {
    uint64_t offset = (static_cast<uint64_t>(sector) + 1) * sectorSize_;
    if (offset >= data_.size()) return std::string_view();
    uint64_t n = data_.size() - offset < sectorSize_ ? data_.size() - offset : sectorSize_;
    return data_.substr(static_cast<size_t>(offset), static_cast<size_t>(n));
}

bool CompoundFile::Chain(const std::vector<uint32_t>& table, uint32_t start, uint64_t limit, uint64_t sectorCount,
                         std::vector<uint32_t>& out, std::string& why) {
    out.clear();
    if (limit == 0) return true;
    std::vector<unsigned char> seen(static_cast<size_t>(sectorCount), 0);
    uint32_t s = start;
    while (out.size() < limit) {
        if (s == kEndOfChain) break;
        if (s >= sectorCount || s >= table.size()) {
            why = "a sector chain points past the end of the file";
            return false;
        }
        if (seen[s]) {
            why = "a sector chain loops";
            return false;
        }
        seen[s] = 1;
        out.push_back(s);
        s = table[s];
    }
    return true;
}

bool CompoundFile::ReadChainBytes(const std::vector<uint32_t>& chain, uint64_t size, std::string& storage,
                                  std::string_view& out, std::string& why) const {
    if (static_cast<uint64_t>(chain.size()) * sectorSize_ < size) {
        why = "a stream is larger than its sectors";
        return false;
    }
    bool contiguous = true;
    for (size_t i = 1; i < chain.size() && contiguous; ++i) contiguous = chain[i] == chain[i - 1] + 1;
    if (chain.empty()) {
        out = std::string_view();
        return true;
    }
    uint64_t first = (static_cast<uint64_t>(chain[0]) + 1) * sectorSize_;
    if (contiguous) {
        if (first > data_.size() || data_.size() - first < size) {
            why = "a stream extends past the end of the file";
            return false;
        }
        out = data_.substr(static_cast<size_t>(first), static_cast<size_t>(size));
        return true;
    }
    storage.clear();
    storage.reserve(static_cast<size_t>(size));
    for (uint32_t s : chain) {
        std::string_view bytes = SectorBytes(s);
        uint64_t want = size - storage.size();
        if (want > sectorSize_) want = sectorSize_;
        if (bytes.size() < want) {
            why = "a stream extends past the end of the file";
            return false;
        }
        storage.append(bytes.data(), static_cast<size_t>(want));
        if (storage.size() == size) break;
    }
    out = storage;
    return true;
}

bool CompoundFile::Open(std::string_view data, std::string& why) {
    data_ = data;
    fat_.clear();
    miniFat_.clear();
    entries_.clear();
    miniStream_ = std::string_view();
    if (data.size() < kHeaderSize || !HasSignature(data)) {
        why = data.size() < kHeaderSize && HasSignature(data) ? "the file ends inside its header"
                                                               : "the file is not a compound file";
        return false;
    }
    const char* h = data.data();
    uint16_t major = Read16(h + 0x1A);
    uint16_t shift = Read16(h + 0x1E);
    uint16_t miniShift = Read16(h + 0x20);
    if (Read16(h + 0x1C) != 0xFFFE || (shift != 9 && shift != 12) || miniShift != 6 ||
        (major != 3 && major != 4)) {
        why = "the compound-file header is not valid";
        return false;
    }
    sectorSize_ = 1u << shift;
    miniSectorSize_ = 1u << miniShift;
    miniCutoff_ = Read32(h + 0x38);
    if (data.size() <= sectorSize_) {
        why = "the file ends inside its header";
        return false;
    }
    sectorCount_ = (data.size() - sectorSize_ + sectorSize_ - 1) / sectorSize_;
    uint32_t fatSectors = Read32(h + 0x2C);
    uint32_t dirStart = Read32(h + 0x30);
    uint32_t miniFatStart = Read32(h + 0x3C);
    uint32_t miniFatSectors = Read32(h + 0x40);
    uint32_t difatStart = Read32(h + 0x44);
    uint32_t difatSectors = Read32(h + 0x48);
    if (fatSectors > sectorCount_ || difatSectors > sectorCount_ || miniFatSectors > sectorCount_) {
        why = "the sector tables claim more sectors than the file holds";
        return false;
    }

    // The sectors of the allocation table: 109 in the header, the rest in extension sectors.
    std::vector<uint32_t> fatSectorList;
    fatSectorList.reserve(fatSectors);
    for (uint32_t i = 0; i < 109 && fatSectorList.size() < fatSectors; ++i) fatSectorList.push_back(Read32(h + 0x4C + 4 * i));
    {
        std::vector<unsigned char> seen(static_cast<size_t>(sectorCount_), 0);
        uint32_t s = difatStart;
        const uint32_t perSector = sectorSize_ / 4 - 1;
        while (fatSectorList.size() < fatSectors) {
            if (s >= sectorCount_) {
                why = "the allocation table's extension chain points past the end of the file";
                return false;
            }
            if (seen[s]) {
                why = "the allocation table's extension chain loops";
                return false;
            }
            seen[s] = 1;
            std::string_view bytes = SectorBytes(s);
            if (bytes.size() < sectorSize_) {
                why = "the file ends inside its allocation table";
                return false;
            }
            for (uint32_t i = 0; i < perSector && fatSectorList.size() < fatSectors; ++i)
                fatSectorList.push_back(Read32(bytes.data() + 4 * i));
            s = Read32(bytes.data() + 4 * perSector);
        }
    }
    fat_.reserve(static_cast<size_t>(fatSectors) * (sectorSize_ / 4));
    for (uint32_t s : fatSectorList) {
        if (s >= sectorCount_) {
            why = "an allocation-table sector lies past the end of the file";
            return false;
        }
        std::string_view bytes = SectorBytes(s);
        if (bytes.size() < sectorSize_) {
            why = "the file ends inside its allocation table";
            return false;
        }
        for (uint32_t i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(Read32(bytes.data() + 4 * i));
    }

    // The directory.
    std::vector<uint32_t> chain;
    if (!Chain(fat_, dirStart, sectorCount_, sectorCount_, chain, why)) return false;
    if (chain.empty()) {
        why = "the file has no directory";
        return false;
    }
    for (uint32_t s : chain) {
        std::string_view bytes = SectorBytes(s);
        if (bytes.size() < sectorSize_) {
            why = "the file ends inside its directory";
            return false;
        }
        for (size_t off = 0; off + kEntrySize <= bytes.size(); off += kEntrySize) {
            const char* e = bytes.data() + off;
            Entry entry;
            uint16_t nameBytes = Read16(e + 64);
            if (nameBytes > 64) nameBytes = 64;
            for (uint16_t i = 0; i + 1 < nameBytes; i += 2) {
                char16_t c = static_cast<char16_t>(Read16(e + i));
                if (c == 0) break;
                entry.name.push_back(c);
            }
            entry.type = static_cast<unsigned char>(e[66]);
            entry.left = Read32(e + 68);
            entry.right = Read32(e + 72);
            entry.child = Read32(e + 76);
            entry.start = Read32(e + 116);
            entry.size = Read32(e + 120);
            if (major == 4) entry.size |= static_cast<uint64_t>(Read32(e + 124)) << 32;
            entries_.push_back(std::move(entry));
        }
    }
    if (entries_.empty() || entries_[0].type != 5) {
        why = "the directory has no root entry";
        return false;
    }

    // The short-sector table and the stream that holds the short sectors.
    if (miniFatSectors > 0 && miniFatStart != kEndOfChain) {
        if (!Chain(fat_, miniFatStart, sectorCount_, sectorCount_, chain, why)) return false;
        for (uint32_t s : chain) {
            std::string_view bytes = SectorBytes(s);
            if (bytes.size() < sectorSize_) {
                why = "the file ends inside its short-sector table";
                return false;
            }
            for (uint32_t i = 0; i < sectorSize_ / 4; ++i) miniFat_.push_back(Read32(bytes.data() + 4 * i));
        }
    }
    const Entry& root = entries_[0];
    if (root.size > 0) {
        if (root.size > data.size()) {
            why = "the short-sector stream claims more bytes than the file holds";
            return false;
        }
        uint64_t need = (root.size + sectorSize_ - 1) / sectorSize_;
        if (!Chain(fat_, root.start, need, sectorCount_, chain, why)) return false;
        if (!ReadChainBytes(chain, root.size, miniStorage_, miniStream_, why)) return false;
    }
    return true;
}

long CompoundFile::FindRootStream(std::string_view name) const {
    if (entries_.empty()) return -1;
    // The root's children form a tree through their left and right links: walk it with a
    // stack, visiting each entry once.
    std::vector<unsigned char> seen(entries_.size(), 0);
    std::vector<uint32_t> stack;
    stack.push_back(entries_[0].child);
    while (!stack.empty()) {
        uint32_t i = stack.back();
        stack.pop_back();
        if (i >= entries_.size() || seen[i]) continue;
        seen[i] = 1;
        const Entry& e = entries_[i];
        if (e.type == 2 && e.name.size() == name.size()) {
            bool same = true;
            for (size_t k = 0; k < name.size() && same; ++k)
                same = Fold(e.name[k]) == Fold(static_cast<char16_t>(static_cast<unsigned char>(name[k])));
            if (same) return static_cast<long>(i);
        }
        stack.push_back(e.left);
        stack.push_back(e.right);
    }
    return -1;
}

bool CompoundFile::ReadStream(long index, std::string& storage, std::string_view& out, std::string& why) const {
    if (index < 0 || static_cast<size_t>(index) >= entries_.size() || entries_[static_cast<size_t>(index)].type != 2) {
        why = "no such stream";
        return false;
    }
    const Entry& e = entries_[static_cast<size_t>(index)];
    if (e.size > data_.size()) {
        why = "a stream claims more bytes than the file holds";
        return false;
    }
    std::vector<uint32_t> chain;
    if (e.size < miniCutoff_) {
        uint64_t miniCount = (miniStream_.size() + miniSectorSize_ - 1) / miniSectorSize_;
        uint64_t need = (e.size + miniSectorSize_ - 1) / miniSectorSize_;
        if (!Chain(miniFat_, e.start, need, miniCount, chain, why)) return false;
        if (static_cast<uint64_t>(chain.size()) * miniSectorSize_ < e.size) {
            why = "a stream is larger than its short sectors";
            return false;
        }
        storage.clear();
        storage.reserve(static_cast<size_t>(e.size));
        for (uint32_t s : chain) {
            uint64_t off = static_cast<uint64_t>(s) * miniSectorSize_;
            uint64_t want = e.size - storage.size();
            if (want > miniSectorSize_) want = miniSectorSize_;
            if (off + want > miniStream_.size()) {
                why = "a stream extends past the short-sector stream";
                return false;
            }
            storage.append(miniStream_.data() + off, static_cast<size_t>(want));
        }
        out = storage;
        return true;
    }
    uint64_t need = (e.size + sectorSize_ - 1) / sectorSize_;
    if (!Chain(fat_, e.start, need, sectorCount_, chain, why)) return false;
    return ReadChainBytes(chain, e.size, storage, out, why);
}

}  // namespace ssmod
