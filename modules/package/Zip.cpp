// Zip containers read through their central directory (ZIP64 included), every claim checked
// against the file and the limits before any entry is inflated.
#include "package/Zip.h"

#include "package/Inflate.h"
#include "package/Input.h"

#include <new>

namespace sspkg {

namespace {

constexpr size_t kChunk = 256 * 1024;  // output bytes handed over at once

constexpr uint32_t kLocalSig = 0x04034b50;
constexpr uint32_t kCentralSig = 0x02014b50;
constexpr uint32_t kEndSig = 0x06054b50;
constexpr uint32_t kEnd64Sig = 0x06064b50;
constexpr uint32_t kLocator64Sig = 0x07064b50;

const unsigned char* At(std::string_view d, uint64_t off) {
    return reinterpret_cast<const unsigned char*>(d.data()) + off;
}
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t Le64(const unsigned char* p) { return Le32(p) | uint64_t(Le32(p + 4)) << 32; }

std::string Quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

// Part names compare without ASCII case, with '\' as '/' and leading '/' dropped.
std::string Fold(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    size_t i = 0;
    while (i < name.size() && (name[i] == '/' || name[i] == '\\')) ++i;
    for (; i < name.size(); ++i) {
        char c = name[i];
        if (c == '\\') c = '/';
        else if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        out.push_back(c);
    }
    return out;
}

// Why a stored name may not be used, or empty when it is sound.
std::string BadName(const std::string& name) {
    if (name.empty()) return "damaged: an entry of the zip file has an empty name";
    if (name.find('\0') != std::string::npos)
        return "damaged: the entry name " + Quoted(name.c_str()) + "... holds a zero byte";
    if (name[0] == '/' || (name.size() >= 2 && name[1] == ':'))
        return "the entry " + Quoted(name) + " has an absolute name";
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (end - start == 2 && name.compare(start, 2, "..") == 0)
            return "the entry " + Quoted(name) + " climbs out of the package";
        start = end + 1;
    }
    return std::string();
}

bool ReadDirectory(std::string_view data, const ZipLimits& limits, std::vector<ZipEntry>& entries,
                   std::string& why) {
    const uint64_t size = data.size();
    if (size < 22) {
        why = IsZip(data) ? "damaged: the zip file is truncated" : "not a zip file";
        return false;
    }
    // The end record is the last 22 bytes but for a comment of up to 64 KiB.
    uint64_t end = 0;
    bool found = false;
    const uint64_t lowest = size > 22 + 0xFFFFu ? size - 22 - 0xFFFFu : 0;
    for (uint64_t at = size - 22;; --at) {
        const unsigned char* p = At(data, at);
        if (p[0] == 'P' && Le32(p) == kEndSig && at + 22 + Le16(p + 20) <= size) {
            end = at;
            found = true;
            break;
        }
        if (at == lowest) break;
    }
    if (!found) {
        why = IsZip(data) ? "damaged: the zip file is truncated (no end of central directory)"
                          : "not a zip file";
        return false;
    }
    const unsigned char* e = At(data, end);
    uint64_t disk = Le16(e + 4), cdDisk = Le16(e + 6), onDisk = Le16(e + 8), count = Le16(e + 10);
    uint64_t cdSize = Le32(e + 12), cdOffset = Le32(e + 16);
    uint64_t dirEnd = end;  // the directory lies before this
    bool wants64 = onDisk == 0xFFFF || count == 0xFFFF || cdSize == 0xFFFFFFFFu ||
                   cdOffset == 0xFFFFFFFFu;
    bool has64 = end >= 20 && Le32(At(data, end - 20)) == kLocator64Sig;
    if (wants64 && !has64) {
        why = "damaged: the ZIP64 end of central directory locator is missing";
        return false;
    }
    if (has64) {
        const unsigned char* l = At(data, end - 20);
        uint64_t rec = Le64(l + 8);
        if (Le32(l + 4) != 0 || Le32(l + 16) > 1) {
            why = "split zip archives are not supported";
            return false;
        }
        if (rec > end - 20 || end - 20 - rec < 56 || Le32(At(data, rec)) != kEnd64Sig) {
            why = "damaged: the ZIP64 end of central directory record lies outside the file";
            return false;
        }
        const unsigned char* r = At(data, rec);
        disk = Le32(r + 16);
        cdDisk = Le32(r + 20);
        onDisk = Le64(r + 24);
        count = Le64(r + 32);
        cdSize = Le64(r + 40);
        cdOffset = Le64(r + 48);
        dirEnd = rec;
    }
    if (disk != 0 || cdDisk != 0 || onDisk != count) {
        why = "split zip archives are not supported";
        return false;
    }
    if (count > limits.maxEntries) {
        why = "the zip file claims " + std::to_string(count) + " entries (the limit is " +
              std::to_string(limits.maxEntries) + ")";
        return false;
    }
    if (cdOffset > dirEnd || cdSize > dirEnd - cdOffset) {
        why = "damaged: the central directory lies outside the file";
        return false;
    }
    if (count * 46 > cdSize) {
        why = "damaged: the central directory is too small for its " + std::to_string(count) +
              " entries";
        return false;
    }

    entries.reserve(static_cast<size_t>(count));
    uint64_t at = cdOffset;
    const uint64_t cdEnd = cdOffset + cdSize;
    uint64_t total = 0, packed = 0;
    for (uint64_t i = 0; i < count; ++i) {
        if (cdEnd - at < 46 || Le32(At(data, at)) != kCentralSig) {
            why = "damaged: entry " + std::to_string(i + 1) + " of the central directory is broken";
            return false;
        }
        const unsigned char* c = At(data, at);
        uint16_t flags = Le16(c + 8), method = Le16(c + 10);
        uint32_t crc = Le32(c + 16);
        uint64_t csize = Le32(c + 20), usize = Le32(c + 24);
        uint16_t nameLen = Le16(c + 28), extraLen = Le16(c + 30), commentLen = Le16(c + 32);
        uint64_t diskStart = Le16(c + 34), local = Le32(c + 42);
        if (cdEnd - at - 46 < uint64_t(nameLen) + extraLen + commentLen) {
            why = "damaged: entry " + std::to_string(i + 1) + " of the central directory is truncated";
            return false;
        }
        ZipEntry entry;
        entry.name.assign(reinterpret_cast<const char*>(c + 46), nameLen);
        for (char& ch : entry.name)
            if (ch == '\\') ch = '/';
        // ZIP64: the fields saturated in the record follow in the extra field, in this order.
        const unsigned char* x = c + 46 + nameLen;
        const unsigned char* xEnd = x + extraLen;
        while (xEnd - x >= 4) {
            uint16_t id = Le16(x), len = Le16(x + 2);
            if (xEnd - x - 4 < len) break;
            if (id == 0x0001) {
                const unsigned char* f = x + 4;
                const unsigned char* fEnd = f + len;
                bool bad = false;
                for (uint64_t* field : {&usize, &csize, &local}) {
                    if (*field != 0xFFFFFFFFu) continue;
                    if (fEnd - f < 8) {
                        bad = true;
                        break;
                    }
                    *field = Le64(f);
                    f += 8;
                }
                if (!bad && diskStart == 0xFFFF) {
                    if (fEnd - f < 4) bad = true;
                    else diskStart = Le32(f);
                }
                if (bad) {
                    why = "damaged: the ZIP64 field of " + Quoted(entry.name) + " is too short";
                    return false;
                }
            }
            x += 4 + len;
        }
        at += 46 + uint64_t(nameLen) + extraLen + commentLen;

        std::string bad = BadName(entry.name);
        if (!bad.empty()) {
            why = bad;
            return false;
        }
        if (flags & 0x41) {
            why = "the entry " + Quoted(entry.name) + " is encrypted (not supported)";
            return false;
        }
        if (method != 0 && method != 8) {
            why = "the entry " + Quoted(entry.name) + " uses compression method " +
                  std::to_string(method) + " (only stored and deflated are supported)";
            return false;
        }
        if (diskStart != 0) {
            why = "split zip archives are not supported";
            return false;
        }
        if (size < 30 || local > size - 30 || Le32(At(data, local)) != kLocalSig) {
            why = "damaged: the local header of " + Quoted(entry.name) + " lies outside the file";
            return false;
        }
        const unsigned char* lh = At(data, local);
        uint64_t dataOffset = local + 30 + Le16(lh + 26) + Le16(lh + 28);
        if (dataOffset > size || csize > size - dataOffset) {
            why = "damaged: the data of " + Quoted(entry.name) + " lies outside the file";
            return false;
        }
        if (method == 0 && csize != usize) {
            why = "damaged: the stored entry " + Quoted(entry.name) + " claims " +
                  std::to_string(usize) + " bytes but holds " + std::to_string(csize);
            return false;
        }
        if (usize > limits.maxEntry) {
            why = "the entry " + Quoted(entry.name) + " claims " + std::to_string(usize) +
                  " bytes (the limit is " + std::to_string(limits.maxEntry) + ")";
            return false;
        }
        if (method == 8 && usize > csize * limits.maxRatio) {
            why = "the entry " + Quoted(entry.name) + " claims to expand more than " +
                  std::to_string(limits.maxRatio) + " times (" + std::to_string(csize) + " to " +
                  std::to_string(usize) + " bytes)";
            return false;
        }
        total += usize;
        packed += csize;
        if (total > limits.maxTotal) {
            why = "the zip file claims more than " + std::to_string(limits.maxTotal) +
                  " bytes in all";
            return false;
        }
        if (packed > size) {
            why = "damaged: the entries claim more compressed bytes than the file holds";
            return false;
        }
        entry.compressedSize = csize;
        entry.size = usize;
        entry.dataOffset = dataOffset;
        entry.crc = crc;
        entry.method = method;
        entries.push_back(std::move(entry));
    }
    return true;
}

// Container bytes an entry's source has passed are not read again: every few MiB they are
// handed back (when the container is a mapped input file), so a large input does not stay
// resident while a large part is read. `released` is how far that has gone.
void ReleaseConsumed(const char* base, size_t consumed, size_t& released) {
    constexpr size_t kStep = 4u << 20;
    if (consumed < released + kStep) return;
    ReleaseMapped(base + released, consumed - released);
    released = consumed;
}

// A stored entry: its bytes straight from the container, CRC checked at the end.
class StoredSource : public ByteSource {
public:
    StoredSource(std::string_view data, std::string name, uint32_t crc)
        : data_(data), name_(std::move(name)), crc_(crc) {}
    bool Next(std::string_view& chunk) override {
        chunk = {};
        if (!error_.empty()) return false;
        if (data_.empty()) {
            if (!checked_) {
                checked_ = true;
                if (sum_ != crc_) {
                    error_ = "damaged: CRC mismatch in " + Quoted(name_);
                    return false;
                }
            }
            return true;
        }
        size_t n = data_.size() < kChunk ? data_.size() : kChunk;
        chunk = data_.substr(0, n);
        data_.remove_prefix(n);
        sum_ = detail::Crc32(sum_, chunk.data(), n);
        // The chunk itself is still to be read by the caller: only what came before it goes.
        ReleaseConsumed(start_, static_cast<size_t>(chunk.data() - start_), released_);
        return true;
    }

private:
    std::string_view data_;
    const char* start_ = data_.data();
    size_t released_ = 0;
    std::string name_;
    uint32_t crc_;
    uint32_t sum_ = 0;
    bool checked_ = false;
};

// A deflated entry inflated chunk by chunk; its size and CRC are checked as it goes.
class DeflatedSource : public ByteSource {
public:
    DeflatedSource(std::string_view data, std::string name, uint64_t size, uint32_t crc)
        : data_(data), name_(std::move(name)), size_(size), crc_(crc) {}

