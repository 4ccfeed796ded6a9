// DSplitInfo: checked setters, pane coordinates, copying and the split record dump.
#include "settings/DSplitInfo.h"

#include <gtest/gtest.h>

#include <memory>

#include "SSStatus.h"
#include "TestUtil.h"
#include "model/DCoord.h"
#include "model/DLocationCoord.h"

namespace {

// Pins down how a split record stores, refuses, copies and prints its values. The tests drive it
// through its setters, read the result back through the getters or as text from sstest::DumpOf,
// and check the returned status beside the stored value. In these tests 0x00220000L comes back
// from accepted calls, even where the stored value differs from the given one, and 0x0022060CL
// from calls that leave the old value in place. The tests share no state; the function below only
// builds a plain coordinate in sheet, column, row order for them.
DCoord Coord(long sheet, long column, long row) {
    DCoord c;
    c.SetSheet(sheet);
    c.SetColumn(column);
    c.SetRow(row);
    return c;
}

TEST(DSplitInfo, NewRecordIsUndefined) {
    DSplitInfo split;
    EXPECT_EQ(split.GetNumColFromLeft(), -1);
    EXPECT_EQ(split.GetNumRowsFromTop(), -1);
    EXPECT_EQ(split.GetDistFromLeft().GetTwips(), -1);
    EXPECT_EQ(split.GetDistFromTop().GetTwips(), -1);
    EXPECT_EQ(split.GetActivePane(), -1);
    EXPECT_EQ(split.GetMode(), -1);
    EXPECT_EQ(split.GetTopLeftPaneCoord(), nullptr);
    EXPECT_EQ(split.GetBottomRightPaneCoord(), nullptr);
}

TEST(DSplitInfo, CountsAndDistancesAreCheckedAsDocumented) {
    DSplitInfo split;
    // -1 is the undefined marker and is accepted, 4 is accepted, and -2 is refused, so the getter
    // still gives 4 afterwards.
    EXPECT_EQ(split.SetNumColFromLeft(-1), 0x00220000L);
    EXPECT_EQ(split.SetNumColFromLeft(4), 0x00220000L);
    EXPECT_EQ(split.SetNumColFromLeft(-2), 0x0022060CL);
    EXPECT_EQ(split.GetNumColFromLeft(), 4);
    // The row count has no such lower check: -2 is accepted and read back as it is.
    EXPECT_EQ(split.SetNumRowsFromTop(-2), 0x00220000L);
    EXPECT_EQ(split.GetNumRowsFromTop(), -2);

    EXPECT_EQ(split.SetDistFromTop(DTwip(300)), 0x00220000L);
    // A default DTwip is undefined and reads as -1. The top distance refuses it and keeps 300,
    // while the left distance below accepts it and goes from 200 to -1.
    EXPECT_EQ(split.SetDistFromTop(DTwip()), 0x0022060CL);
    EXPECT_EQ(split.GetDistFromTop().GetTwips(), 300);
    EXPECT_EQ(split.SetDistFromLeft(DTwip(200)), 0x00220000L);
    EXPECT_EQ(split.SetDistFromLeft(DTwip()), 0x00220000L);
    EXPECT_EQ(split.GetDistFromLeft().GetTwips(), -1);
}

TEST(DSplitInfo, ActivePaneOutsideZeroToThreeBecomesBottomRight) {
    const struct {
        long given;
        long stored;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {-1, 3}, {-100, 3}};
    for (const auto& c : cases) {
        // Needs a fresh record for each case. With a shared one, a setter that ignored 4 would
        // still show the 3 left by the case before and pass.
        DSplitInfo split;
        // The status is the same for replaced values such as 4 or -1, so a caller learns of the
        // replacement only from the getter.
        EXPECT_EQ(split.SetActivePane(c.given), 0x00220000L);
        EXPECT_EQ(split.GetActivePane(), c.stored) << c.given;
    }
}

TEST(DSplitInfo, PaneCoordinatesAreOwnPlainCopiesAndNullRemovesThem) {
    DSplitInfo split;
    DLocationCoord given;
    given.SetSheet(1);
    given.SetColumn(2);
    given.SetRow(3);
    // Gives the source a property that belongs to the location type, so the checks below show that
    // the record keeps only the plain coordinate part.
    given.SetRowRelative();
    EXPECT_EQ(split.SetTopLeftPaneCoord(&given), 0x00220000L);
    DCoord* held = split.GetTopLeftPaneCoord();
    // Stops the test here on null, because the following lines dereference the pointer.
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, &given);
    EXPECT_TRUE(held->IsEqual(&given));
    // The cast yields null because the held object is a DCoord and not a copy of the derived type
    // that was passed in.
    EXPECT_EQ(dynamic_cast<DLocationCoord*>(held), nullptr);

