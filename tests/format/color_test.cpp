// Colours: RGB and indexed values, registration with the palette and balanced use counts,
// the asymmetric comparison, lookups through the palette and the dump fragment.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "SSStatus.h"
#include "TestUtil.h"
#include "format/ColorRep.h"
#include "format/DColor.h"
#include "format/DColorPalette.h"

namespace {

// Marks a missing RGB value or index. It is 32 bits wide, so where unsigned long has 64 bits it is
// not equal to static_cast<unsigned long>(-1).
const unsigned long kNone = 0xFFFFFFFFUL;

// The use count the palette holds for an RGB value, or -99 when it has no entry for it.
long UsesOf(DColorPalette& palette, long rgb) {
    // The palette itself keeps the position of this walk, since Next takes no argument, so two
    // walks over one palette must not be nested. A result of 0 means the entry exists without
    // uses, while -99 means there is no entry.
    for (void* p = palette.GetFirst(); p != nullptr; p = palette.Next()) {
        const ColorRep* entry = static_cast<ColorRep*>(p);
        if (entry->rgb == rgb) return entry->count;
    }
    return -99;
}

// Counts by position rather than by value, for indexed colours whose RGB value the test does not
// know.
long UsesAt(DColorPalette& palette, long position) {
    void* p = palette.GetPos(position);
    return p == nullptr ? -99 : static_cast<ColorRep*>(p)->count;
}

// The depth is 1, yet the expected texts start without a blank: the colour writes no indentation,
// so a record can put its own words in front, as in "Background Color".
std::string DumpOfColor(DColor& color) {
    return sstest::DumpOf(color, 1);
}

TEST(ColorValues, ComponentHelpers) {
    // Each component is cut to its low eight bits, so 0x1FF becomes 0xFF and does not spill over
    // into the bits above red.
    EXPECT_EQ(DColor::CreateRGB(0x1FF, 0x12, 0x34), 0x00FF1234UL);
    EXPECT_EQ(DColor::GetRedFromRGB(0x00AB0000UL), 0xABUL);
    EXPECT_EQ(DColor::GetGreenFromRGB(0x0012AB34UL), 0xABUL);
    EXPECT_EQ(DColor::GetBlueFromRGB(0xFF1234ABUL), 0xABUL);
}

TEST(ColorValues, NewColourIsUndefined) {
    DColorPalette palette;
    DColor color;
    EXPECT_EQ(color.GetRGB(), kNone);
    EXPECT_EQ(color.GetStoredIndex(), kNone);
    // The two index getters mark a missing value differently: GetStoredIndex returns kNone and
    // GetIndex returns -1.
    EXPECT_EQ(color.GetIndex(&palette), -1);
    EXPECT_EQ(color.GetPalette(), nullptr);
}

TEST(ColorValues, ReplacingOneComponent) {
    const struct {
        const char* what;
        long (DColor::*set)(unsigned long, DColorPalette*);
        bool indexed;  // start from an indexed colour instead of 0x00345678
        unsigned long value;
        unsigned long expected;
    } cases[] = {
        {"red", &DColor::SetRed, false, 0x12, 0x00125678UL},
        {"green", &DColor::SetGreen, false, 0x12, 0x00341278UL},
        {"blue", &DColor::SetBlue, false, 0x12, 0x00345612UL},
        {"red of indexed", &DColor::SetRed, true, 0x12, 0x0012FFFFUL},
        {"blue of indexed", &DColor::SetBlue, true, 0x12, 0x00FFFF12UL},
        {"red unmasked", &DColor::SetRed, false, 0x1AB, 0x01AB5678UL},
    };
    for (const auto& c : cases) {
        DColor color;
        if (c.indexed) {
            // An indexed colour has no RGB value, so the component is put into 0xFFFFFFFF with the
            // top byte cleared. Setting red to 0x12 gives 0x0012FFFF, and the index is dropped.
            color.SetIndex(3);
        } else {
            color.SetRGB(0x00345678UL);
        }
        // Default arguments do not apply to a call through a member pointer, so the palette has to
        // be passed explicitly.
        EXPECT_EQ((color.*c.set)(c.value, nullptr), SS_OK) << c.what;
        EXPECT_EQ(color.GetRGB(), c.expected) << c.what;
        EXPECT_EQ(color.GetStoredIndex(), kNone) << c.what;
    }
    DColor undefined;
    undefined.SetRed(0x12);
    EXPECT_EQ(undefined.GetRGB(), 0x0012FFFFUL);
}

TEST(ColorValues, SettersSwitchBetweenRGBAndIndex) {
    DColor color;
    EXPECT_EQ(color.SetRGB(0x12, 0x34, 0x56), SS_OK);
    EXPECT_EQ(color.GetRGB(), 0x00123456UL);
    // RGB value and index exclude each other: setting one resets the other to none.
    EXPECT_EQ(color.SetIndex(4), SS_OK);
    EXPECT_EQ(color.GetStoredRGB(), kNone);
    EXPECT_EQ(color.GetStoredIndex(), 4UL);
    color.SetRGB(static_cast<unsigned long>(-1) & 0x00ABCDEF);
    EXPECT_EQ(color.GetStoredIndex(), kNone);
    EXPECT_EQ(color.GetRed(), 0xABUL);
    EXPECT_EQ(color.GetGreen(), 0xCDUL);
    EXPECT_EQ(color.GetBlue(), 0xEFUL);
}

TEST(ColorValues, IndexNoneIsRefusedAndChangesNothing) {
    DColorPalette palette;
    DColor color;
    color.SetRGB(0x00123456UL, &palette);
    // Both spellings of none are refused. They are the same number where unsigned long has 32 bits
    // and two different ones where it has 64.
    for (unsigned long index : {0xFFFFFFFFUL, static_cast<unsigned long>(-1)}) {
        EXPECT_EQ(color.SetIndex(index, &palette), SSR_VALUE_OUT_OF_RANGE);
        EXPECT_EQ(color.GetStoredRGB(), 0x00123456UL);
        EXPECT_EQ(color.GetStoredIndex(), kNone);
        // The refusal has to come before the old value is released; otherwise the count would
        // already be 0 here.
        EXPECT_EQ(UsesOf(palette, 0x00123456L), 1);
    }
}

TEST(ColorValues, CopyTakesValueAndPalette) {
    DColorPalette palette;
    DColor source;
    source.SetRGB(0x00FF0000UL, &palette);
    DColor target;
    EXPECT_EQ(target.Copy(nullptr), SSR_NULL_ARG);
    EXPECT_EQ(target.Copy(&source), SS_OK);
    EXPECT_EQ(target.GetPalette(), &palette);
    EXPECT_EQ(target.GetStoredRGB(), 0x00FF0000UL);
    // The copy registers a use of its own, so source and target can change or go away
    // independently.
    EXPECT_EQ(UsesOf(palette, 0x00FF0000L), 2);

    DColor indexed;
    indexed.SetIndex(2, &palette);
    // The target moves from red to index 2: red drops from two uses to one, and position 2 rises
    // from one to two.
    EXPECT_EQ(target.Copy(&indexed), SS_OK);
    EXPECT_EQ(target.GetStoredIndex(), 2UL);
    EXPECT_EQ(UsesOf(palette, 0x00FF0000L), 1);
    EXPECT_EQ(UsesAt(palette, 2), 2);

    // An undefined source leaves the target as it was.
    DColor undefined;
    EXPECT_EQ(target.Copy(&undefined), SS_OK);
    EXPECT_EQ(target.GetStoredIndex(), 2UL);
    // Copying a colour onto itself must neither add a use nor lose one.
    EXPECT_EQ(target.Copy(&target), SS_OK);
    EXPECT_EQ(UsesAt(palette, 2), 2);
}

TEST(ColorValues, EqualityIsDecidedByTheOtherColour) {
    DColor rgb;
    rgb.SetRGB(0x00123456UL);
    DColor sameRGB;
    sameRGB.SetRGB(0x00123456UL);
    DColor otherRGB;
    otherRGB.SetRGB(0x00654321UL);
    DColor indexed;
    indexed.SetIndex(5);
    DColor sameIndex;
    sameIndex.SetIndex(5);
    DColor undefined;

    // The argument picks the comparison. If it holds an RGB value, RGB values are compared,
    // otherwise stored indexes. For "RGB against index" that means none against 5, and for "index
    // against RGB" none against 0x00123456, so both are unequal.
    const struct {
        const char* what;
        const DColor& self;
        const DColor* other;
        bool expected;
    } cases[] = {
        {"same RGB", rgb, &sameRGB, true},
        {"other RGB", rgb, &otherRGB, false},
        {"RGB against undefined: both indexes none", rgb, &undefined, true},
        {"undefined against RGB", undefined, &rgb, false},
        {"same index", indexed, &sameIndex, true},
        {"RGB against index", rgb, &indexed, false},
        {"index against RGB", indexed, &rgb, false},
        {"undefined against undefined", undefined, &undefined, true},
        {"NULL", rgb, nullptr, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.self.IsEqual(c.other), c.expected) << c.what;
}

// ---------------------------------------------------------------------------------------------
// Use counts in the palette

TEST(ColorUses, EveryValueHoldsOneUseUntilItChangesOrGoes) {
    DColorPalette palette;
    {
        DColor color;
        EXPECT_EQ(color.SetRGB(0x00FF0000UL, &palette), SS_OK);
        EXPECT_EQ(UsesOf(palette, 0x00FF0000L), 1);
        color.SetRGB(0x0000FF00UL, &palette);
        // The count is 0 and not -99: the entry stays in the palette after its last use is
        // released.
        EXPECT_EQ(UsesOf(palette, 0x00FF0000L), 0);
        EXPECT_EQ(UsesOf(palette, 0x0000FF00L), 1);
        // The palette is remembered: later setters register without naming it.
        color.SetBlue(0x11);
        EXPECT_EQ(UsesOf(palette, 0x0000FF00L), 0);
        EXPECT_EQ(UsesOf(palette, 0x0000FF11L), 1);
        color.SetIndex(3);
        EXPECT_EQ(UsesOf(palette, 0x0000FF11L), 0);
        EXPECT_EQ(UsesAt(palette, 3), 1);
    }
    // The destructor gives back the last use, which is why the palette has to outlive the colour.
    EXPECT_EQ(UsesAt(palette, 3), 0);
}

TEST(ColorUses, CopiesAndAssignmentsStayBalanced) {
    DColorPalette palette;
    {
        DColor red;
        red.SetRGB(0x00FF0000UL, &palette);
        DColor indexed;
        indexed.SetIndex(1, &palette);
        {
            // Copy construction counts a second use of red. The assignment that follows moves that
            // use to position 1, leaving red with the one use of its source.
            DColor copy(red);
            EXPECT_EQ(UsesOf(palette, 0x00FF0000L), 2);
            copy = indexed;
            EXPECT_EQ(UsesOf(palette, 0x00FF0000L), 1);
            EXPECT_EQ(UsesAt(palette, 1), 2);
            DColor& same = copy;
            // With self-assignment the count must stay at 2, whatever the order in which the old
            // value is released and the new one registered.
            copy = same;
            EXPECT_EQ(UsesAt(palette, 1), 2);
            DColor undefined;
            copy = undefined;  // assignment makes the colours alike, unlike Copy
            EXPECT_EQ(copy.GetStoredIndex(), kNone);
            EXPECT_EQ(UsesAt(palette, 1), 1);
        }
        EXPECT_EQ(UsesOf(palette, 0x00FF0000L), 1);
        EXPECT_EQ(UsesAt(palette, 1), 1);
    }
    EXPECT_EQ(UsesOf(palette, 0x00FF0000L), 0);
    EXPECT_EQ(UsesAt(palette, 1), 0);
}

TEST(ColorUses, ValuesAreReleasedWhereTheyWereCounted) {
    DColorPalette palette;
    palette.AddColor(0x00FF0000L);  // one use held by someone else
    {
        // Set without a palette: nothing is counted, so nothing may be released later.
        DColor color;
        color.SetRGB(0x00FF0000UL);
        EXPECT_EQ(color.GetRGB(&palette), 0x00FF0000UL);  // remembers the palette
        // The remembered palette never counted this red. Releasing it there would take away the
        // use added above, and the next check would find 0 instead of 1.
        color.SetRGB(0x0000FF00UL, &palette);
        EXPECT_EQ(UsesOf(palette, 0x00FF0000L), 1);
        EXPECT_EQ(UsesOf(palette, 0x0000FF00L), 1);
        // Changing the value without naming the palette releases the counted use.
        color.SetRGB(0x000000FFUL, nullptr);
        EXPECT_EQ(UsesOf(palette, 0x0000FF00L), 0);
        EXPECT_EQ(UsesOf(palette, 0x000000FFL), 1);
    }
    EXPECT_EQ(UsesOf(palette, 0x000000FFL), 0);
    EXPECT_EQ(UsesOf(palette, 0x00FF0000L), 1);

    // A reader index the palette refuses is not counted, so it is not released either.
    DColor far;
    EXPECT_EQ(far.SetIndex(40000, &palette), SSR_VALUE_OUT_OF_RANGE);
    // The status matches the one for index none, but the effect does not: here the index is stored
    // although the palette refused it. A caller cannot conclude from the status that the colour is
    // unchanged.
    EXPECT_EQ(far.GetStoredIndex(), 40000UL);
}

TEST(ColorUses, SettingAnIndexReportsTheDisplacement) {
    DColorPalette palette;
    DColor red;
    red.SetRGB(0x00FF0000UL, &palette);
    DColor indexed;
    // Red was registered first and sits at position 0. Claiming that position for the index pushes
    // red to position 1, and its single use moves along with it.
    EXPECT_EQ(indexed.SetIndex(0, &palette), SSR_COLOR_DISPLACED);
    EXPECT_EQ(UsesAt(palette, 0), 1);
    EXPECT_EQ(UsesAt(palette, 1), 1);
    EXPECT_EQ(UsesOf(palette, 0x00FF0000L), 1);
}

// ---------------------------------------------------------------------------------------------
// Lookups through the palette

TEST(ColorLookup, WriterColourAndIndex) {
    DColorPalette palette;
    palette.SetColorAtIndex(0, 0x00FF0000L);
    DColor red;
    red.SetRGB(0x00F00000UL, &palette);
    DColor indexed;
    indexed.SetIndex(0, &palette);
    EXPECT_EQ(palette.SetWriterPaletteSize(3), SS_OK);
    palette.SetColorInWriterPalette(2, 0x00800000L);

    // Without an argument the remembered palette is asked, so the answer is the writer's
    // 0x00800000 and not the stored 0x00F00000. Both colours resolve to writer position 2.
    EXPECT_EQ(red.GetRGB(), 0x00800000UL);
    EXPECT_EQ(indexed.GetRGB(), 0x00800000UL);
    EXPECT_EQ(red.GetIndex(&palette), 2);
    EXPECT_EQ(indexed.GetIndex(&palette), 2);
    // A NULL palette gives -1 even though the colours remember one.
    EXPECT_EQ(red.GetIndex(nullptr), -1);
    EXPECT_EQ(indexed.GetIndex(nullptr), -1);
}

TEST(ColorLookup, ColourUnknownToThePaletteAskedThere) {
    DColorPalette palette;
    DColor color;
    color.SetRGB(0x00123456UL);
    // This has to be read before the palette is named: with no palette known, the stored value is
    // returned as it is. The palette asked next has no entry for the value, so the answer there is
    // none.
    EXPECT_EQ(color.GetRGB(), 0x00123456UL);
    EXPECT_EQ(color.GetRGB(&palette), kNone);
    EXPECT_EQ(color.GetIndex(&palette), -1);
    DColor indexed;
    indexed.SetIndex(3);
    EXPECT_EQ(indexed.GetRGB(), kNone);
    // The palette is empty, so position 3 holds no colour to return.
    EXPECT_EQ(indexed.GetRGB(&palette), kNone);
}

// ---------------------------------------------------------------------------------------------
// Dump

TEST(ColorDump, WritesValueAndIndex) {
    DColor zero;
    zero.SetRGB(0UL);
    DColor rgb;
    rgb.SetRGB(0x00123456UL);
    DColor small;
    small.SetRGB(0x000000ABUL);
    DColor indexed;
    indexed.SetIndex(5);
    DColor undefined;
    // Zero is padded to six digits, so black still reads as a full RGB value.
    EXPECT_EQ(DumpOfColor(zero), "Color : 0x000000  , Idx : UNDEFINED\n");
    EXPECT_EQ(DumpOfColor(rgb), "Color : 0x123456  , Idx : UNDEFINED\n");
    EXPECT_EQ(DumpOfColor(small), "Color : 000xab  , Idx : UNDEFINED\n");
    EXPECT_EQ(DumpOfColor(indexed), "Color : 0xffffffff  , Idx : 5\n");
    EXPECT_EQ(DumpOfColor(undefined), "Color : 0xffffffff  , Idx : UNDEFINED\n");
}

TEST(ColorDump, ShowsTheMappedWriterColourOnceAPaletteIsKnown) {
    DColorPalette palette;
    palette.SetColorAtIndex(7, 0x00FF0000L);
    DColor indexed;
    indexed.SetIndex(7, &palette);
    DColor rgb;
    rgb.SetRGB(0x00F00000UL, &palette);
    // Writer palette: red and 0xF00000 chosen, then white and black rules leave red, black.
    palette.SetWriterPaletteSize(2);
    // The index shown is the reader index stored in the colour, 7, not a position in the writer
    // palette.
    EXPECT_EQ(DumpOfColor(indexed), "Color : 0xff0000  , Idx : 7\n");
    // The colour was set to 0xF00000, but the writer palette has no such entry, so the dump shows
    // the red it is mapped to. The last check confirms this with writer position 0.
    EXPECT_EQ(DumpOfColor(rgb), "Color : 0xff0000  , Idx : UNDEFINED\n");
    EXPECT_EQ(palette.GetIndexInWriterPalette(0x00F00000L), 0);
}

}  // namespace