    bool Next(std::string_view& chunk) override {
        chunk = {};
        if (!error_.empty()) return false;
        if (done_) return true;
        if (data_.empty() && size_ == 0) {  // some writers deflate an empty part to nothing
            if (crc_ != 0) return Fail("damaged: CRC mismatch in " + Quoted(name_));
            done_ = true;
            return true;
        }
        if (out_.empty()) {
            try {
                out_.resize(size_ + 1 < kChunk ? static_cast<size_t>(size_ + 1) : kChunk);
            } catch (const std::bad_alloc&) {
                return Fail("out of memory inflating " + Quoted(name_));
            }
        }
        if (!inflater_.Ok()) return Fail("out of memory inflating " + Quoted(name_));
        for (;;) {
            uint64_t room = size_ - made_ + 1;  // one byte more than claimed shows the excess
            size_t cap = room < out_.size() ? static_cast<size_t>(room) : out_.size();
            size_t used = 0, made = 0;
            detail::Inflater::Status st = inflater_.Run(
                reinterpret_cast<const uint8_t*>(data_.data()) + pos_, data_.size() - pos_,
                out_.data(), cap, used, made);
            pos_ += used;
            made_ += made;
            ReleaseConsumed(data_.data(), pos_, released_);
            if (st == detail::Inflater::BAD)
                return Fail("damaged: invalid compressed data in " + Quoted(name_));
            if (made_ > size_)
                return Fail("damaged: " + Quoted(name_) + " inflates past its claimed size of " +
                            std::to_string(size_) + " bytes");
            if (st == detail::Inflater::END) {
                if (made_ < size_)
                    return Fail("damaged: " + Quoted(name_) + " ends " +
                                std::to_string(size_ - made_) + " bytes short of its claimed size");
                if (inflater_.Crc() != crc_) return Fail("damaged: CRC mismatch in " + Quoted(name_));
                done_ = true;
            } else if (used == 0 && made == 0) {
                return Fail("damaged: the compressed data of " + Quoted(name_) + " ends early");
            }
            if (made > 0 || done_) {
                chunk = std::string_view(reinterpret_cast<const char*>(out_.data()), made);
                return true;
            }
        }
    }

private:
    bool Fail(std::string why) {
        error_ = std::move(why);
        return false;
    }