    // A second set copies into the same object.
    const DCoord other = Coord(-1, 7, 8);
    split.SetTopLeftPaneCoord(&other);
    // A pointer obtained earlier stays usable across a second set, which is why held can be read
    // on the next line and shows the new column.
    EXPECT_EQ(split.GetTopLeftPaneCoord(), held);
    EXPECT_EQ(held->GetColumn(), 7);

    // Null is a valid argument that removes the coordinate; held is not read after this call.
    EXPECT_EQ(split.SetTopLeftPaneCoord(nullptr), 0x00220000L);
    EXPECT_EQ(split.GetTopLeftPaneCoord(), nullptr);
}

TEST(DSplitInfo, CopyUsesTheSettersForDistancesAndCoordinates) {
    // Both distances and the bottom right coordinate stay unset here, so the copy has undefined
    // values to deal with.
    DSplitInfo source;
    source.SetNumColFromLeft(2);
    source.SetNumRowsFromTop(3);
    source.SetActivePane(1);
    source.SetMode(DSplitInfo::FREEZE);
    const DCoord corner = Coord(0, 2, 3);
    source.SetTopLeftPaneCoord(&corner);

    // The target starts with values exactly where the source has none; otherwise a kept value and
    // a removed one would look alike after the copy.
    DSplitInfo target;
    target.SetDistFromTop(DTwip(500));
    target.SetDistFromLeft(DTwip(400));
    const DCoord old = Coord(0, 9, 9);
    target.SetBottomRightPaneCoord(&old);

    EXPECT_EQ(target.Copy(&source), 0x00220000L);
    EXPECT_EQ(target.GetNumColFromLeft(), 2);
    EXPECT_EQ(target.GetNumRowsFromTop(), 3);
    EXPECT_EQ(target.GetActivePane(), 1);
    EXPECT_EQ(target.GetMode(), DSplitInfo::FREEZE);
    // An undefined top distance is refused by its setter, so the old one stays; the left
    // distance is taken as it is.
    EXPECT_EQ(target.GetDistFromTop().GetTwips(), 500);
    EXPECT_EQ(target.GetDistFromLeft().GetTwips(), -1);
    // A coordinate missing in the source removes this one's.
    EXPECT_EQ(target.GetBottomRightPaneCoord(), nullptr);
    ASSERT_NE(target.GetTopLeftPaneCoord(), nullptr);
    // Different pointers with equal contents prove a deep copy.
    EXPECT_NE(target.GetTopLeftPaneCoord(), source.GetTopLeftPaneCoord());
    EXPECT_TRUE(target.GetTopLeftPaneCoord()->IsEqual(&corner));

    // Copying from null reports success and changes nothing: the column count is still 2.
    EXPECT_EQ(target.Copy(nullptr), 0x00220000L);
    EXPECT_EQ(target.GetNumColFromLeft(), 2);
}

