// Sequences of operations on a format run list, checked against a model that keeps, for every
// position, the value of the last run that covered it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "FuzzCheck.h"
#include "format/DFormatRun.h"
#include "format/DFormatRunList.h"

namespace {

// Turns the fuzzer's bytes into calls on a DFormatRunList and mirrors the ones that change it in a
// Model, a plain vector of intervals. Each step of the loop picks one operation, checks its result
// and ends with Compare, which reads the list back through Runs, joins touching runs of one value
// and requires the model's coverage. The model changes only where the list is expected to, so a
// refused call that still altered the coverage shows up there.
constexpr long kMaxPosition = 0x7FFFFFFFL;

// Both ends are inclusive: {3, 5, v} covers three positions, and an interval touching it on the
// right starts at 6.
struct Interval {
    long start;
    long end;
    long value;
};

// Disjoint intervals in ascending order: the positions covered and their values.
class Model {
public:
    // Cuts s..e out of the present cover, then adds it with the new value. Assigning 2 to 3..5
    // over {0, 9, 1} gives {0, 2, 1}, {3, 5, 2}, {6, 9, 1}. The caller must pass s <= e.
    void Assign(long s, long e, long v) {
        std::vector<Interval> next;
        for (const Interval& i : cover_) {
            if (i.end < s || i.start > e) {
                next.push_back(i);
                continue;
            }
            // An interval reaching past both sides passes both tests and leaves two pieces.
            // Neither s - 1 nor e + 1 can overflow, because the interval holds a position beyond
            // each.
            if (i.start < s) next.push_back({i.start, s - 1, i.value});
            if (i.end > e) next.push_back({e + 1, i.end, i.value});
        }
        next.push_back({s, e, v});
        // The new interval was added last and Normalised compares only neighbours, so order must
        // be restored first.
        Sort(next);
        cover_ = Normalised(next);
    }
    // Cuts as Assign does but leaves a gap: erasing 3..5 from {0, 9, 1} leaves {0, 2, 1} and {6,
    // 9, 1}.
    void Erase(long s, long e) {
        std::vector<Interval> next;
        for (const Interval& i : cover_) {
            if (i.end < s || i.start > e) {
                next.push_back(i);
                continue;
            }
            if (i.start < s) next.push_back({i.start, s - 1, i.value});
            if (i.end > e) next.push_back({e + 1, i.end, i.value});
        }
        Sort(next);
        cover_ = Normalised(next);
    }
    void Clear() { cover_.clear(); }
    const std::vector<Interval>& Cover() const { return cover_; }

    // Touching intervals of one value joined: the form two equal coverages share.
    static std::vector<Interval> Normalised(const std::vector<Interval>& in) {
        std::vector<Interval> out;
        for (const Interval& i : in) {
            // {0, 2, 1} followed by {3, 5, 1} becomes {0, 5, 1}. The input must already be sorted
            // and disjoint.
            if (!out.empty() && out.back().value == i.value && out.back().end + 1 == i.start) {
                out.back().end = i.end;
            } else {
                out.push_back(i);
            }
        }
        return out;
    }

private:
    static void Sort(std::vector<Interval>& v) {
        for (size_t i = 1; i < v.size(); ++i)
            for (size_t j = i; j > 0 && v[j].start < v[j - 1].start; --j) std::swap(v[j], v[j - 1]);
    }
    std::vector<Interval> cover_;
};

// The runs of the list, read through its iterator; checks they are sorted and disjoint.
std::vector<Interval> Runs(DFormatRunList& list) {
    std::vector<Interval> runs;
    for (DFormatRun* r = list.GetFirstFormatRun(); r != nullptr; r = list.GetNextFormatRun()) {
        FUZZ_CHECK(r->GetStart() >= 0 && r->GetStart() <= r->GetEnd() && r->GetEnd() <= kMaxPosition);
        // Strictly less, so touching runs such as 0..2 and 3..5 pass while a shared position
        // fails.
        if (!runs.empty()) FUZZ_CHECK(runs.back().end < r->GetStart());
        runs.push_back({r->GetStart(), r->GetEnd(), r->GetValue()});
        // Bounds the loop: an iterator that never returned null would fail here instead of filling
        // memory.
        FUZZ_CHECK(runs.size() <= static_cast<size_t>(list.GetNumberOfRuns()));
    }
    FUZZ_CHECK(list.GetNextFormatRun() == nullptr);
    FUZZ_CHECK(runs.size() == static_cast<size_t>(list.GetNumberOfRuns()));
    return runs;
}

void Compare(DFormatRunList& list, const Model& model) {
    // The list may hold touching runs of one value that the model has joined, so only the joined
    // forms are compared.
    const std::vector<Interval> got = Model::Normalised(Runs(list));
    const std::vector<Interval>& want = model.Cover();
    FUZZ_CHECK(got.size() == want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        FUZZ_CHECK(got[i].start == want[i].start && got[i].end == want[i].end && got[i].value == want[i].value);
    }
}

long Position(FuzzedDataProvider& in) {
    // Five of the eight picks give 0 to 40, so ranges often overlap. The others give -1 to -3, the
    // last four positions up to kMaxPosition, or any value.
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
        case 0: return -in.ConsumeIntegralInRange<long>(1, 3);
        case 1: return kMaxPosition - in.ConsumeIntegralInRange<long>(0, 3);
        case 2: return in.ConsumeIntegral<int64_t>();
        default: return in.ConsumeIntegralInRange<long>(0, 40);
    }
}