    std::string_view data_;
    std::string name_;
    uint64_t size_;
    uint32_t crc_;
    size_t pos_ = 0;
    size_t released_ = 0;
    uint64_t made_ = 0;
    bool done_ = false;
    detail::Inflater inflater_;
    std::vector<uint8_t> out_;
};

class BrokenSource : public ByteSource {
public:
    explicit BrokenSource(std::string why) : why_(std::move(why)) {}
    bool Next(std::string_view& chunk) override {
        chunk = {};
        error_ = why_;
        return false;
    }

private:
    std::string why_;
};

}  // namespace

bool IsZip(std::string_view data) {
    if (data.size() < 4 || data[0] != 'P' || data[1] != 'K') return false;
    uint32_t sig = Le32(At(data, 0));
    // A container starts with a local header, or is empty (only the end record).
    return sig == kLocalSig || sig == kEndSig;
}

bool ZipArchive::Open(std::string_view data, std::string& why, const ZipLimits& limits) {
    data_ = {};
    entries_.clear();
    folded_.clear();
    index_.clear();
    why.clear();
    try {
        std::vector<ZipEntry> entries;
        if (!ReadDirectory(data, limits, entries, why)) return false;
        std::vector<std::string> folded;
        std::unordered_map<std::string, size_t> index;
        folded.reserve(entries.size());
        index.reserve(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            folded.push_back(Fold(entries[i].name));
            index.emplace(folded.back(), i);  // the first of equal names wins
        }
        entries_ = std::move(entries);
        folded_ = std::move(folded);
        index_ = std::move(index);
        data_ = data;
        return true;
    } catch (const std::bad_alloc&) {
        entries_.clear();
        folded_.clear();
        index_.clear();
        why = "out of memory reading the zip directory";
        return false;
    }
}