TEST(DSplitInfo, CopyConstructionAndAssignmentOwnTheirCoordinates) {
    // Held by a pointer so that the source can be destroyed before the copies are examined.
    auto source = std::make_unique<DSplitInfo>();
    const DCoord a = Coord(0, 1, 1), b = Coord(0, 5, 5);
    source->SetTopLeftPaneCoord(&a);
    source->SetBottomRightPaneCoord(&b);
    source->SetDistFromTop(DTwip(10));

    DSplitInfo copy(*source);
    DSplitInfo assigned;
    // Puts (5, 5) in the top left slot first, so the assignment has to replace an existing
    // coordinate; the loop below expects (1, 1) there.
    assigned.SetTopLeftPaneCoord(&b);
    assigned = *source;
    source.reset();  // the copies must not depend on the source's coordinates

    for (DSplitInfo* s : {&copy, &assigned}) {
        ASSERT_NE(s->GetTopLeftPaneCoord(), nullptr);
        ASSERT_NE(s->GetBottomRightPaneCoord(), nullptr);
        EXPECT_TRUE(s->GetTopLeftPaneCoord()->IsEqual(&a));
        EXPECT_TRUE(s->GetBottomRightPaneCoord()->IsEqual(&b));
        EXPECT_EQ(s->GetDistFromTop().GetTwips(), 10);
    }
    // The two copies must not share a coordinate with one another either.
    EXPECT_NE(copy.GetTopLeftPaneCoord(), assigned.GetTopLeftPaneCoord());
}

TEST(DSplitInfo, DumpOfNewRecord) {
    DSplitInfo split;
    // The second argument is the indent: the frame lines start after one space and the fields
    // after two.
    EXPECT_EQ(sstest::DumpOf(split, 1),
              " <<** SplitInfo Data : **>>\n"
              "  ** TopLeftPaneCoord Object is Undefined\n"
              "  ** BottomRightPaneCoord Object is Undefined\n"
              "  NumColFromLeft : Undefined\n"
              "  NumRowsFromTop : Undefined\n"
              "  DistFromLeft : UNDEFINED\n"
              "  DistFromTop : UNDEFINED\n"
              "  ActivePane : UNDEFINED\n"
              "  Mode : No split or a freeze\n"
              " <<**********************>>\n");
}

TEST(DSplitInfo, DumpOfFilledRecordAndModeNames) {
    DSplitInfo split;
    // Sheet -1 makes the dump leave out the Sheet line, while sheet 0 is printed; the expected
    // text below shows both.
    const DCoord a = Coord(-1, 1, 2), b = Coord(0, 3, 4);
    split.SetTopLeftPaneCoord(&a);
    split.SetBottomRightPaneCoord(&b);
    split.SetNumColFromLeft(1);
    split.SetNumRowsFromTop(2);
    split.SetDistFromLeft(DTwip(100));
    split.SetDistFromTop(DTwip(200));
    split.SetActivePane(DSplitInfo::BOTTOM_LEFT);
    split.SetMode(DSplitInfo::SPLIT);
    EXPECT_EQ(sstest::DumpOf(split),
              "<<** SplitInfo Data : **>>\n"
              " TopLeftPaneCoord : \n"
              " DCoord Data:\n"
              "  Column: 1\n"
              "  Row: 2\n"
              " BottomRightPaneCoord : \n"
              " DCoord Data:\n"
              "  Sheet: 0\n"
              "  Column: 3\n"
              "  Row: 4\n"
              " NumColFromLeft : 1\n"
              " NumRowsFromTop : 2\n"
              " DistFromLeft : 100 twips\n"
              " DistFromTop : 200 twips\n"
              " ActivePane : BOTTOM_LEFT\n"
              " Mode : SPLIT\n"
              "<<**********************>>\n");

    // Mode 2 is stored by the setter, and only the dump reports it as illegal. Searching for a
    // single line is enough because nothing else in the record changes between the cases.
    const struct {
        long mode;
        const char* text;
    } modes[] = {{DSplitInfo::FREEZE, " Mode : FREEZE\n"},
                 {-1, " Mode : No split or a freeze\n"},
                 {2, " Mode : !!!ERROR - mode contains an illegal value!!!\n"}};
    for (const auto& m : modes) {
        split.SetMode(m.mode);
        EXPECT_NE(sstest::DumpOf(split).find(m.text), std::string::npos) << m.mode;
    }
}

}  // namespace
