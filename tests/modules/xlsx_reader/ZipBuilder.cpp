#include "ZipBuilder.h"

#include <zlib.h>

namespace xlsxtest {
namespace {

void Put16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& out, unsigned long v) {
    Put16(out, static_cast<unsigned>(v & 0xFFFF));
    Put16(out, static_cast<unsigned>((v >> 16) & 0xFFFF));
}

std::string Deflate(const std::string& data) {
    z_stream z = {};
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace

ZipBuilder& ZipBuilder::Add(const std::string& name, const std::string& data, bool deflate) {
    Entry e;
    e.name = name;
    e.data = data;
    e.deflated = deflate;
    e.stored = deflate ? Deflate(data) : data;
    e.crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    entries_.push_back(e);
    return *this;
}

std::string ZipBuilder::Build() const {
    std::string out, directory;
    for (const Entry& e : entries_) {
        unsigned long offset = static_cast<unsigned long>(out.size());
        Put32(out, 0x04034b50);
        Put16(out, 20);
        Put16(out, 0);
        Put16(out, e.deflated ? 8 : 0);
        Put16(out, 0);
        Put16(out, 0x21);
        Put32(out, e.crc);
        Put32(out, static_cast<unsigned long>(e.stored.size()));
        Put32(out, static_cast<unsigned long>(e.data.size()));
        Put16(out, static_cast<unsigned>(e.name.size()));
        Put16(out, 0);
        out += e.name;
        out += e.stored;
        Put32(directory, 0x02014b50);
        Put16(directory, 20);
        Put16(directory, 20);
        Put16(directory, 0);
        Put16(directory, e.deflated ? 8 : 0);
        Put16(directory, 0);
        Put16(directory, 0x21);
        Put32(directory, e.crc);
        Put32(directory, static_cast<unsigned long>(e.stored.size()));
        Put32(directory, static_cast<unsigned long>(e.data.size()));
        Put16(directory, static_cast<unsigned>(e.name.size()));
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, 0);
        Put32(directory, offset);
        directory += e.name;
    }
    unsigned long dirOffset = static_cast<unsigned long>(out.size());
    out += directory;
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<unsigned>(entries_.size()));
    Put16(out, static_cast<unsigned>(entries_.size()));
    Put32(out, static_cast<unsigned long>(directory.size()));
    Put32(out, dirOffset);
    Put16(out, 0);
    return out;
}

}  // namespace xlsxtest