const ZipEntry* ZipArchive::Find(std::string_view name) const {
    try {
        auto it = index_.find(Fold(name));
        return it == index_.end() ? nullptr : &entries_[it->second];
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<ByteSource> ZipArchive::OpenEntry(const ZipEntry& entry) const {
    try {
        if (entry.dataOffset > data_.size() || entry.compressedSize > data_.size() - entry.dataOffset)
            return std::unique_ptr<ByteSource>(
                new BrokenSource("the entry " + Quoted(entry.name) + " is not in this container"));
        std::string_view bytes = data_.substr(static_cast<size_t>(entry.dataOffset),
                                              static_cast<size_t>(entry.compressedSize));
        if (entry.method == 0)
            return std::unique_ptr<ByteSource>(new StoredSource(bytes, entry.name, entry.crc));
        return std::unique_ptr<ByteSource>(
            new DeflatedSource(bytes, entry.name, entry.size, entry.crc));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool ZipArchive::ReadAll(const ZipEntry& entry, std::string& out, std::string& why) const {
    out.clear();
    why.clear();
    try {
        std::unique_ptr<ByteSource> source = OpenEntry(entry);
        if (!source) {
            why = "out of memory reading " + Quoted(entry.name);
            return false;
        }
        // The claim is checked against the limits, but grow from a modest start all the same.
        out.reserve(entry.size < (16u << 20) ? static_cast<size_t>(entry.size) : (16u << 20));
        std::string_view chunk;
        for (;;) {
            if (!source->Next(chunk)) {
                why = source->Error();
                out.clear();
                return false;
            }
            if (chunk.empty()) return true;
            out.append(chunk.data(), chunk.size());
        }
    } catch (const std::bad_alloc&) {
        out.clear();
        why = "out of memory reading " + Quoted(entry.name);
        return false;
    }
}

}  // namespace sspkg
