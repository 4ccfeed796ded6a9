// DFormatRun and DFormatRunList: merging and splitting, lookups, iteration, dumps, and a
// differential check of the list against a per-position model.
#include "format/DFormatRun.h"
#include "format/DFormatRunList.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "TestUtil.h"

namespace {

// Both ends are inclusive: {3, 5, 2} covers three positions, and {20, 20, 3} covers one.
struct Span {
    long start, end, value;
    bool operator==(const Span& o) const { return start == o.start && end == o.end && value == o.value; }
};

// The test framework uses this to print the runs when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Span& r) {
    return out << r.start << ".." << r.end << " (" << r.value << ")";
}

// The runs of a list in order, read by index (moves the iterator).
std::vector<Span> RunsOf(DFormatRunList& list) {
    std::vector<Span> out;
    for (long i = 0; i < list.GetNumberOfRuns(); ++i) {
        const DFormatRun* r = list.GetFormatRun(i);
        out.push_back({r->GetStart(), r->GetEnd(), r->GetValue()});
    }
    return out;
}

// The runs in added go in one after the other; expected is the complete list afterwards, in
// position order.
struct AddCase {
    const char* name;
    std::vector<Span> added;
    std::vector<Span> expected;
};

// Runs added one after the other that lie within one stored run or touch none.
TEST(DFormatRunList, MergesAndSplitsAsRunsArrive) {
    // Ends are inclusive, so the cut falls one position outside the new run: 3..5 put into 0..9
    // leaves 0..2 and 6..9. Runs touch when one ends directly before the next starts, as 4 and 5
    // do, and touching runs of equal value must become one. That also applies to remainders: with
    // 0..3 set back to 1 beside 4..9, the result is the single run 0..9.
    const AddCase cases[] = {
        {"touching equal runs merge", {{0, 4, 1}, {5, 9, 1}}, {{0, 9, 1}}},
        {"a gap filled by an equal run", {{0, 4, 1}, {10, 14, 1}, {5, 9, 1}}, {{0, 14, 1}}},
        {"a gap filled by another value", {{0, 4, 1}, {10, 14, 1}, {5, 9, 2}}, {{0, 4, 1}, {5, 9, 2}, {10, 14, 1}}},
        {"extending to the left", {{5, 9, 1}, {0, 4, 1}}, {{0, 9, 1}}},
        {"split around a new run", {{0, 9, 1}, {3, 5, 2}}, {{0, 2, 1}, {3, 5, 2}, {6, 9, 1}}},
        {"front overwritten", {{0, 9, 1}, {0, 3, 2}}, {{0, 3, 2}, {4, 9, 1}}},
        {"front overwritten and restored", {{0, 9, 1}, {0, 3, 2}, {0, 3, 1}}, {{0, 9, 1}}},
        {"tail overwritten", {{0, 9, 1}, {6, 9, 2}}, {{0, 5, 1}, {6, 9, 2}}},
        {"tail joins its successor", {{0, 4, 1}, {5, 9, 2}, {3, 4, 2}}, {{0, 2, 1}, {3, 9, 2}}},
        {"front joins its predecessor", {{0, 4, 1}, {5, 9, 2}, {5, 6, 1}}, {{0, 6, 1}, {7, 9, 2}}},
        {"value changed in place", {{0, 3, 1}, {4, 9, 2}, {0, 3, 3}}, {{0, 3, 3}, {4, 9, 2}}},
        {"whole run joins its predecessor", {{0, 4, 1}, {5, 9, 2}, {5, 9, 1}}, {{0, 9, 1}}},
        {"whole run joins its successor", {{0, 4, 2}, {5, 9, 1}, {0, 4, 1}}, {{0, 9, 1}}},
        {"only the predecessor joins", {{0, 4, 1}, {5, 9, 2}, {10, 14, 1}, {5, 9, 1}}, {{0, 9, 1}, {10, 14, 1}}},
        {"equal value within a run", {{0, 9, 1}, {2, 3, 1}}, {{0, 9, 1}}},
        {"runs out of order", {{10, 14, 1}, {0, 4, 2}, {20, 20, 3}}, {{0, 4, 2}, {10, 14, 1}, {20, 20, 3}}},
        {"single positions", {{0, 0, 1}, {1, 1, 1}, {2, 2, 2}}, {{0, 1, 1}, {2, 2, 2}}},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case, so that no runs carry over.
        DFormatRunList list;
        // A failed addition leaves the whole test, as the later expectations would mean nothing.
        for (const Span& r : c.added) ASSERT_EQ(list.SetValue(r.start, r.end, r.value), 0);
        EXPECT_EQ(RunsOf(list), c.expected);
    }
}

