// The sorted, disjoint format runs of one cell's text.
#include "format/DFormatRunList.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"

namespace {

// Positions are 32-bit character positions.
constexpr long kMaxPosition = std::numeric_limits<std::int32_t>::max();

// Three-way comparison of two runs: 1 when a lies after b, -1 when before, 0 when they overlap.
int Compare(long aStart, long aEnd, long bStart, long bEnd) {
    if (aStart > bEnd) return 1;
    if (bStart > aEnd) return -1;
    return 0;
}

DFormatRun MakeRun(long start, long end, long value) {
    DFormatRun run;
    run.SetStart(start);
    run.SetEnd(end);
    run.SetValue(value);
    return run;
}

// Binary search for a run overlapping start..end; the index of the one met, or -1.
long FindOverlap(const std::vector<DFormatRun>& runs, long start, long end) {
    long lo = 0;
    long hi = static_cast<long>(runs.size()) - 1;
    while (lo <= hi) {
        const long mid = lo + (hi - lo) / 2;
        const int c = Compare(runs[mid].GetStart(), runs[mid].GetEnd(), start, end);
        if (c == 0) return mid;
        if (c > 0) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    return -1;
}

}  // namespace

DFormatRunList::DFormatRunList() : iterator(0) {}

DFormatRunList::DFormatRunList(const DFormatRunList& other) : iterator(0) {
    try {
        runs = other.runs;
    } catch (const std::bad_alloc&) {
        runs.clear();
    }
}

DFormatRunList& DFormatRunList::operator=(const DFormatRunList& other) {
    if (this != &other) {
        try {
            std::vector<DFormatRun> copy(other.runs);
            runs.swap(copy);
        } catch (const std::bad_alloc&) {
            // Without memory the list stays as it was.
        }
    }
    return *this;
}

DFormatRunList::~DFormatRunList() = default;

long DFormatRunList::Insert(long index, const DFormatRun& run) {
    runs.insert(runs.begin() + index, run);
    return 0;
}

// Gives start..end the value when the new run reaches beyond the run it overlaps or overlaps
// several: the runs it covers are cut back or removed, the new run goes between what is left,
// and it joins touching neighbours of the same value. Every other position keeps its value.
long DFormatRunList::Overwrite(long start, long end, long value) {
    // The stored runs are sorted and disjoint, so their starts and ends both ascend.
    const auto first = std::partition_point(runs.begin(), runs.end(),
                                            [&](const DFormatRun& r) { return r.GetEnd() < start; });
    const auto past = std::partition_point(first, runs.end(),
                                           [&](const DFormatRun& r) { return r.GetStart() <= end; });
    const long lo = static_cast<long>(first - runs.begin());
    const long hi = static_cast<long>(past - runs.begin());

    // What is left of the covered runs on either side, and the new run between them.
    DFormatRun pieces[3];
    int count = 0;
    if (lo < hi && runs[lo].GetStart() < start)
        pieces[count++] = MakeRun(runs[lo].GetStart(), start - 1, runs[lo].GetValue());
    const long at = lo + count;
    pieces[count++] = MakeRun(start, end, value);
    if (lo < hi && runs[hi - 1].GetEnd() > end)
        pieces[count++] = MakeRun(end + 1, runs[hi - 1].GetEnd(), runs[hi - 1].GetValue());

    runs.erase(runs.begin() + lo, runs.begin() + hi);
    runs.insert(runs.begin() + lo, pieces, pieces + count);

    // Join the new run with touching neighbours that carry its value.
    if (at + 1 < static_cast<long>(runs.size()) && runs[at + 1].GetValue() == value &&
        runs[at + 1].GetStart() == runs[at].GetEnd() + 1) {
        runs[at].SetEnd(runs[at + 1].GetEnd());
        runs.erase(runs.begin() + at + 1);
    }
    if (at > 0 && runs[at - 1].GetValue() == value && runs[at - 1].GetEnd() + 1 == runs[at].GetStart()) {
        runs[at - 1].SetEnd(runs[at].GetEnd());
        runs.erase(runs.begin() + at);
    }
    return 0;
}

long DFormatRunList::AddFormatRun(const DFormatRun* run) {
    if (run == nullptr) return SSR_NULL_ARG_ERR;
    const long s = run->GetStart();
    const long e = run->GetEnd();
    const long v = run->GetValue();
    if (s < 0 || e < s || e > kMaxPosition) return SSR_VALUE_OUT_OF_RANGE_ERR;

    // Every change below adds at most two runs; with room for them reserved, nothing later
    // allocates, so a failure leaves the list as it was.
    try {
        runs.reserve(runs.size() + 2);
    } catch (const std::bad_alloc&) {
        return 0;
    } catch (const std::length_error&) {
        return 0;
    }

    if (runs.empty()) {
        runs.push_back(MakeRun(s, e, v));
        return 0;
    }

    const long f = FindOverlap(runs, s, e);
    if (f < 0) {
        // No stored run overlaps: join a same-valued run ending at s - 1 and/or one starting
        // at e + 1, or store the run in its place.
        const long idx = static_cast<long>(
            std::partition_point(runs.begin(), runs.end(), [&](const DFormatRun& r) { return r.GetStart() <= e; }) -
            runs.begin());
        const bool left = s > 0 && idx > 0 && runs[idx - 1].GetEnd() == s - 1 && runs[idx - 1].GetValue() == v;
        const bool right = idx < static_cast<long>(runs.size()) && runs[idx].GetStart() == e + 1 &&
                           runs[idx].GetValue() == v;
        if (left && right) {
            runs[idx - 1].SetEnd(runs[idx].GetEnd());
            runs.erase(runs.begin() + idx);
        } else if (left) {
            runs[idx - 1].SetEnd(e);
        } else if (right) {
            runs[idx].SetStart(s);
        } else {
            Insert(idx, MakeRun(s, e, v));
        }
        return 0;
    }

    DFormatRun& found = runs[f];
    const long fStart = found.GetStart();
    const long fEnd = found.GetEnd();
    if (s < fStart || e > fEnd) {
        // The new run reaches beyond the run it overlaps (and perhaps over others).
        return Overwrite(s, e, v);
    }
    if (found.GetValue() == v) {
        // Lying within a run of the same value changes nothing.
        return 0;
    }

    const bool hasPrev = f > 0;
    const bool hasNext = f + 1 < static_cast<long>(runs.size());
    const bool prevJoins = hasPrev && runs[f - 1].GetEnd() + 1 == fStart && runs[f - 1].GetValue() == v;
    const bool nextJoins = hasNext && fEnd + 1 == runs[f + 1].GetStart() && runs[f + 1].GetValue() == v;

    if (fStart == s && fEnd == e) {
        found.SetValue(v);
        if (prevJoins) {
            runs[f - 1].SetEnd(fEnd);
            runs.erase(runs.begin() + f);
        } else if (nextJoins) {
            runs[f + 1].SetStart(fStart);
            runs.erase(runs.begin() + f);
        }
    } else if (fStart == s) {
        if (prevJoins) {
            runs[f - 1].SetEnd(e);
            found.SetStart(e + 1);
        } else {
            found.SetStart(e + 1);
            Insert(f, MakeRun(s, e, v));
        }
    } else if (fEnd == e) {
        if (nextJoins) {
            runs[f + 1].SetStart(s);
            found.SetEnd(s - 1);
        } else {
            found.SetEnd(s - 1);
            Insert(f + 1, MakeRun(s, e, v));
        }
    } else {
        // Split the run around the new one.
        const DFormatRun tail = MakeRun(e + 1, fEnd, found.GetValue());
        found.SetEnd(s - 1);
        Insert(f + 1, MakeRun(s, e, v));
        Insert(f + 2, tail);
    }
    return 0;
}

long DFormatRunList::SetValue(long start, long end, long value) {
    const DFormatRun run = MakeRun(start, end, value);
    return AddFormatRun(&run);
}

long DFormatRunList::GetValue(long start, long end) const {
    const long f = FindOverlap(runs, start, end);
    return f < 0 ? -1 : runs[f].GetValue();
}

DFormatRun* DFormatRunList::GetFormatRun(const DFormatRun* run) {
    if (run == nullptr) return nullptr;
    const long f = FindOverlap(runs, run->GetStart(), run->GetEnd());
    return f < 0 ? nullptr : &runs[f];
}

DFormatRun* DFormatRunList::GetFormatRun(long index) {
    iterator = index;
    if (index < 0 || index >= static_cast<long>(runs.size())) return nullptr;
    return &runs[index];
}

DFormatRun* DFormatRunList::GetFirstFormatRun() { return GetFormatRun(0L); }

DFormatRun* DFormatRunList::GetNextFormatRun() {
    if (iterator < std::numeric_limits<std::int32_t>::max()) ++iterator;
    if (iterator < 0 || iterator >= static_cast<long>(runs.size())) return nullptr;
    return &runs[iterator];
}

long DFormatRunList::GetNumberOfRuns() const { return static_cast<long>(runs.size()); }

long DFormatRunList::DeleteFormatRun(long index) {
    if (index >= 0 && index < static_cast<long>(runs.size())) runs.erase(runs.begin() + index);
    return 0;
}

long DFormatRunList::Clear() {
    std::vector<DFormatRun>().swap(runs);
    return 0;
}

void DFormatRunList::DumpData(std::ofstream& out, long depth, char* indent) const {
    using namespace ssmodel_detail;
    WriteHeading(out, depth, indent, "*** Format Run List ***\n", "Format Run List:\n");
    {
        IndentScope scope(indent, depth);
        out << "Number of Format Runs: " << runs.size() << "\n";
        for (const DFormatRun& run : runs) run.DumpData(out, scope.Depth(), indent);
        out << indent << "Iterator: " << iterator << "\n";
    }
    WriteTopClosing(out, depth, indent, kTopClosing);
}
