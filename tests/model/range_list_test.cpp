// Named ranges and the range list: IDs, lookups, copies, dumps.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "SSStatus.h"
#include "TestUtil.h"
#include "model/DCoord.h"
#include "model/DRange.h"
#include "model/DRangeList.h"

namespace {

// Gives the range a block with a start only, a single cell. The column serves as a tag by which
// tests tell apart ranges that share a name.
DRange Named(const char* name, long id, long column = 0)
{
    DRange r;
    r.SetName(DString(name));
    r.SetID(id);
    DCoord c;
    c.SetColumn(column);
    c.SetRow(0);
    DSSDimension d;
    // c and d are locals, which works because the block clones its corner and the range takes its
    // own copy of the block.
    d.SetStart(&c);
    r.SetDimension(&d);
    return r;
}

TEST(Range, FieldsAndTheBlockCreatedOnFirstUse)
{
    DRange r;
    EXPECT_EQ(r.GetID(), -1);
    // GetDimension creates an empty block when there is none, so a mere read changes the range. It
    // does not return null here, and later calls give the same object.
    DSSDimension* d = r.GetDimension();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetStart(), nullptr);
    EXPECT_EQ(r.GetDimension(), d);

    EXPECT_EQ(r.SetName(DString("Sales")), SS_OK);
    EXPECT_EQ(r.SetDescription(DString("Q1")), SS_OK);
    EXPECT_EQ(r.SetID(12), SS_OK);
    EXPECT_EQ(std::string(r.GetName().GetString()), "Sales");
    EXPECT_EQ(std::string(r.GetDescription().GetString()), "Q1");
    EXPECT_EQ(r.GetID(), 12);

    // Null is accepted but does not clear the block.
    EXPECT_EQ(r.SetDimension(nullptr), SS_OK);
    EXPECT_EQ(r.GetDimension(), d);
}

TEST(Range, CopyFollowsTheSourceBlockOrItsAbsence)
{
    DRange src = Named("A", 3, 4);
    DRange target;
    EXPECT_EQ(target.Copy(&src), SS_OK);
    EXPECT_EQ(target.GetID(), 3);
    EXPECT_EQ(target.GetDimension()->GetStart()->GetColumn(), 4);
    EXPECT_NE(target.GetDimension(), src.GetDimension());

    // GetDimension must not be called on this range, as that would create the very block whose
    // absence is being tested.
    DRange bare;  // no block at all
    bare.SetName(DString("B"));
    EXPECT_EQ(target.Copy(&bare), SS_OK);
    // The dump is used to look because GetDimension would create a block. Copying from a range
    // without one removes the target's, whereas DSSDimension::Copy keeps an end the source lacks.
    EXPECT_NE(sstest::DumpOf(target).find("** Dimension Object is Undefined\n"), std::string::npos);

    EXPECT_EQ(target.Copy(nullptr), SS_OK);
    EXPECT_EQ(std::string(target.GetName().GetString()), "B");

    std::unique_ptr<DRange> clone(src.Clone());
    EXPECT_EQ(clone->GetID(), 3);
    // Changing the source after cloning shows that the clone's corner is separate: it keeps 4
    // while the source moves to 9.
    src.GetDimension()->GetStart()->SetColumn(9);
    EXPECT_EQ(clone->GetDimension()->GetStart()->GetColumn(), 4);

    DRange assigned;
    assigned = src;
    EXPECT_EQ(assigned.GetDimension()->GetStart()->GetColumn(), 9);
    DRange constructed(src);
    EXPECT_EQ(constructed.GetID(), 3);
}

TEST(Range, Dump)
{
    DRange empty;
    // Empty texts, a missing block and ID -1 each have their own wording, and the dump itself does
    // not create the block.
    EXPECT_EQ(sstest::DumpOf(empty),
              "<<** Range Data : **>>\n"
              " Name : Undefined\n"
              " Description : Undefined\n"
              " ** Dimension Object is Undefined\n"
              " Range ID : UNDEFINED\n"
              "<<**********************>>\n");

    DRange r = Named("Sales", 7, 1);
    r.SetDescription(DString("first quarter"));
    // Unlike DCoord, a range keeps its banners when nested. Each level adds one space: fields at
    // two, corners at three, the coordinate's numbers at four.
    EXPECT_EQ(sstest::DumpOf(r, 1),
              " <<** Range Data : **>>\n"
              "  Name : Sales\n"
              "  Description : first quarter\n"
              "  DSSDimension Data :\n"
              "   Upper Left Front Corner :\n"
              "   DCoord Data:\n"
              "    Column: 1\n"
              "    Row: 0\n"
              "\n"
              "   Lower Right Back Corner :\n"
              "   **Undefined\n"
              "  Range ID : 7\n"
              " <<**********************>>\n");
}

