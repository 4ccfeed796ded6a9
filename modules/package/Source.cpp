// Byte sources: memory, gzip streams inflated on the fly, and a prefetching thread.
#include "package/Source.h"

#include "package/Inflate.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace sspkg {

ByteSource::~ByteSource() = default;

MemorySource::MemorySource(std::string_view data, size_t chunk) : data_(data), chunk_(chunk) {}

bool MemorySource::Next(std::string_view& chunk) {
    size_t n = chunk_ == 0 || chunk_ > data_.size() ? data_.size() : chunk_;
    chunk = data_.substr(0, n);
    data_.remove_prefix(n);
    return true;
}

namespace {

constexpr size_t kChunk = 256 * 1024;  // output bytes handed over at once

uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// RFC 1952: members of header, raw deflate data and a trailer of CRC-32 and length.
class GzipSource : public ByteSource {
public:
    GzipSource(std::string_view data, uint64_t maxSize) : data_(data), max_(maxSize) {}

    bool Next(std::string_view& chunk) override {
        chunk = {};
        if (!error_.empty()) return false;
        if (done_) return true;
        if (!inflater_.Ok() || !Allocate()) return Fail("out of memory inflating the gzip stream");
        for (;;) {
            if (!inMember_) {
                if (members_ > 0 && RestIsPadding()) {
                    done_ = true;
                    return true;
                }
                if (!ReadHeader()) return false;
                continue;
            }
            uint64_t room = max_ - total_ + 1;  // one byte more than allowed shows the excess
            size_t cap = room < out_.size() ? static_cast<size_t>(room) : out_.size();
            size_t used = 0, made = 0;
            detail::Inflater::Status st = inflater_.Run(
                reinterpret_cast<const uint8_t*>(data_.data()) + pos_, data_.size() - pos_,
                out_.data(), cap, used, made);
            pos_ += used;
            total_ += made;
            memberSize_ += made;
            if (st == detail::Inflater::BAD)
                return Fail("damaged: invalid compressed data in the gzip stream");
            if (total_ > max_)
                return Fail("the gzip stream expands beyond " + std::to_string(max_) + " bytes");
            if (st == detail::Inflater::END) {
                pos_ = memberData_ + static_cast<size_t>(inflater_.Consumed());
                if (data_.size() - pos_ < 8) return Fail("damaged: the gzip stream is truncated");
                const unsigned char* t = reinterpret_cast<const unsigned char*>(data_.data()) + pos_;
                if (Le32(t) != inflater_.Crc())
                    return Fail("damaged: CRC mismatch in the gzip stream");
                if (Le32(t + 4) != static_cast<uint32_t>(memberSize_))
                    return Fail("damaged: length mismatch in the gzip stream");
                pos_ += 8;
                inMember_ = false;
                ++members_;
            } else if (used == 0 && made == 0) {
                return Fail("damaged: the gzip stream is truncated");
            }
            if (made > 0) {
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

    bool Allocate() {
        if (!out_.empty()) return true;
        try {
            out_.resize(kChunk);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    // Zero bytes after the last member (padding some writers add) end the stream.
    bool RestIsPadding() const {
        for (size_t i = pos_; i < data_.size(); ++i)
            if (data_[i] != '\0') return false;
        return true;
    }

    bool ReadHeader() {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(data_.data());
        size_t n = data_.size(), at = pos_;
        auto truncated = [this] { return Fail("damaged: the gzip header is truncated"); };
        if (n - at < 10) {
            if (members_ == 0 && !IsGzip(data_.substr(at))) return Fail("not a gzip stream");
            return truncated();
        }
        if (p[at] != 0x1f || p[at + 1] != 0x8b)
            return Fail(members_ == 0 ? "not a gzip stream"
                                      : "damaged: data after the last gzip member");
        if (p[at + 2] != 8)
            return Fail("the gzip stream uses compression method " + std::to_string(p[at + 2]) +
                        " (only deflate is supported)");
        unsigned flags = p[at + 3];
        if (flags & 0xE0) return Fail("damaged: reserved gzip header flags are set");
        at += 10;
        if (flags & 4) {  // FEXTRA
            if (n - at < 2) return truncated();
            size_t len = size_t(p[at]) | size_t(p[at + 1]) << 8;
            at += 2;
            if (n - at < len) return truncated();
            at += len;
        }
        for (unsigned bit : {8u, 16u}) {  // FNAME, FCOMMENT: zero-terminated
            if (!(flags & bit)) continue;
            while (at < n && p[at] != 0) ++at;
            if (at == n) return truncated();
            ++at;
        }
        if (flags & 2) {  // FHCRC
            if (n - at < 2) return truncated();
            at += 2;
        }
        pos_ = at;
        memberData_ = at;
        inflater_.Reset();
        memberSize_ = 0;
        inMember_ = true;
        return true;
    }

    std::string_view data_;
    uint64_t max_;
    size_t pos_ = 0;
    size_t memberData_ = 0;  // where the current member's deflate data starts
    uint64_t total_ = 0;
    uint64_t memberSize_ = 0;
    unsigned members_ = 0;
    bool inMember_ = false;
    bool done_ = false;
    detail::Inflater inflater_;
    std::vector<uint8_t> out_;
};

// Runs the inner source on a worker thread into a ring of chunk buffers.
class PrefetchSource : public ByteSource {
public:
    explicit PrefetchSource(std::unique_ptr<ByteSource> inner) : inner_(std::move(inner)) {}

    ~PrefetchSource() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
    }

    // Starts the worker; false when no thread can be had.
    bool Start() {
        try {
            worker_ = std::thread([this] { Work(); });
        } catch (...) {
            return false;
        }
        return true;
    }

    bool Next(std::string_view& chunk) override {
        chunk = {};
        if (!error_.empty()) return false;
        std::unique_lock<std::mutex> lock(mutex_);
        if (held_) {
            held_ = false;
            head_ = (head_ + 1) % kSlots;
            --count_;
            wake_.notify_all();
        }
        wake_.wait(lock, [this] { return count_ > 0 || finished_; });
        if (count_ > 0) {
            held_ = true;
            chunk = slots_[head_];
            return true;
        }
        if (failed_) {
            error_ = innerError_;
            return false;
        }
        return true;
    }

    // Hands the inner source back when the worker never started.
    std::unique_ptr<ByteSource> Release() { return std::move(inner_); }

private:
    static constexpr size_t kSlots = 4;

    void Work() {
        for (;;) {
            size_t slot;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || count_ < kSlots; });
                if (stop_) return;
                slot = (head_ + count_) % kSlots;
            }
            // The consumer never touches a slot outside the filled range, so it is filled
            // without the lock.
            std::string_view chunk;
            bool ok = false;
            std::string why;
            try {
                ok = inner_->Next(chunk);
                if (ok) slots_[slot].assign(chunk.data(), chunk.size());
                else why = inner_->Error();
            } catch (const std::bad_alloc&) {
                ok = false;
                why = "out of memory reading ahead";
            } catch (const std::exception& e) {
                ok = false;
                why = e.what();
            } catch (...) {
                ok = false;
                why = "failure reading ahead";
            }
            std::lock_guard<std::mutex> lock(mutex_);
            if (!ok || chunk.empty()) {
                failed_ = !ok;
                innerError_ = ok ? std::string() : (why.empty() ? "read failure" : why);
                finished_ = true;
                wake_.notify_all();
                return;
            }
            ++count_;
            wake_.notify_all();
        }
    }

    std::unique_ptr<ByteSource> inner_;
    std::string slots_[kSlots];
    std::mutex mutex_;
    std::condition_variable wake_;
    size_t head_ = 0;   // the oldest filled slot (the one handed over while held_)
    size_t count_ = 0;  // filled slots, the held one included
    bool held_ = false;
    bool finished_ = false;
    bool failed_ = false;
    bool stop_ = false;
    std::string innerError_;
    std::thread worker_;
};

}  // namespace

bool IsGzip(std::string_view data) {
    return data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1f &&
           static_cast<unsigned char>(data[1]) == 0x8b;
}

std::unique_ptr<ByteSource> OpenGzip(std::string_view data, uint64_t maxSize) {
    try {
        return std::unique_ptr<ByteSource>(new GzipSource(data, maxSize));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<ByteSource> Prefetch(std::unique_ptr<ByteSource> inner) {
    if (!inner) return inner;
    try {
        std::unique_ptr<PrefetchSource> p(new PrefetchSource(std::move(inner)));
        if (!p->Start()) return p->Release();
        return std::unique_ptr<ByteSource>(p.release());
    } catch (const std::bad_alloc&) {
        return inner;  // still the caller's source when the allocation failed first
    }
}

}  // namespace sspkg
