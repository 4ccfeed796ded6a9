/*
 * Keeps cell records in a temporary file and hands them back one sheet at a time in row and column
 * order, whatever order they arrived in. Append writes records one after another and starts a new
 * run whenever the key does not rise, so a run is sorted in itself. ForEach gives each run of the
 * wanted sheet its own reader and merges them, or sorts the sheet in memory when there are too
 * many runs. Open must succeed before Append; without a file, ForEach visits nothing and returns
 * true.
 */
#include "xlsx_writer/XlsxCellSpool.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <queue>

namespace ssxlsx {

namespace {

// Appends the bytes of v as they lie in memory, so T must be trivially copyable. RunReader::Get
// reads the same number of bytes back.
template <typename T>
void Put(std::string& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// The 32-bit length goes first because a text may hold zero bytes: "abc" takes 4 + 3 bytes, an
// empty text 4.
void PutText(std::string& out, const std::string& s) {
    Put<uint32_t>(out, static_cast<uint32_t>(s.size()));
    out.append(s);
}

// Reads one run of the spool through its own buffer.
class RunReader {
public:
    RunReader(int fd, uint64_t begin, uint64_t end) : fd_(fd), pos_(begin), end_(end) {}

    // Reads the next record; false at the end of the run or on a read error (failed()).
    bool Next(XlsxCellRecord& r) {
        if (AtEnd()) return false;
        // The fields must be read in the order Append puts them, or everything after the first
        // difference is misread.
        return Get(r.sheet) && Get(r.row) && Get(r.column) && Get(r.style) && Get(r.kind) && Get(r.cached) &&
               Get(r.hidden) && Get(r.number) && GetText(r.text) && GetText(r.formula) && GetText(r.note) &&
               GetRuns(r.runs);
    }
    bool Failed() const { return failed_; }

private:
    bool AtEnd() { return used_ == have_ && pos_ >= end_; }
    bool Fill() {
        if (pos_ >= end_) return false;
        size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof buffer_, end_ - pos_));
        ssize_t got = pread(fd_, buffer_, want, static_cast<off_t>(pos_));
        // Reading nothing is a failure too, since the bounds of the run say that more bytes
        // follow.
        if (got <= 0) {
            failed_ = true;
            return false;
        }
        pos_ += static_cast<uint64_t>(got);
        have_ = static_cast<size_t>(got);
        used_ = 0;
        return true;
    }
    bool Read(char* out, size_t n) {
        while (n > 0) {
            // A record may straddle two buffer fills, so it is copied piecewise. Reaching the end
            // of the run here means a record was cut short, which is a failure and not a normal
            // end.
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
    bool GetRuns(std::vector<int32_t>& runs) {
        uint32_t n = 0;
        if (!Get(n)) return false;
        runs.resize(n);
        for (int32_t& v : runs) {
            if (!Get(v)) return false;
        }
        return true;
    }
    bool GetText(std::string& s) {
        uint32_t n = 0;
        if (!Get(n)) return false;
        s.resize(n);
        return n == 0 || Read(&s[0], n);
    }

    int fd_;
    uint64_t pos_;
    uint64_t end_;
    char buffer_[1 << 16];
    size_t have_ = 0;
    size_t used_ = 0;
    bool failed_ = false;
};

// The sheet is left out because ForEach compares records of one sheet. Row 2, column 9 comes
// before row 3, column 0.
bool KeyLess(const XlsxCellRecord& a, const XlsxCellRecord& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
}

}  // namespace

XlsxCellSpool::XlsxCellSpool() = default;

// Closing a tmpfile stream also deletes the file.
XlsxCellSpool::~XlsxCellSpool() {
    if (file_ != nullptr) std::fclose(file_);
}

bool XlsxCellSpool::Open() {
    if (file_ != nullptr) return true;
    file_ = std::tmpfile();
    return file_ != nullptr;
}

bool XlsxCellSpool::Append(const XlsxCellRecord& r) {
    if (file_ == nullptr) return false;
    // The key must rise strictly: rows 1, 4, 4, 2 in one column make three runs, (1, 4), (4) and
    // (2).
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
    PutText(buffer_, r.text);
    PutText(buffer_, r.formula);
    PutText(buffer_, r.note);
    Put<uint32_t>(buffer_, static_cast<uint32_t>(r.runs.size()));
    for (int32_t v : r.runs) Put(buffer_, v);
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) return false;
    // Both offsets move only after a full write, so the end of a run stays on a record boundary.
    size_ += buffer_.size();
    runs_.back().end = size_;
    ++count_;
    return true;
}

bool XlsxCellSpool::ForEach(int32_t sheet, const std::function<bool(const XlsxCellRecord&)>& visit) {
    if (file_ == nullptr) return true;
    // The readers use pread, which does not see bytes still in the stdio buffer. It also leaves
    // the file position alone, so readers do not disturb one another or later appends.
    if (std::fflush(file_) != 0) return false;
    int fd = fileno(file_);
    std::vector<std::unique_ptr<RunReader>> readers;
    for (const Run& run : runs_) {
        if (run.sheet == sheet) readers.emplace_back(new RunReader(fd, run.begin, run.end));
    }
    if (readers.empty()) return true;

    if (readers.size() > kMaxMergedRuns) {
        // Cells in no useful order: this sheet is sorted in memory.
        std::vector<XlsxCellRecord> all;
        for (auto& reader : readers) {
            XlsxCellRecord r;
            while (reader->Next(r)) all.push_back(r);
            if (reader->Failed()) return false;
        }
        // The readers were drained in run order, so a stable sort keeps equal keys in arrival
        // order, as the merge below does.
        std::stable_sort(all.begin(), all.end(), KeyLess);
        for (const XlsxCellRecord& r : all) {
            if (!visit(r)) return false;
        }
        return true;
    }

    struct Head {
        XlsxCellRecord record;
        size_t run;
    };
    // heads[i] holds the next unvisited record of reader i; the queue moves only indexes.
    std::vector<Head> heads(readers.size());
    auto later = [&heads](size_t a, size_t b) {
        const XlsxCellRecord& x = heads[a].record;
        const XlsxCellRecord& y = heads[b].record;
        if (KeyLess(y, x)) return true;
        if (KeyLess(x, y)) return false;
        return heads[a].run > heads[b].run;  // equal keys: arrival order
    };
    // A priority_queue keeps its greatest element on top; ordered by "later", that is the smallest
    // key.
    std::priority_queue<size_t, std::vector<size_t>, decltype(later)> queue(later);
    for (size_t i = 0; i < readers.size(); ++i) {
        heads[i].run = i;
        if (readers[i]->Next(heads[i].record)) queue.push(i);
        if (readers[i]->Failed()) return false;
    }
    while (!queue.empty()) {
        size_t i = queue.top();
        // The index leaves the queue before Next overwrites its record, because the queue orders
        // by what heads contains. The visitor's reference is therefore good only during the call.
        queue.pop();
        if (!visit(heads[i].record)) return false;
        if (readers[i]->Next(heads[i].record)) queue.push(i);
        if (readers[i]->Failed()) return false;
    }
    return true;
}

}  // namespace ssxlsx
