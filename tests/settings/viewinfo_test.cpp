// DViewInfo: zoom, the copy that removes the colour but keeps the split, deep copies and the
// view record dump.
#include "settings/DViewInfo.h"

#include <gtest/gtest.h>

#include <memory>

#include "SSStatus.h"
#include "TestUtil.h"
#include "format/DColor.h"
#include "format/DColorPalette.h"
#include "settings/DSplitInfo.h"

namespace {

// Pins down how a view record holds its zoom, grids, headings, grid colour and split. The colour
// and the split are separate objects that the view copies in, so the tests compare pointers for
// ownership and contents for equality. Null separates the two: it removes the colour but leaves
// the split, both in the setters and when a whole view is copied with Copy. Further tests destroy
// the source before reading its copies, count palette registrations and compare the printed
// record.
TEST(DViewInfo, NewRecordAndZoom) {
    DViewInfo view;
    EXPECT_EQ(view.GetZoom(), -1);
    EXPECT_EQ(view.GetGrids(), DViewInfo::BOTH_GRIDS);
    EXPECT_EQ(view.GetHeadings(), DViewInfo::BOTH_HEADINGS);
    EXPECT_EQ(view.GetGridColor(), nullptr);
    EXPECT_EQ(view.GetSplitInfo(), nullptr);
    // Negative zooms end up as -1, the undefined marker, with a success status; 0 is an ordinary
    // value. The last case shows that -1 takes a zoom of 150 back to undefined.
    const struct {
        long given;
        long stored;
    } zooms[] = {{-7, -1}, {0, 0}, {150, 150}, {-1, -1}};
    for (const auto& z : zooms) {
        EXPECT_EQ(view.SetZoom(z.given), 0x00220000L);
        EXPECT_EQ(view.GetZoom(), z.stored) << z.given;
    }
}

TEST(DViewInfo, GridColourAndSplitAreOwnCopies) {
    DViewInfo view;
    DColor red;
    red.SetRGB(0x00FF0000UL);
    EXPECT_EQ(view.SetGridColor(&red), 0x00220000L);
    ASSERT_NE(view.GetGridColor(), nullptr);
    EXPECT_NE(view.GetGridColor(), &red);
    EXPECT_TRUE(view.GetGridColor()->IsEqual(&red));
    // Null removes the colour, so the getter gives null again.
    EXPECT_EQ(view.SetGridColor(nullptr), 0x00220000L);
    EXPECT_EQ(view.GetGridColor(), nullptr);

    DSplitInfo split;
    split.SetNumRowsFromTop(3);
    EXPECT_EQ(view.SetSplitInfo(&split), 0x00220000L);
    DSplitInfo* held = view.GetSplitInfo();
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, &split);
    EXPECT_EQ(held->GetNumRowsFromTop(), 3);
    // Null is accepted here too but has no effect: the view still hands out the same split object.
    EXPECT_EQ(view.SetSplitInfo(nullptr), 0x00220000L);
    EXPECT_EQ(view.GetSplitInfo(), held);
}

TEST(DViewInfo, CopyRemovesTheColourButKeepsTheSplit) {
    DViewInfo source;
    source.SetZoom(120);
    source.SetGrids(DViewInfo::NO_GRIDS);
    source.SetHeadings(DViewInfo::ROW);
    DColor blue;
    blue.SetRGB(0x000000FFUL);
    source.SetGridColor(&blue);
    DSplitInfo split;
    split.SetMode(DSplitInfo::FREEZE);
    source.SetSplitInfo(&split);

    DViewInfo target;
    EXPECT_EQ(target.Copy(&source), 0x00220000L);
    EXPECT_EQ(target.GetZoom(), 120);
    EXPECT_EQ(target.GetGrids(), DViewInfo::NO_GRIDS);
    EXPECT_EQ(target.GetHeadings(), DViewInfo::ROW);
    ASSERT_NE(target.GetGridColor(), nullptr);
    // The target must have a colour object of its own, equal in content to the source's; the same
    // holds for the split below.
    EXPECT_NE(target.GetGridColor(), source.GetGridColor());
    EXPECT_TRUE(target.GetGridColor()->IsEqual(&blue));
    ASSERT_NE(target.GetSplitInfo(), nullptr);
    EXPECT_NE(target.GetSplitInfo(), source.GetSplitInfo());
    EXPECT_EQ(target.GetSplitInfo()->GetMode(), DSplitInfo::FREEZE);

    // A view with neither colour nor split, copied over a filled one. Zoom falls back from 120 to
    // -1 and the colour goes, but the FREEZE split from the first copy remains.
    DViewInfo plain;
    EXPECT_EQ(target.Copy(&plain), 0x00220000L);
    EXPECT_EQ(target.GetZoom(), -1);
    EXPECT_EQ(target.GetGrids(), DViewInfo::BOTH_GRIDS);
    EXPECT_EQ(target.GetGridColor(), nullptr);
    ASSERT_NE(target.GetSplitInfo(), nullptr);
    EXPECT_EQ(target.GetSplitInfo()->GetMode(), DSplitInfo::FREEZE);

    // Copying from null succeeds and leaves the split in place.
    EXPECT_EQ(target.Copy(nullptr), 0x00220000L);
    EXPECT_NE(target.GetSplitInfo(), nullptr);
}