// A new run that reaches beyond the run it overlaps, or over several: the positions it covers
// take its value and every other position keeps its own.
TEST(DFormatRunList, OverlappingRunsOverwriteOnlyTheirPositions) {
    // A new run may cut one run, swallow others and join its neighbours in a single call. In the
    // bridging case 3..11 with value 1 overlaps 0..4, covers 6..7 and reaches into 10..14; the
    // gaps at 5 and 8..9 are filled too, which leaves 0..14. In the last case 5..12 only touches
    // 0..4, and that is enough to join it.
    const AddCase cases[] = {
        {"across two runs", {{0, 4, 1}, {5, 9, 2}, {3, 6, 3}}, {{0, 2, 1}, {3, 6, 3}, {7, 9, 2}}},
        {"covering every run", {{0, 4, 1}, {5, 9, 2}, {0, 20, 3}}, {{0, 20, 3}}},
        {"widening over a neighbour", {{0, 4, 1}, {5, 9, 2}, {2, 7, 1}}, {{0, 7, 1}, {8, 9, 2}}},
        {"beyond the end of a run", {{0, 4, 1}, {3, 8, 2}}, {{0, 2, 1}, {3, 8, 2}}},
        {"before the start of a run", {{5, 9, 1}, {2, 6, 2}}, {{2, 6, 2}, {7, 9, 1}}},
        {"same value beyond a run", {{0, 4, 1}, {2, 8, 1}}, {{0, 8, 1}}},
        {"bridging equal runs", {{0, 4, 1}, {6, 7, 2}, {10, 14, 1}, {3, 11, 1}}, {{0, 14, 1}}},
        {"joining a touching equal run", {{0, 4, 1}, {6, 9, 2}, {5, 12, 1}}, {{0, 12, 1}}},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        DFormatRunList list;
        for (const Span& r : c.added) ASSERT_EQ(list.SetValue(r.start, r.end, r.value), 0);
        EXPECT_EQ(RunsOf(list), c.expected);
    }
}

TEST(DFormatRunList, RefusesMissingAndIllFormedRuns) {
    DFormatRunList list;
    list.SetValue(0, 4, 1);
    // A missing run and an ill-formed one have different error codes.
    EXPECT_EQ(list.AddFormatRun(nullptr), 0x80220401L);
    // A new run has start and end at -1, so it covers no position and counts as ill-formed.
    DFormatRun unset;
    EXPECT_EQ(list.AddFormatRun(&unset), 0x8022060CL);
    EXPECT_EQ(list.SetValue(6, 5, 2), 0x8022060CL);
    EXPECT_EQ(list.SetValue(-3, 5, 2), 0x8022060CL);
    // One above the largest signed 32-bit value. The value must be checked before it is narrowed,
    // or it would turn negative where long has 64 bits.
    EXPECT_EQ(list.SetValue(2, 0x80000000L, 2), 0x8022060CL);
    // None of the refused calls touched the run that was already there.
    EXPECT_EQ(RunsOf(list), (std::vector<Span>{{0, 4, 1}}));
    // The largest position is itself allowed. There is no 32-bit position after it, so code that
    // looks for a touching successor must not compute the end plus one in 32 bits here.
    EXPECT_EQ(list.SetValue(0x7FFFFFF0L, 0x7FFFFFFFL, 3), 0);
    EXPECT_EQ(list.GetValue(0x7FFFFFFFL, 0x7FFFFFFFL), 3);
}

TEST(DFormatRunList, LookupsFindAnOverlappingRun) {
    DFormatRunList list;
    list.SetValue(0, 4, 1);
    list.SetValue(5, 9, 2);
    list.SetValue(12, 15, 3);
    EXPECT_EQ(list.GetValue(7, 7), 2);
    EXPECT_EQ(list.GetValue(20, 20), -1);
    // The range lies wholly in the gap between 9 and 12. No run overlaps it, and -1 is the answer.
    EXPECT_EQ(list.GetValue(10, 11), -1);
    EXPECT_EQ(list.GetValue(0, 0), 1);
    // A partial overlap is enough: 14..30 shares just 14 and 15 with the last run.
    EXPECT_EQ(list.GetValue(14, 30), 3);
    DFormatRun probe;
    probe.SetStart(10);
    // The probe reaches 12, the first position of the last run. With the end at 11, further down,
    // it misses.
    probe.SetEnd(12);
    DFormatRun* found = list.GetFormatRun(&probe);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetStart(), 12);
    probe.SetEnd(11);
    EXPECT_EQ(list.GetFormatRun(&probe), nullptr);
    // The cast states that the overload taking a run is meant, not the one taking an index.
    EXPECT_EQ(list.GetFormatRun(static_cast<const DFormatRun*>(nullptr)), nullptr);
    DFormatRunList empty;
    EXPECT_EQ(empty.GetValue(0, 100), -1);
}