class TwoRanges : public ::testing::Test {
protected:
    void SetUp() override
    {
        DRange a = Named("Total", 7, 1);
        DRange b = Named("Total", -1, 2);
        // A fatal failure in SetUp makes googletest skip the test body, so tests can rely on two
        // entries. Both share a name, and the locals end here, so the list must hold its own
        // copies.
        ASSERT_EQ(list.AddRange(&a), SS_OK);
        ASSERT_EQ(list.AddRange(&b), SS_OK);
    }
    DRangeList list;
};

TEST_F(TwoRanges, IdsAreUniqueExceptMinusOne)
{
    DRange again = Named("Other", 7);
    // ID 7 is taken, so the add is refused and the count stays at 2. -1 means no ID and may occur
    // repeatedly.
    EXPECT_EQ(list.AddRange(&again), SSR_DUPLICATE_ID);
    EXPECT_EQ(list.GetCount(), 2);
    DRange noId = Named("Other", -1);
    EXPECT_EQ(list.AddRange(&noId), SS_OK);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_NE(list.GetRange(2L), &noId);  // the list holds a clone
    EXPECT_EQ(list.AddRange(nullptr), SSR_NULL_ARG_ERR);
    EXPECT_EQ(list.GetCount(), 3);
}

TEST_F(TwoRanges, Lookups)
{
    EXPECT_EQ(list.GetRange(0L)->GetDimension()->GetStart()->GetColumn(), 1);
    EXPECT_EQ(list.GetRange(1L)->GetID(), -1);
    // An index just past the end or below zero gives null, so callers must check before using the
    // result.
    EXPECT_EQ(list.GetRange(2L), nullptr);
    EXPECT_EQ(list.GetRange(-1L), nullptr);
    EXPECT_EQ(list.GetRange(DString("Total")), list.GetRange(0L));  // the first of the two
    EXPECT_EQ(list.GetRange(DString("none")), nullptr);
    EXPECT_EQ(list.GetIndexByID(7), 0);
    // -1 is searched for like any other ID and finds the first range without one, at index 1. As a
    // result, -1 means not found.
    EXPECT_EQ(list.GetIndexByID(-1), 1);
    EXPECT_EQ(list.GetIndexByID(8), -1);
}

TEST_F(TwoRanges, CopiesCloneAndDropDuplicateIds)
{
    list.GetRange(1L)->SetID(7);  // a duplicate made behind the list's back
    DRangeList copy;
    DRange old = Named("old", 1);
    copy.AddRange(&old);
    // Copy empties the target and applies the unique ID rule again. Of the two ranges with ID 7
    // only the first arrives, yet the result is SS_OK, so a caller has to compare counts to
    // notice.
    EXPECT_EQ(copy.Copy(&list), SS_OK);
    EXPECT_EQ(copy.GetCount(), 1);
    EXPECT_NE(copy.GetRange(0L), list.GetRange(0L));
    EXPECT_EQ(copy.GetIndexByID(1), -1);
    EXPECT_EQ(copy.Copy(nullptr), SSR_NULL_ARG_ERR);
    // Emptying the target first would destroy the source in a self-copy; the entry must survive.
    EXPECT_EQ(copy.Copy(&copy), SS_OK);
    EXPECT_EQ(copy.GetCount(), 1);

    // With IDs 7 and 8 nothing is dropped, so the clone, the constructed copy and the assigned one
    // can be expected to be complete.
    list.GetRange(1L)->SetID(8);
    std::unique_ptr<DRangeList> clone(list.Clone());
    EXPECT_EQ(clone->GetCount(), 2);
    DRangeList constructed(list);
    EXPECT_EQ(constructed.GetCount(), 2);
    DRangeList assigned;
    assigned = list;
    EXPECT_EQ(assigned.GetIndexByID(8), 1);
}

TEST_F(TwoRanges, Dump)
{
    const std::string first = sstest::DumpOf(*list.GetRange(0L), 1);
    const std::string second = sstest::DumpOf(*list.GetRange(1L), 1);
    // The list writes its heading and then each range as if dumped at depth 1. The expected text
    // is built from those dumps, so this checks order and nesting, while Range.Dump pins the
    // format.
    EXPECT_EQ(sstest::DumpOf(list), "\n<<********** RangeList Data **********>>\n" + first + second);
}

}  // namespace
