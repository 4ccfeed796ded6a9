// The streaming zip writer: local headers patched in place once an entry's sizes are known,
// the central directory and, where needed, the ZIP64 end records.
#include "package/ZipWriter.h"

#include <cerrno>
#include <cstring>

#if SSPKG_HAVE_ISAL
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#else
#include <zlib.h>
#endif

namespace sspkg {

namespace {

constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint16_t kZip64Extra = 0x0001;
// An extra field readers skip (the data-stream alignment field): the room a streamed entry's
// local header keeps for the ZIP64 sizes it may turn out to need.
constexpr uint16_t kPaddingExtra = 0xa11e;
constexpr uint16_t kUtf8Names = 0x0800;
// 1 January 2000, 00:00, in MS-DOS form: every entry carries it, so equal input gives equal files.
constexpr uint16_t kDosTime = 0;
constexpr uint16_t kDosDate = ((2000 - 1980) << 9) | (1 << 5) | 1;
constexpr size_t kChunk = 1 << 16;

void Le16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void Le32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Le64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t Crc32(uint32_t crc, const char* data, size_t n) {
#if SSPKG_HAVE_ISAL
    return crc32_gzip_refl(crc, reinterpret_cast<const unsigned char*>(data), n);
#else
    while (n > 0) {
        uInt take = n > (1u << 30) ? (1u << 30) : static_cast<uInt>(n);
        crc = static_cast<uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(data), take));
        data += take;
        n -= take;
    }
    return crc;
#endif
}

}  // namespace

ByteSink::~ByteSink() = default;

FileSink::~FileSink() {
    if (file_ != nullptr) std::fclose(file_);
}

bool FileSink::Open(const std::string& path, std::string& why) {
    if (file_ != nullptr) std::fclose(file_);
    failed_ = false;
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        why = "cannot create '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    return true;
}

bool FileSink::Write(const char* data, size_t n) {
    if (file_ == nullptr || failed_) return false;
    if (n > 0 && std::fwrite(data, 1, n, file_) != n) failed_ = true;
    return !failed_;
}

bool FileSink::Close() {
    if (file_ == nullptr) return false;
    bool ok = !failed_;
    if (std::fclose(file_) != 0) ok = false;
    file_ = nullptr;
    return ok;
}

// The compressor of the open entry.
struct ZipWriter::Deflater {
#if SSPKG_HAVE_ISAL
    isal_zstream stream;
    std::vector<uint8_t> levelBuffer;
    explicit Deflater(int level) {
        if (level < 0) level = 0;
        if (level > 3) level = 3;
        static const uint32_t sizes[] = {ISAL_DEF_LVL0_DEFAULT, ISAL_DEF_LVL1_DEFAULT, ISAL_DEF_LVL2_DEFAULT,
                                         ISAL_DEF_LVL3_DEFAULT};
        isal_deflate_init(&stream);
        levelBuffer.resize(sizes[level]);
        stream.level = static_cast<uint32_t>(level);
        stream.level_buf = levelBuffer.data();
        stream.level_buf_size = static_cast<uint32_t>(levelBuffer.size());
        stream.flush = NO_FLUSH;
    }
#else
    z_stream stream;
    bool ready = false;
    explicit Deflater(int level) {
        std::memset(&stream, 0, sizeof stream);
        if (level < 1) level = 1;
        if (level > 9) level = 9;
        ready = deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater() {
        if (ready) deflateEnd(&stream);
    }
#endif
};

ZipWriter::ZipWriter(uint64_t zip64Above) : zip64Above_(zip64Above) {}

ZipWriter::~ZipWriter() {
    if (file_ != nullptr) std::fclose(file_);
}

bool ZipWriter::Fail(const std::string& message) {
    if (!failed_) error_ = message;
    failed_ = true;
    return false;
}

bool ZipWriter::Open(const std::string& path) {
    if (file_ != nullptr) return Fail("the archive is already open");
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) return Fail("cannot create '" + path + "': " + std::strerror(errno));
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    return true;
}

bool ZipWriter::Put(const void* data, size_t n) {
    if (failed_) return false;
    if (file_ == nullptr) return Fail("the archive is not open");
    if (n > 0 && std::fwrite(data, 1, n, file_) != n) return Fail(std::string("cannot write the archive: ") + std::strerror(errno));
    offset_ += n;
    return true;
}