TEST(DFormatRunList, IterationStopsAtTheEnd) {
    DFormatRunList list;
    // Null for an empty list, so a loop can start with this call without checking the count.
    EXPECT_EQ(list.GetFirstFormatRun(), nullptr);
    list.SetValue(0, 4, 1);
    list.SetValue(5, 9, 2);
    ASSERT_NE(list.GetFirstFormatRun(), nullptr);
    const DFormatRun* second = list.GetNextFormatRun();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetValue(), 2);
    EXPECT_EQ(list.GetNextFormatRun(), nullptr);
    // Asking again past the end keeps giving null and does not wrap round to the first run.
    EXPECT_EQ(list.GetNextFormatRun(), nullptr);
    EXPECT_EQ(list.GetFormatRun(2L), nullptr);
    // A failed lookup by index still moves the iterator, here to -1, and the next step starts from
    // there.
    EXPECT_EQ(list.GetFormatRun(-1L), nullptr);
    EXPECT_EQ(list.GetNextFormatRun()->GetValue(), 1);  // the iterator went from -1 to 0
    EXPECT_EQ(list.GetFormatRun(1L)->GetStart(), 5);
}

TEST(DFormatRunList, DeleteClearAndAssignment) {
    DFormatRunList list;
    list.SetValue(0, 4, 1);
    list.SetValue(5, 9, 2);
    list.SetValue(10, 14, 3);
    // Used for its side effect: the iterator now stands at 1.
    list.GetFormatRun(1L);
    // Indexes outside the list, above or below, are ignored and still reported as success.
    EXPECT_EQ(list.DeleteFormatRun(3), 0);
    EXPECT_EQ(list.DeleteFormatRun(-1), 0);
    EXPECT_EQ(list.GetNumberOfRuns(), 3);
    // The runs behind the deleted one move up by one index, but the iterator is not adjusted.
    EXPECT_EQ(list.DeleteFormatRun(0), 0);
    EXPECT_EQ(list.GetNextFormatRun(), nullptr);  // iterator 1 -> 2, past the two runs left
    EXPECT_EQ(RunsOf(list), (std::vector<Span>{{5, 9, 2}, {10, 14, 3}}));

    DFormatRunList copy;
    // Moves the iterator of the target off its initial place before the assignment.
    copy.GetFormatRun(7L);
    copy = list;
    EXPECT_EQ(RunsOf(copy), RunsOf(list));
    copy.SetValue(5, 9, 4);
    EXPECT_EQ(list.GetValue(5, 5), 2);  // the copy owns its own runs
    // Also shows that the number of runs can be read from a const list, unlike the runs
    // themselves, whose lookup by index moves the iterator.
    const DFormatRunList constructed(list);
    EXPECT_EQ(constructed.GetNumberOfRuns(), 2);

    EXPECT_EQ(list.Clear(), 0);
    EXPECT_EQ(list.GetNumberOfRuns(), 0);
    EXPECT_EQ(list.GetFirstFormatRun(), nullptr);
    // A cleared list can be filled again like a new one.
    list.SetValue(3, 3, 1);
    EXPECT_EQ(RunsOf(list), (std::vector<Span>{{3, 3, 1}}));
}

TEST(DFormatRun, SettersAndAssignment) {
    DFormatRun r;
    EXPECT_EQ(r.GetStart(), -1);
    EXPECT_EQ(r.GetEnd(), -1);
    EXPECT_EQ(r.GetValue(), -1);
    // Negative starts and ends are accepted but stored as -1, the mark for undefined.
    EXPECT_EQ(r.SetStart(-3), 0);
    EXPECT_EQ(r.GetStart(), -1);
    EXPECT_EQ(r.SetEnd(-100), 0);
    EXPECT_EQ(r.GetEnd(), -1);
    r.SetStart(2);
    r.SetEnd(5);
    // The value has no such limit: -7 is kept as it is.
    EXPECT_EQ(r.SetValue(-7), 0);
    EXPECT_EQ(r.GetValue(), -7);
    DFormatRun s;
    s = r;
    EXPECT_EQ(s.GetStart(), 2);
    EXPECT_EQ(s.GetEnd(), 5);
    EXPECT_EQ(s.GetValue(), -7);
}

TEST(DFormatRunDump, RunAtDepthZeroAndNested) {
    DFormatRun r;
    // Stored as -1, which the dump prints as UNDEFINED.
    r.SetStart(-3);
    r.SetEnd(4);
    r.SetValue(2);
    EXPECT_EQ(sstest::DumpOf(r),
              "*** Format Run ***\n Start: UNDEFINED\n End: 4\n Value: 2\n*************\n\n");
    // At a depth above 0 the banner gives way to a plain heading, and the closing line of
    // asterisks and the empty line are left out.
    EXPECT_EQ(sstest::DumpOf(r, 1), " Format Run:\n  Start: UNDEFINED\n  End: 4\n  Value: 2\n");
}

