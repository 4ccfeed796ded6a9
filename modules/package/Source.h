// Byte sources: a part's bytes handed over in chunks (from memory, inflated from a zip entry or
// a gzip stream, or prefetched by a thread), so that no reader holds a whole part in memory.
#ifndef SSMOD_PACKAGE_SOURCE_H
#define SSMOD_PACKAGE_SOURCE_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace sspkg {

// A stream of bytes read in chunks.
class ByteSource {
public:
    virtual ~ByteSource();
    // The next chunk in `chunk` (valid until the next call); an empty chunk and true at the end;
    // false on a failure (a CRC mismatch, damaged compressed data, a size past its limit), with
    // the reason in Error(). A source that failed keeps failing.
    virtual bool Next(std::string_view& chunk) = 0;
    // Why the last Next failed; empty while all is well.
    const std::string& Error() const { return error_; }

protected:
    std::string error_;
};

// The bytes of a view in memory (not copied; the view must outlive the source), handed over in
// chunks of at most `chunk` bytes (the whole view at once for 0).
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view data, size_t chunk = 0);
    bool Next(std::string_view& chunk) override;

private:
    std::string_view data_;
    size_t chunk_;
};

// A gzip stream (RFC 1952, one or more members) inflated on the fly, the CRC and length of each
// member checked; inflating past `maxSize` bytes fails ("expands beyond ...").
std::unique_ptr<ByteSource> OpenGzip(std::string_view data, uint64_t maxSize = 1ull << 30);
// True when `data` starts with the gzip signature.
bool IsGzip(std::string_view data);

// Runs `inner` on a thread of its own, a few chunks ahead of the caller, so inflating and
// parsing overlap; memory is bounded by the queue (a few chunks). Errors pass through.
std::unique_ptr<ByteSource> Prefetch(std::unique_ptr<ByteSource> inner);

}  // namespace sspkg

#endif  // SSMOD_PACKAGE_SOURCE_H
