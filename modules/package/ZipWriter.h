// A streaming zip writer: entries go straight to a file, deflated on the fly (or stored), their
// CRCs and sizes filled into the local headers when each entry ends, ZIP64 records where an
// entry or the archive passes 4 GiB. No entry is held in memory.
#ifndef SSMOD_PACKAGE_ZIPWRITER_H
#define SSMOD_PACKAGE_ZIPWRITER_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sspkg {

// Where a writer's bytes go: a zip entry, a plain file.
class ByteSink {
public:
    virtual ~ByteSink();
    // Appends `n` bytes; false when they could not be written (the sink then keeps failing).
    virtual bool Write(const char* data, size_t n) = 0;
};

// A plain file as a sink, written through a large buffer.
class FileSink : public ByteSink {
public:
    FileSink() = default;
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    // Creates (or truncates) `path`; false with the reason in `why`.
    bool Open(const std::string& path, std::string& why);
    bool Write(const char* data, size_t n) override;
    // Flushes and closes the file; false when a write or the close failed.
    bool Close();

private:
    FILE* file_ = nullptr;
    bool failed_ = false;
};

// Writes one zip archive. Entries are written one after another: AddStored for a small entry
// given whole, or Begin, Write (the ByteSink interface) and End for a streamed, deflated one.
// Finish writes the central directory. After a failure every call returns false and Error()
// says why; the file is then incomplete and the caller removes it.
class ZipWriter : public ByteSink {
public:
    // Entries and offsets beyond `zip64Above` bytes get ZIP64 records (4 GiB - 1 is the format's
    // own limit; a lower value makes small archives carry them, for tests).
    explicit ZipWriter(uint64_t zip64Above = 0xFFFFFFFFull);
    ~ZipWriter() override;
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Creates (or truncates) the archive file `path`; false with Error() set.
    bool Open(const std::string& path);
    // Adds an entry stored without compression, CRC and sizes in its local header and no extra
    // field (as the first entry of an OpenDocument package must be). False on a write error.
    bool AddStored(std::string_view name, std::string_view data);
    // Starts a deflated entry (`level` 0..3 for ISA-L, 1..9 for zlib; 1 is fast). False when an
    // entry is already open or the header cannot be written.
    bool Begin(std::string_view name, int level = 1);
    // Appends bytes to the open entry, compressing them as they come.
    bool Write(const char* data, size_t n) override;
    // Ends the open entry: flushes the compressor and fills the CRC and sizes in.
    bool End();
    // Ends an open entry, writes the central directory and closes the file.
    bool Finish();
    // Why the last call failed.
    const std::string& Error() const { return error_; }
    // Bytes written to the file so far.
    uint64_t Offset() const { return offset_; }

private:
    struct Entry {
        std::string name;
        uint64_t offset = 0;
        uint64_t compressedSize = 0;
        uint64_t size = 0;
        uint32_t crc = 0;
        uint16_t method = 0;
        bool zip64 = false;  // sizes in a ZIP64 extra field
    };
    struct Deflater;

    bool Fail(const std::string& message);
    bool Put(const void* data, size_t n);
    bool PutLocalHeader(const Entry& e, bool streamed);
    bool Compress(const char* data, size_t n, bool last);
    bool WriteCentralDirectory();

    FILE* file_ = nullptr;
    uint64_t zip64Above_;
    uint64_t offset_ = 0;
    std::vector<Entry> entries_;
    bool open_ = false;  // an entry is being streamed
    std::unique_ptr<Deflater> deflater_;
    std::vector<char> out_;
    std::string error_;
    bool failed_ = false;
};

}  // namespace sspkg

#endif  // SSMOD_PACKAGE_ZIPWRITER_H
