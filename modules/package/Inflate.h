// Raw deflate decompression and CRC-32 for the package layer, on ISA-L where the build has it
// and on zlib otherwise. Internal: not part of the package interface.
#ifndef SSMOD_PACKAGE_INFLATE_H
#define SSMOD_PACKAGE_INFLATE_H

#include <cstddef>
#include <cstdint>
#include <memory>

namespace sspkg {
namespace detail {

// CRC-32 (the one zip and gzip use) of `size` bytes, continued from `crc` (0 to start).
uint32_t Crc32(uint32_t crc, const void* data, size_t size);

// One raw deflate stream inflated in steps; the CRC-32 of the output is kept as it goes.
class Inflater {
public:
    enum Status {
        PROGRESS,  // output is full or input is used up: call again with more of either
        END,       // the stream ended; Crc() is the output's CRC
        BAD        // the compressed data is invalid
    };
    Inflater();
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    // False when the inflater could not be set up (memory).
    bool Ok() const;
    // Starts a new stream.
    void Reset();
    // Inflates from [in, in + inSize) into [out, out + outSize); `used` and `made` tell how many
    // bytes of each were consumed and produced (at END, see Consumed for where the stream ended).
    Status Run(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize, size_t& used,
               size_t& made);
    uint32_t Crc() const { return crc_; }
    // Input bytes of the stream consumed since Reset; at END exactly the stream's length (the
    // inflater may have read a few bytes ahead in earlier steps: they are not counted).
    uint64_t Consumed() const { return consumed_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    uint32_t crc_ = 0;
    uint64_t consumed_ = 0;
};

}  // namespace detail
}  // namespace sspkg

#endif  // SSMOD_PACKAGE_INFLATE_H
