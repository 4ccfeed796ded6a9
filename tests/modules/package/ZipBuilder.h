// Test support: zip containers and gzip streams assembled at test time, with every field of
// the directory open to being set to what a damaged or hostile file would claim.
#ifndef SSMOD_TESTS_PACKAGE_ZIPBUILDER_H
#define SSMOD_TESTS_PACKAGE_ZIPBUILDER_H

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ziptest {

// Raw deflate (no wrapper) of `data` at `level`.
inline std::string Deflate(const std::string& data, int level = 6) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string out(deflateBound(&z, data.size()) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

inline uint32_t Crc(const std::string& data) {
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// One gzip member of `data`, with a file name in its header when one is given.
inline std::string Gzip(const std::string& data, const std::string& name = std::string()) {
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    gz_header header{};
    std::string nameCopy = name;
    if (!name.empty()) {
        header.name = reinterpret_cast<Bytef*>(&nameCopy[0]);
        header.hcrc = 1;
        deflateSetHeader(&z, &header);
    }
    std::string out(deflateBound(&z, data.size()) + 64 + name.size(), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

inline void Put16(std::string& s, uint64_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void Put32(std::string& s, uint64_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, (v >> 16) & 0xFFFF);
}
inline void Put64(std::string& s, uint64_t v) {
    Put32(s, v & 0xFFFFFFFFu);
    Put32(s, v >> 32);
}
inline void Set32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// One entry: its real content, and what the directory claims where that should differ.
struct Item {
    Item() = default;
    Item(std::string n, std::string d) : name(std::move(n)), data(std::move(d)) {}
    std::string name;
    std::string data;
    bool deflate = true;
    std::optional<std::string> payload;  // the bytes stored instead of the (deflated) data
    std::optional<uint64_t> size, compressedSize, localOffset;
    std::optional<uint32_t> crc;
    std::optional<uint16_t> method;
    uint16_t flags = 0;
    bool zip64 = false;  // sizes and offset saturated in the record, real ones in ZIP64 extra
};

struct Options {
    Options() = default;
    explicit Options(std::string c) : comment(std::move(c)) {}
    std::string comment;
    bool zip64End = false;             // a ZIP64 end record and locator before the end record
    std::optional<uint64_t> count;     // the entry count the end records claim
    std::optional<uint64_t> cdOffset;  // where they say the directory starts
    std::optional<uint64_t> cdSize;
};

struct Built {
    std::string bytes;
    std::vector<size_t> locals;  // where each local header starts
    size_t directory = 0;        // where the central directory starts
    size_t end = 0;              // where the end record starts
};

inline Built Build(const std::vector<Item>& items, const Options& options = Options()) {
    Built b;
    std::string& out = b.bytes;
    std::string dir;
    for (const Item& it : items) {
        std::string payload = it.payload ? *it.payload : it.deflate ? Deflate(it.data) : it.data;
        uint16_t method = it.method ? *it.method : it.deflate ? 8 : 0;
        uint32_t crc = it.crc ? *it.crc : Crc(it.data);
        uint64_t size = it.size ? *it.size : it.data.size();
        uint64_t csize = it.compressedSize ? *it.compressedSize : payload.size();
        uint64_t local = it.localOffset ? *it.localOffset : out.size();
        b.locals.push_back(out.size());
        out += "PK\x03\x04";
        Put16(out, 20);
        Put16(out, it.flags);
        Put16(out, method);
        Put32(out, 0);
        Put32(out, crc);
        Put32(out, it.zip64 ? 0xFFFFFFFFu : csize);
        Put32(out, it.zip64 ? 0xFFFFFFFFu : size);
        Put16(out, it.name.size());
        Put16(out, 0);
        out += it.name;
        out += payload;

        std::string extra;
        if (it.zip64) {
            Put16(extra, 1);
            Put16(extra, 24);
            Put64(extra, size);
            Put64(extra, csize);
            Put64(extra, local);
        }
        dir += "PK\x01\x02";
        Put16(dir, 45);
        Put16(dir, 45);
        Put16(dir, it.flags);
        Put16(dir, method);
        Put32(dir, 0);
        Put32(dir, crc);
        Put32(dir, it.zip64 ? 0xFFFFFFFFu : csize);
        Put32(dir, it.zip64 ? 0xFFFFFFFFu : size);
        Put16(dir, it.name.size());
        Put16(dir, extra.size());
        Put16(dir, 0);
        Put16(dir, 0);
        Put16(dir, 0);
        Put32(dir, 0);
        Put32(dir, it.zip64 ? 0xFFFFFFFFu : local);
        dir += it.name;
        dir += extra;
    }
    b.directory = out.size();
    out += dir;
    uint64_t count = options.count ? *options.count : items.size();
    uint64_t cdOffset = options.cdOffset ? *options.cdOffset : b.directory;
    uint64_t cdSize = options.cdSize ? *options.cdSize : dir.size();
    if (options.zip64End) {
        size_t record = out.size();
        out += "PK\x06\x06";
        Put64(out, 44);
        Put16(out, 45);
        Put16(out, 45);
        Put32(out, 0);
        Put32(out, 0);
        Put64(out, count);
        Put64(out, count);
        Put64(out, cdSize);
        Put64(out, cdOffset);
        out += "PK\x06\x07";
        Put32(out, 0);
        Put64(out, record);
        Put32(out, 1);
    }
    b.end = out.size();
    out += "PK\x05\x06";
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, options.zip64End ? 0xFFFF : count);
    Put16(out, options.zip64End ? 0xFFFF : count);
    Put32(out, options.zip64End ? 0xFFFFFFFFu : cdSize);
    Put32(out, options.zip64End ? 0xFFFFFFFFu : cdOffset);
    Put16(out, options.comment.size());
    out += options.comment;
    return b;
}

}  // namespace ziptest

#endif  // SSMOD_TESTS_PACKAGE_ZIPBUILDER_H
