// DPageBreakList: order, clamping, deletion, copying and the dump.
#include "settings/DPageBreakList.h"

#include <gtest/gtest.h>

#include <vector>

#include "SSStatus.h"
#include "TestUtil.h"

namespace {

// Reads the positions by index in list order, so one comparison checks count, order and values
// together.
std::vector<long> Breaks(DPageBreakList& list) {
    std::vector<long> out;
    for (long i = 0; i < list.GetCount(); ++i) out.push_back(list.GetPageBreak(i));
    return out;
}

// The list 10, 5, 10 as added in that order.
class TenFiveTen : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running on a half-filled list.
        ASSERT_EQ(list.SetPageBreak(10), 0x00220000L);
        ASSERT_EQ(list.SetPageBreak(5), 0x00220000L);
        ASSERT_EQ(list.SetPageBreak(10), 0x00220000L);
    }
    DPageBreakList list;
};

TEST_F(TenFiveTen, KeepsOrderAndDuplicates) {
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(Breaks(list), (std::vector<long>{10, 5, 10}));
}

TEST_F(TenFiveTen, AddingPutsTheCursorOnTheNewBreak) {
    // The cursor starts at the front, so index 3, just behind the old entries 0 to 2, can only
    // come from the add.
    list.GotoFirst();
    list.SetPageBreak(7);
    EXPECT_EQ(list.GetIndex(), 3);
    EXPECT_EQ(*static_cast<long*>(list.GetCurrent()), 7);
}

TEST_F(TenFiveTen, DeleteAtAnIndexOrOutsideTheList) {
    // The argument is an index and not a break position: 1 removes the value 5.
    EXPECT_EQ(list.DeletePageBreak(1), 0x00220000L);
    EXPECT_EQ(Breaks(list), (std::vector<long>{10, 10}));
    // Deleting outside the list is a successful no-op, whereas AdjustPageBreak reports an error
    // there.
    EXPECT_EQ(list.DeletePageBreak(9), 0x00220000L);
    EXPECT_EQ(list.DeletePageBreak(-1), 0x00220000L);
    EXPECT_EQ(Breaks(list), (std::vector<long>{10, 10}));
    EXPECT_EQ(list.DeleteAllBreaks(), 0x00220000L);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(TenFiveTen, AdjustAddsTheDeltaAndFloorsAtZero) {
    EXPECT_EQ(list.AdjustPageBreak(0, 7), 0x00220000L);
    EXPECT_EQ(list.GetPageBreak(0), 17);
    // 5 - 20 gives -15, which is stored as 0.
    EXPECT_EQ(list.AdjustPageBreak(1, -20), 0x00220000L);
    EXPECT_EQ(list.GetPageBreak(1), 0);
    // Outside the list nothing changes and the position is reported as missing.
    EXPECT_EQ(list.AdjustPageBreak(3, 1), 0x80220611L);
    // The -1 for a missing entry cannot be confused with a stored break, because adding and
    // adjusting both floor at zero.
    EXPECT_EQ(list.GetPageBreak(3), -1);
    EXPECT_EQ(Breaks(list), (std::vector<long>{17, 0, 10}));
}

TEST(DPageBreakList, NegativePositionIsStoredAsZero) {
    DPageBreakList list;
    list.SetPageBreak(-4);
    EXPECT_EQ(Breaks(list), (std::vector<long>{0}));
}

TEST_F(TenFiveTen, CopyReplacesWithOwnValues) {
    DPageBreakList target;
    // The 99 shows that a real source replaces the old content instead of adding to it, while null
    // keeps it.
    target.SetPageBreak(99);
    EXPECT_EQ(target.Copy(nullptr), 0x00220000L);
    EXPECT_EQ(Breaks(target), (std::vector<long>{99}));

    EXPECT_EQ(target.Copy(&list), 0x00220000L);
    EXPECT_EQ(Breaks(target), (std::vector<long>{10, 5, 10}));
    // The copy has values of its own: changing it leaves the source alone.
    target.AdjustPageBreak(0, 1);
    EXPECT_EQ(list.GetPageBreak(0), 10);

    // Copying a list onto itself keeps it.
    EXPECT_EQ(list.Copy(&list), 0x00220000L);
    EXPECT_EQ(Breaks(list), (std::vector<long>{10, 5, 10}));

    // An empty source is not treated like null: it clears the target.
    DPageBreakList empty;
    target.Copy(&empty);
    EXPECT_EQ(target.GetCount(), 0);
}

TEST_F(TenFiveTen, CopyConstructionAndAssignmentOwnTheirValues) {
    DPageBreakList copy(list);
    DPageBreakList assigned;
    assigned.SetPageBreak(1);
    assigned = list;
    // The source is changed and emptied only after both copies exist, so a shared value would show
    // up in them.
    list.AdjustPageBreak(0, 5);
    list.DeleteAllBreaks();
    EXPECT_EQ(Breaks(copy), (std::vector<long>{10, 5, 10}));
    EXPECT_EQ(Breaks(assigned), (std::vector<long>{10, 5, 10}));
}

TEST(DPageBreakList, DumpIsOneLinePerBreakWithTheGivenIndent) {
    DPageBreakList list;
    // An empty list prints nothing at all, not even a heading. The headings in the page setup dump
    // come from DPrintData.
    EXPECT_EQ(sstest::DumpOf(list, 2), "");
    list.SetPageBreak(10);
    list.SetPageBreak(5);
    EXPECT_EQ(sstest::DumpOf(list, 2),
              "  Page Break AT : 10\n"
              "  Page Break AT : 5\n");
}

}  // namespace
