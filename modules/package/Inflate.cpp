// Raw deflate on ISA-L (streaming isal_inflate) or, without it, on zlib.
#include "package/Inflate.h"

#include <climits>
#include <new>

#if SSPKG_HAVE_ISAL
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#else
#include <zlib.h>
#endif

namespace sspkg {
namespace detail {

namespace {
// Both libraries count in 32 bits: feed them at most this much at once.
constexpr size_t kStep = 1u << 30;
}  // namespace

#if SSPKG_HAVE_ISAL

uint32_t Crc32(uint32_t crc, const void* data, size_t size) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        size_t n = size < kStep ? size : kStep;
        crc = crc32_gzip_refl(crc, p, n);
        p += n;
        size -= n;
    }
    return crc;
}

struct Inflater::State {
    inflate_state s;
};

Inflater::Inflater() : state_(new (std::nothrow) State) { Reset(); }

Inflater::~Inflater() = default;

bool Inflater::Ok() const { return state_ != nullptr; }

void Inflater::Reset() {
    crc_ = 0;
    consumed_ = 0;
    if (!state_) return;
    isal_inflate_init(&state_->s);
    state_->s.crc_flag = ISAL_GZIP_NO_HDR;  // CRC-32 of the output, no wrapper read
}

Inflater::Status Inflater::Run(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize,
                               size_t& used, size_t& made) {
    used = made = 0;
    if (!state_) return BAD;
    inflate_state& s = state_->s;
    if (s.block_state == ISAL_BLOCK_FINISH) return END;
    s.next_in = const_cast<uint8_t*>(in);
    s.avail_in = static_cast<uint32_t>(inSize < kStep ? inSize : kStep);
    s.next_out = out;
    s.avail_out = static_cast<uint32_t>(outSize < kStep ? outSize : kStep);
    int rc = isal_inflate(&s);
    used = static_cast<size_t>(s.next_in - in);
    made = static_cast<size_t>(s.next_out - out);
    consumed_ += used;
    if (rc < 0) return BAD;
    crc_ = s.crc;
    if (s.block_state == ISAL_BLOCK_FINISH) {
        // Whole bytes read ahead into the bit buffer (in this step or an earlier one) belong
        // to whatever follows the stream.
        uint64_t ahead = static_cast<uint64_t>(s.read_in_length) / 8;
        consumed_ = ahead <= consumed_ ? consumed_ - ahead : 0;
        return END;
    }
    return PROGRESS;
}

#else  // zlib

uint32_t Crc32(uint32_t crc, const void* data, size_t size) {
    const Bytef* p = static_cast<const Bytef*>(data);
    while (size > 0) {
        size_t n = size < kStep ? size : kStep;
        crc = static_cast<uint32_t>(crc32(crc, p, static_cast<uInt>(n)));
        p += n;
        size -= n;
    }
    return crc;
}

struct Inflater::State {
    z_stream z{};
    bool live = false;
    bool ended = false;
    ~State() {
        if (live) inflateEnd(&z);
    }
};

Inflater::Inflater() : state_(new (std::nothrow) State) {
    if (state_ && inflateInit2(&state_->z, -15) == Z_OK) state_->live = true;
    Reset();
}

Inflater::~Inflater() = default;

bool Inflater::Ok() const { return state_ && state_->live; }

void Inflater::Reset() {
    crc_ = 0;
    consumed_ = 0;
    if (!Ok()) return;
    inflateReset(&state_->z);
    state_->ended = false;
}

Inflater::Status Inflater::Run(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize,
                               size_t& used, size_t& made) {
    used = made = 0;
    if (!Ok()) return BAD;
    if (state_->ended) return END;
    z_stream& z = state_->z;
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(inSize < kStep ? inSize : kStep);
    z.next_out = out;
    z.avail_out = static_cast<uInt>(outSize < kStep ? outSize : kStep);
    int rc = inflate(&z, Z_NO_FLUSH);
    used = static_cast<size_t>(z.next_in - in);
    made = static_cast<size_t>(z.next_out - out);
    consumed_ += used;
    if (made > 0) crc_ = static_cast<uint32_t>(crc32(crc_, out, static_cast<uInt>(made)));
    if (rc == Z_STREAM_END) {
        state_->ended = true;
        return END;
    }
    if (rc == Z_OK || rc == Z_BUF_ERROR) return PROGRESS;
    return BAD;
}

#endif

}  // namespace detail
}  // namespace sspkg