TEST(DFormatRunDump, ListAtDepthZeroAndNested) {
    DFormatRunList list;
    list.SetValue(0, 4, 1);
    list.SetValue(5, 9, 2);
    list.GetFirstFormatRun();
    // Leaves the iterator at 1, the number the dump shows. Dumping the runs must not move it
    // before it is printed.
    list.GetNextFormatRun();
    EXPECT_EQ(sstest::DumpOf(list),
              "*** Format Run List ***\n"
              "Number of Format Runs: 2\n"
              " Format Run:\n  Start: 0\n  End: 4\n  Value: 1\n"
              " Format Run:\n  Start: 5\n  End: 9\n  Value: 2\n"
              " Iterator: 1\n"
              "*************\n\n");
    DFormatRunList empty;
    EXPECT_EQ(sstest::DumpOf(empty, 2), "  Format Run List:\nNumber of Format Runs: 0\n   Iterator: 0\n");
}

// The list against a plain array of per-position values: after every addition each position
// has the value the model gives it, and the runs stay sorted, disjoint and well-formed.
class FormatRunModel : public ::testing::TestWithParam<unsigned> {
protected:
    // Small enough that random runs overlap and touch often, and that every position can be
    // checked after every step.
    static constexpr long kPositions = 48;

    // Goes over the list twice: first the shape of the runs, then the value at each position. The
    // ASSERT macros need a void function and leave only this one, so the caller must check for a
    // fatal failure itself.
    void CheckAgainstModel(DFormatRunList& list, const std::vector<long>& model) {
        // Starts one before the first position, so that the first run may start at 0.
        long previousEnd = -1;
        for (long i = 0; i < list.GetNumberOfRuns(); ++i) {
            const DFormatRun* r = list.GetFormatRun(i);
            ASSERT_GE(r->GetStart(), 0);
            ASSERT_LE(r->GetStart(), r->GetEnd()) << "run " << i << " ends before it starts";
            // Strictly greater, because ends are inclusive: a run starting at the previous end
            // would share that position.
            ASSERT_GT(r->GetStart(), previousEnd) << "run " << i << " is out of order or overlaps";
            previousEnd = r->GetEnd();
        }
        for (long p = 0; p < kPositions; ++p) {
            // A position never covered is -1 in the model, the same answer GetValue gives when no
            // run is found.
            ASSERT_EQ(list.GetValue(p, p), model[p]) << "position " << p;
        }
    }
};

TEST_P(FormatRunModel, EveryPositionMatchesTheModel) {
    // The seed is the test parameter, and the standard fixes the number sequence of this engine.
    // Remainders are used in place of distributions, whose results differ between libraries, so a
    // failing step can be repeated anywhere. Adding or moving a draw changes all runs that follow.
    std::mt19937 random(GetParam());
    for (int round = 0; round < 40; ++round) {
        DFormatRunList list;
        std::vector<long> model(kPositions, -1);
        // Rounds 0, 4, 8 and so on, which is 10 of the 40.
        const bool inOrder = round % 4 == 0;
        long next = 0;
        for (int step = 0; step < 30; ++step) {
            long start, end;
            if (inOrder) {
                // Touching runs in position order, as readers usually add them.
                if (next >= kPositions) break;
                start = next;
                // Covers one to five positions and is cut at 47, the last one. Then next becomes
                // 48 and the round ends early.
                end = std::min<long>(kPositions - 1, start + static_cast<long>(random() % 5));
                next = end + 1;
            } else {
                start = static_cast<long>(random() % kPositions);
                // Even rounds draw 0 to 5 and so make runs of up to six positions, mostly cuts and
                // joins. Odd rounds draw 0 to 47, so that one run often swallows several. A start
                // of 45 with length 10 is cut from 55 to 47.
                const long length = static_cast<long>(random() % (round % 2 == 0 ? 6 : kPositions));
                end = std::min<long>(kPositions - 1, start + length);
            }
            // Three values are few enough that neighbours are often equal and have to merge.
            const long value = static_cast<long>(random() % 3);
            SCOPED_TRACE(testing::Message() << "round " << round << " step " << step << ": " << start << ".."
                                            << end << " (" << value << ")");
            ASSERT_EQ(list.SetValue(start, end, value), 0);
            // The model simply overwrites, end included; this is the behaviour the list must match
            // whatever it merges or splits.
            for (long p = start; p <= end; ++p) model[p] = value;
            CheckAgainstModel(list, model);
            // Without this the loop would go on with a list already known to be wrong and bury the
            // first failure under others.
            if (HasFatalFailure()) return;
        }
    }
}

// Each seed becomes a test of its own with 40 rounds. The u suffix matches the unsigned parameter
// type of the fixture.
INSTANTIATE_TEST_SUITE_P(Seeds, FormatRunModel, ::testing::Values(1u, 7u, 42u, 2024u, 99991u));

}  // namespace