// The value the model gives a position range: whether any position in it is covered.
bool Covered(const Model& model, long s, long e) {
    for (const Interval& i : model.Cover())
        if (!(i.end < s || i.start > e)) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    DFormatRunList list;
    Model model;
    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange<int>(0, 9)) {
            case 0: case 1: case 2: case 3: {
                const long s = Position(in);
                const long e = in.ConsumeBool() && s >= 0 && s <= kMaxPosition ? s + in.ConsumeIntegralInRange<long>(0, 6)
                                                                              : Position(in);
                const long v = in.ConsumeIntegralInRange<long>(-1, 3);
                DFormatRun run;
                run.SetStart(s);
                run.SetEnd(e);
                run.SetValue(v);
                const long rs = run.GetStart(), re = run.GetEnd();
                const long status = in.ConsumeBool() ? list.AddFormatRun(&run) : list.SetValue(s, e, v);
                if (rs < 0 || re < rs || re > kMaxPosition) {
                    // A bad range may be refused or answered with 0, but the model stays as it
                    // was, so the list must not change either way.
                    FUZZ_CHECK(status == static_cast<long>(0x8022060C) || status == 0);
                } else {
                    FUZZ_CHECK(status == 0);
                    model.Assign(rs, re, v);
                }
                break;
            }
            case 4: {
                const long n = list.GetNumberOfRuns();
                const long index = in.ConsumeIntegralInRange<long>(-1, n + 1);
                DFormatRun* r = list.GetFormatRun(index);
                if (index >= 0 && index < n) {
                    FUZZ_CHECK(r != nullptr);
                    // Read before the delete, since the model needs the range afterwards. Runs
                    // share no position, so erasing it affects no other run.
                    const long s = r->GetStart(), e = r->GetEnd();
                    FUZZ_CHECK(list.DeleteFormatRun(index) == 0);
                    model.Erase(s, e);
                } else {
                    FUZZ_CHECK(r == nullptr);
                    FUZZ_CHECK(list.DeleteFormatRun(index) == 0);
                }
                FUZZ_CHECK(list.GetNumberOfRuns() == (index >= 0 && index < n ? n - 1 : n));
                break;
            }
            case 5: {
                const long s = Position(in);
                const long e = in.ConsumeBool() ? s : Position(in);
                const long got = list.GetValue(s, e);
                DFormatRun probe;
                probe.SetStart(s);
                probe.SetEnd(e);
                const DFormatRun* r = list.GetFormatRun(&probe);
                // A negative start or a reversed range is still passed to both lookups, but their
                // results are not checked.
                if (s >= 0 && e >= s) {
                    // Any stored run that overlaps will do; none overlaps exactly when the
                    // model covers nothing in the range.
                    if (!Covered(model, s, e)) {
                        FUZZ_CHECK(got == -1 && r == nullptr);
                    } else {
                        FUZZ_CHECK(r != nullptr && !(r->GetEnd() < s || r->GetStart() > e));
                    }
                }
                break;
            }
            case 6: {
                DFormatRunList copy(list);
                Compare(copy, model);
                DFormatRunList assigned;
                // The value 9 lies outside the -1 to 3 used by the other steps, so a run that
                // survived the assignment would show in Compare.
                assigned.SetValue(0, 3, 9);
                assigned = list;
                Compare(assigned, model);
                list = assigned;
                break;
            }
            case 7:
                FUZZ_CHECK(list.Clear() == 0 && list.GetNumberOfRuns() == 0);
                model.Clear();
                break;
            case 8: {
                fuzz::Indent indent;
                list.DumpData(fuzz::NullDump(), in.ConsumeIntegralInRange<long>(0, 2), indent.get());
                break;
            }
            case 9:
                FUZZ_CHECK(list.AddFormatRun(nullptr) == static_cast<long>(0x80220401));
                break;
        }
        Compare(list, model);
    }
    return 0;
}
