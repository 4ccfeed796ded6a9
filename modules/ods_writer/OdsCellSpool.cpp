#include "ods_writer/OdsCellSpool.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <queue>

namespace ssods {

namespace {

template <typename T>
void Put(std::string& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

template <typename S>
void PutString(std::string& out, const S& s) {
    Put<uint32_t>(out, static_cast<uint32_t>(s.size()));
    out.append(reinterpret_cast<const char*>(s.data()), s.size() * sizeof(typename S::value_type));
}

// Reads one run of the spool through its own buffer.
class RunReader {
public:
    RunReader(int fd, uint64_t begin, uint64_t end) : fd_(fd), pos_(begin), end_(end) {}

    // The next record; false at the end of the run or on a read error (Failed()).
    bool Next(OdsCellRecord& r) {
        if (used_ == have_ && pos_ >= end_) return false;
        return Get(r.sheet) && Get(r.row) && Get(r.column) && Get(r.style) && Get(r.kind) && Get(r.cached) &&
               Get(r.hidden) && Get(r.number) && GetString(r.text) && GetString(r.formula) && GetString(r.note) &&
               GetString(r.runs);
    }
    bool Failed() const { return failed_; }

private:
    bool Fill() {
        if (pos_ >= end_) return false;
        size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof buffer_, end_ - pos_));
        ssize_t got = pread(fd_, buffer_, want, static_cast<off_t>(pos_));
        if (got <= 0) return false;
        pos_ += static_cast<uint64_t>(got);
        have_ = static_cast<size_t>(got);
        used_ = 0;
        return true;
    }
    bool Read(char* out, size_t n) {
        while (n > 0) {
            if (used_ == have_ && !Fill()) {
                failed_ = true;
                return false;
            }
            size_t take = std::min(n, have_ - used_);
            std::memcpy(out, buffer_ + used_, take);
            used_ += take;
            out += take;
            n -= take;
        }
        return true;
    }
    template <typename T>
    bool Get(T& v) {
        return Read(reinterpret_cast<char*>(&v), sizeof v);
    }
    template <typename S>
    bool GetString(S& s) {
        uint32_t n = 0;
        if (!Get(n)) return false;
        s.resize(n);
        return n == 0 || Read(reinterpret_cast<char*>(&s[0]), n * sizeof(typename S::value_type));
    }

    int fd_;
    uint64_t pos_;
    uint64_t end_;
    char buffer_[1 << 16];
    size_t have_ = 0;
    size_t used_ = 0;
    bool failed_ = false;
};

bool KeyLess(const OdsCellRecord& a, const OdsCellRecord& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
}

}  // namespace

OdsCellSpool::~OdsCellSpool() {
    if (file_ != nullptr) std::fclose(file_);
}

bool OdsCellSpool::Open() {
    if (file_ == nullptr) file_ = std::tmpfile();
    return file_ != nullptr;
}

bool OdsCellSpool::Append(const OdsCellRecord& r) {
    if (file_ == nullptr) return false;
    bool ascending = haveLast_ && r.sheet == lastKeySheet_ &&
                     (r.row > lastRow_ || (r.row == lastRow_ && r.column > lastColumn_));
    if (!ascending) runs_.push_back(Run{r.sheet, size_, size_});
    haveLast_ = true;
    lastKeySheet_ = r.sheet;
    lastRow_ = r.row;
    lastColumn_ = r.column;
    if (r.sheet > lastSheet_) lastSheet_ = r.sheet;

    buffer_.clear();
    Put(buffer_, r.sheet);
    Put(buffer_, r.row);
    Put(buffer_, r.column);
    Put(buffer_, r.style);
    Put(buffer_, r.kind);
    Put(buffer_, r.cached);
    Put(buffer_, r.hidden);
    Put(buffer_, r.number);
    PutString(buffer_, r.text);
    PutString(buffer_, r.formula);
    PutString(buffer_, r.note);
    PutString(buffer_, r.runs);
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) return false;
    size_ += buffer_.size();
    runs_.back().end = size_;
    return true;
}

bool OdsCellSpool::ForEach(int32_t sheet, const std::function<bool(const OdsCellRecord&)>& visit) {
    if (file_ == nullptr) return true;
    if (std::fflush(file_) != 0) return false;
    int fd = fileno(file_);
    std::vector<std::unique_ptr<RunReader>> readers;
    for (const Run& run : runs_) {
        if (run.sheet == sheet) readers.emplace_back(new RunReader(fd, run.begin, run.end));
    }
    if (readers.empty()) return true;
    if (readers.size() > kMaxMergedRuns) {
        // Cells in no useful order: this sheet is sorted in memory.
        std::vector<OdsCellRecord> all;
        for (auto& reader : readers) {
            OdsCellRecord r;
            while (reader->Next(r)) all.push_back(r);
            if (reader->Failed()) return false;
        }
        std::stable_sort(all.begin(), all.end(), KeyLess);
        for (const OdsCellRecord& r : all) {
            if (!visit(r)) return false;
        }
        return true;
    }
    std::vector<OdsCellRecord> heads(readers.size());
    auto later = [&heads](size_t a, size_t b) {
        if (KeyLess(heads[b], heads[a])) return true;
        if (KeyLess(heads[a], heads[b])) return false;
        return a > b;  // equal keys: arrival order
    };
    std::priority_queue<size_t, std::vector<size_t>, decltype(later)> queue(later);
    for (size_t i = 0; i < readers.size(); ++i) {
        if (readers[i]->Next(heads[i])) queue.push(i);
        if (readers[i]->Failed()) return false;
    }
    while (!queue.empty()) {
        size_t i = queue.top();
        queue.pop();
        if (!visit(heads[i])) return false;
        if (readers[i]->Next(heads[i])) queue.push(i);
        if (readers[i]->Failed()) return false;
    }
    return true;
}

}  // namespace ssods