bool ZipWriter::PutLocalHeader(const Entry& e, bool streamed) {
    std::string h;
    Le32(h, kLocalSignature);
    Le16(h, 20);  // version needed; a patched ZIP64 header raises it to 45
    Le16(h, kUtf8Names);
    Le16(h, e.method);
    Le16(h, kDosTime);
    Le16(h, kDosDate);
    Le32(h, e.crc);
    Le32(h, static_cast<uint32_t>(e.compressedSize));
    Le32(h, static_cast<uint32_t>(e.size));
    Le16(h, static_cast<uint16_t>(e.name.size()));
    Le16(h, streamed ? 20 : 0);
    h += e.name;
    if (streamed) {
        Le16(h, kPaddingExtra);
        Le16(h, 16);
        h.append(16, '\0');
    }
    return Put(h.data(), h.size());
}

bool ZipWriter::AddStored(std::string_view name, std::string_view data) {
    if (failed_) return false;
    if (open_) return Fail("an entry is still open");
    if (name.empty() || name.size() > 0xFFFF) return Fail("bad entry name");
    if (data.size() >= 0xFFFFFFFFull) return Fail("a stored entry this large is not supported");
    Entry e;
    e.name = std::string(name);
    e.offset = offset_;
    e.crc = Crc32(0, data.data(), data.size());
    e.size = e.compressedSize = data.size();
    e.method = 0;
    if (!PutLocalHeader(e, false) || !Put(data.data(), data.size())) return false;
    entries_.push_back(e);
    return true;
}

bool ZipWriter::Begin(std::string_view name, int level) {
    if (failed_) return false;
    if (open_) return Fail("an entry is still open");
    if (name.empty() || name.size() > 0xFFFF) return Fail("bad entry name");
    Entry e;
    e.name = std::string(name);
    e.offset = offset_;
    e.method = 8;
    if (!PutLocalHeader(e, true)) return false;
    entries_.push_back(e);
    deflater_.reset(new Deflater(level));
#if !SSPKG_HAVE_ISAL
    if (!deflater_->ready) return Fail("cannot start the compressor");
#endif
    out_.resize(kChunk);
    open_ = true;
    return true;
}

bool ZipWriter::Compress(const char* data, size_t n, bool last) {
    Entry& e = entries_.back();
#if SSPKG_HAVE_ISAL
    isal_zstream& s = deflater_->stream;
    // avail_in is 32 bits: large inputs go in slices.
    do {
        size_t take = n > (1u << 30) ? (1u << 30) : n;
        s.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(data));
        s.avail_in = static_cast<uint32_t>(take);
        bool final = last && take == n;
        s.end_of_stream = final ? 1 : 0;
        do {
            s.next_out = reinterpret_cast<uint8_t*>(out_.data());
            s.avail_out = static_cast<uint32_t>(out_.size());
            if (isal_deflate(&s) != COMP_OK) return Fail("the compressor failed");
            size_t made = out_.size() - s.avail_out;
            if (!Put(out_.data(), made)) return false;
            e.compressedSize += made;
        } while (s.avail_in > 0 || (final && s.internal_state.state != ZSTATE_END));
        data += take;
        n -= take;
    } while (n > 0);
#else
    z_stream& s = deflater_->stream;
    do {
        size_t take = n > (1u << 30) ? (1u << 30) : n;
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        s.avail_in = static_cast<uInt>(take);
        bool final = last && take == n;
        int r;
        do {
            s.next_out = reinterpret_cast<Bytef*>(out_.data());
            s.avail_out = static_cast<uInt>(out_.size());
            r = deflate(&s, final ? Z_FINISH : Z_NO_FLUSH);
            if (r == Z_STREAM_ERROR) return Fail("the compressor failed");
            size_t made = out_.size() - s.avail_out;
            if (!Put(out_.data(), made)) return false;
            e.compressedSize += made;
        } while (s.avail_in > 0 || (final && r != Z_STREAM_END));
        data += take;
        n -= take;
    } while (n > 0);
#endif
    return true;
}

bool ZipWriter::Write(const char* data, size_t n) {
    if (failed_) return false;
    if (!open_) return Fail("no entry is open");
    if (n == 0) return true;
    Entry& e = entries_.back();
    e.crc = Crc32(e.crc, data, n);
    e.size += n;
    return Compress(data, n, false);
}