TEST(DViewInfo, CopiesKeepThePaletteCountsBalanced) {
    // Declared outside the inner block so that it outlives the views and colours that register
    // with it, and its count can be read once they are gone.
    DColorPalette palette;
    {
        DViewInfo view;
        DColor green;
        // Passing the palette registers the colour there, so its copies have to keep the count
        // right as well.
        green.SetRGB(0x0000FF00UL, &palette);
        view.SetGridColor(&green);
        DViewInfo copy(view);
        // Built first and assigned afterwards, because an initialisation from view would run the
        // copy constructor again instead of the assignment operator.
        DViewInfo assigned;
        assigned = view;
        DViewInfo copied;
        copied.Copy(&view);
        // A second copy onto a filled view has to give up the registration taken by the first one,
        // or the count would stay above 0 at the end.
        copied.Copy(&copy);
    }
    // Every colour that registered itself has released itself again.
    const auto* entry = static_cast<const ColorRep*>(palette.GetFirst());
    // The entry stays in the palette after its last user is gone; only its count drops to 0.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->count, 0);
}

TEST(DViewInfo, CopyConstructionAndAssignmentOwnTheirParts) {
    auto source = std::make_unique<DViewInfo>();
    DColor red;
    red.SetRGB(0x00FF0000UL);
    source->SetGridColor(&red);
    DSplitInfo split;
    split.SetActivePane(DSplitInfo::TOP_RIGHT);
    source->SetSplitInfo(&split);
    source->SetZoom(75);

    DViewInfo copy(*source);
    DViewInfo assigned;
    assigned = *source;
    // Destroys the source's colour and split, so the loop below can pass only if both copies have
    // their own.
    source.reset();
    for (DViewInfo* v : {&copy, &assigned}) {
        EXPECT_EQ(v->GetZoom(), 75);
        ASSERT_NE(v->GetGridColor(), nullptr);
        EXPECT_TRUE(v->GetGridColor()->IsEqual(&red));
        ASSERT_NE(v->GetSplitInfo(), nullptr);
        EXPECT_EQ(v->GetSplitInfo()->GetActivePane(), DSplitInfo::TOP_RIGHT);
    }
    // Neither part may be shared between the two copies.
    EXPECT_NE(copy.GetGridColor(), assigned.GetGridColor());
    EXPECT_NE(copy.GetSplitInfo(), assigned.GetSplitInfo());
}

TEST(DViewInfo, DumpOfNewRecord) {
    DViewInfo view;
    // The text is compared exactly, including the empty first line and the spelling GridCoor, so a
    // change to any character of the dump must be repeated here.
    EXPECT_EQ(sstest::DumpOf(view),
              "\n"
              "<<******** ViewInfo Data *********>>\n"
              " Zoom : **Undefined\n"
              " Grids : BOTH_GRIDS\n"
              " Headings : BOTH_HEADINGS\n"
              " ** GridCoor Object is Undefined\n"
              " ** Split Object is Undefined\n"
              "<<**********************>>\n");
}

TEST(DViewInfo, DumpWithColourSplitAndIllegalValues) {
    DViewInfo view;
    // Zero must print as a number; only an undefined zoom prints as **Undefined.
    view.SetZoom(0);
    // The setters store 5 and -1 unchecked, and the dump is what flags them as illegal.
    view.SetGrids(5);
    view.SetHeadings(-1);
    DColor colour;
    colour.SetRGB(0x00123456UL);
    view.SetGridColor(&colour);
    DSplitInfo split;
    // A count above 9 shows that the colour's hexadecimal output does not leak into it.
    split.SetNumColFromLeft(12);
    view.SetSplitInfo(&split);
    // Indents add up: the view's frame starts after one space, its fields and the split's frame
    // after two, and the split's fields after three. With leaked hexadecimal output the count 12
    // would print as c.
    EXPECT_EQ(sstest::DumpOf(view, 1),
              "\n"
              " <<******** ViewInfo Data *********>>\n"
              "  Zoom : 0\n"
              "  Grids : !!!ERROR - grids contains an illegal value!!!\n"
              "  Headings : !!!ERROR - headings contains an illegal value!!!\n"
              "  Grid Color : 0x123456  , Idx : UNDEFINED\n"
              "  <<** SplitInfo Data : **>>\n"
              "   ** TopLeftPaneCoord Object is Undefined\n"
              "   ** BottomRightPaneCoord Object is Undefined\n"
              "   NumColFromLeft : 12\n"
              "   NumRowsFromTop : Undefined\n"
              "   DistFromLeft : UNDEFINED\n"
              "   DistFromTop : UNDEFINED\n"
              "   ActivePane : UNDEFINED\n"
              "   Mode : No split or a freeze\n"
              "  <<**********************>>\n"
              " <<**********************>>\n");
}

}  // namespace