bool ZipWriter::End() {
    if (failed_) return false;
    if (!open_) return Fail("no entry is open");
    if (!Compress("", 0, true)) return false;
    open_ = false;
    deflater_.reset();
    Entry& e = entries_.back();
    bool zip64 = e.size > zip64Above_ || e.compressedSize > zip64Above_;
    e.zip64 = zip64;
    // Version needed, then CRC and sizes, then (for ZIP64) the extra field in the room kept.
    std::string version, sizes, extra;
    Le16(version, zip64 ? 45 : 20);
    Le32(sizes, e.crc);
    Le32(sizes, zip64 ? 0xFFFFFFFFu : static_cast<uint32_t>(e.compressedSize));
    Le32(sizes, zip64 ? 0xFFFFFFFFu : static_cast<uint32_t>(e.size));
    if (zip64) {
        Le16(extra, kZip64Extra);
        Le16(extra, 16);
        Le64(extra, e.size);
        Le64(extra, e.compressedSize);
    }
    if (std::fflush(file_) != 0) return Fail(std::string("cannot write the archive: ") + std::strerror(errno));
    bool ok = fseeko(file_, static_cast<off_t>(e.offset + 4), SEEK_SET) == 0 &&
              std::fwrite(version.data(), 1, 2, file_) == 2 &&
              fseeko(file_, static_cast<off_t>(e.offset + 14), SEEK_SET) == 0 &&
              std::fwrite(sizes.data(), 1, sizes.size(), file_) == sizes.size();
    if (ok && zip64) {
        ok = fseeko(file_, static_cast<off_t>(e.offset + 30 + e.name.size()), SEEK_SET) == 0 &&
             std::fwrite(extra.data(), 1, extra.size(), file_) == extra.size();
    }
    if (!ok || std::fflush(file_) != 0 || fseeko(file_, static_cast<off_t>(offset_), SEEK_SET) != 0) {
        return Fail(std::string("cannot complete an entry header: ") + std::strerror(errno));
    }
    return true;
}

bool ZipWriter::WriteCentralDirectory() {
    uint64_t start = offset_;
    std::string h;
    for (const Entry& e : entries_) {
        bool bigSize = e.zip64;
        bool bigOffset = e.offset > zip64Above_;
        std::string extra;
        if (bigSize) {
            Le64(extra, e.size);
            Le64(extra, e.compressedSize);
        }
        if (bigOffset) Le64(extra, e.offset);
        if (!extra.empty()) {
            std::string head;
            Le16(head, kZip64Extra);
            Le16(head, static_cast<uint16_t>(extra.size()));
            extra = head + extra;
        }
        h.clear();
        Le32(h, kCentralSignature);
        Le16(h, 0x0300 | 45);  // made on Unix, by a version that knows ZIP64
        Le16(h, (bigSize || bigOffset) ? 45 : 20);
        Le16(h, kUtf8Names);
        Le16(h, e.method);
        Le16(h, kDosTime);
        Le16(h, kDosDate);
        Le32(h, e.crc);
        Le32(h, bigSize ? 0xFFFFFFFFu : static_cast<uint32_t>(e.compressedSize));
        Le32(h, bigSize ? 0xFFFFFFFFu : static_cast<uint32_t>(e.size));
        Le16(h, static_cast<uint16_t>(e.name.size()));
        Le16(h, static_cast<uint16_t>(extra.size()));
        Le16(h, 0);  // comment
        Le16(h, 0);  // disk
        Le16(h, 0);  // internal attributes
        Le32(h, 0100644u << 16);  // a regular file readable by all
        Le32(h, bigOffset ? 0xFFFFFFFFu : static_cast<uint32_t>(e.offset));
        h += e.name;
        h += extra;
        if (!Put(h.data(), h.size())) return false;
    }
    uint64_t size = offset_ - start;
    uint64_t count = entries_.size();
    bool zip64 = count > 0xFFFF || size > zip64Above_ || start > zip64Above_;
    h.clear();
    if (zip64) {
        uint64_t record = offset_;
        Le32(h, kZip64EndSignature);
        Le64(h, 44);
        Le16(h, 0x0300 | 45);
        Le16(h, 45);
        Le32(h, 0);
        Le32(h, 0);
        Le64(h, count);
        Le64(h, count);
        Le64(h, size);
        Le64(h, start);
        Le32(h, kZip64LocatorSignature);
        Le32(h, 0);
        Le64(h, record);
        Le32(h, 1);
    }
    Le32(h, kEndSignature);
    Le16(h, 0);
    Le16(h, 0);
    Le16(h, zip64 ? 0xFFFF : static_cast<uint16_t>(count));
    Le16(h, zip64 ? 0xFFFF : static_cast<uint16_t>(count));
    Le32(h, zip64 ? 0xFFFFFFFFu : static_cast<uint32_t>(size));
    Le32(h, zip64 ? 0xFFFFFFFFu : static_cast<uint32_t>(start));
    Le16(h, 0);
    return Put(h.data(), h.size());
}

bool ZipWriter::Finish() {
    if (failed_) return false;
    if (file_ == nullptr) return Fail("the archive is not open");
    if (open_ && !End()) return false;
    if (!WriteCentralDirectory()) return false;
    int closed = std::fclose(file_);
    file_ = nullptr;
    if (closed != 0) return Fail(std::string("cannot write the archive: ") + std::strerror(errno));
    return true;
}

}  // namespace sspkg
