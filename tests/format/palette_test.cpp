// The colour palette: reader colours with use counts, the writer palette with its seeding,
// the nearest-colour mapping with its caches, and the dumps.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SSStatus.h"
#include "TestUtil.h"
#include "format/ColorRep.h"
#include "format/DColorPalette.h"

namespace {

// Pins down exact palette states after short sequences worked out by hand. The sequences follow
// the life of a palette: reader colours are registered and released with counts,
// SetWriterPaletteSize then chooses the writer colours once, and lookups map a reader colour to
// its nearest writer colour and cache the result. An entry's position in the list is also its
// reader index, which is why entries are displaced to the end or emptied in place rather than
// removed. Tests read the entries directly to check counts and states that the return values do
// not show.
const long kRed = 0x00FF0000L;
const long kGreen = 0x0000FF00L;
const long kBlue = 0x000000FFL;
const long kWhite = 0x00FFFFFFL;
const long kBlack = 0x00000000L;
// Stands for no colour: placeholders hold it and failed lookups return it. Being above 0xFFFFFF,
// it cannot be confused with a real 24-bit colour.
const long kNone = 0xFFFFFFFFL;

// Gives the palette's own entry, not a copy, so a test can watch it change or overwrite its
// fields. The cast is unchecked and the position must exist.
ColorRep* Entry(DColorPalette& palette, long position) {
    return static_cast<ColorRep*>(palette.GetPos(position));
}

// Before a writer palette is declared its size is 0, and the result is an empty vector.
std::vector<unsigned long> WriterColors(const DColorPalette& palette) {
    std::vector<unsigned long> colors;
    for (unsigned long i = 0; i < palette.GetWriterPaletteSize(); ++i) colors.push_back(palette.GetColorInWriterPalette(i));
    return colors;
}

// Each call of AddColor adds one use, so red with 3 uses ends as a single entry of count 3. With
// uses at 0 the colour is not registered at all.
void AddUses(DColorPalette& palette, long rgb, int uses) {
    for (int i = 0; i < uses; ++i) palette.AddColor(rgb);
}

std::string PrintedColor(long rgb) {
    return sstest::CaptureDump([&](std::ofstream& out, long, char*) { DColorPalette::PrintColorValue(out, rgb); });
}

// gtest builds a new fixture for each test, so every test starts with an empty palette without a
// writer palette.
class PaletteTest : public ::testing::Test {
protected:
    DColorPalette palette;
};

// ---------------------------------------------------------------------------------------------
// Registering reader colours

TEST_F(PaletteTest, SameRGBValueSharesOneEntry) {
    EXPECT_EQ(palette.AddColor(kRed), SS_OK);
    EXPECT_EQ(palette.AddColor(kRed), SS_OK);
    ASSERT_EQ(palette.GetCount(), 1);
    const ColorRep* red = Entry(palette, 0);
    EXPECT_EQ(red->rgb, kRed);
    EXPECT_EQ(red->count, 2);
    EXPECT_EQ(red->status, ColorRep::ORIGINAL);
    EXPECT_EQ(red->indexedStatus, ColorRep::NON_INDEXED);
    // No mapped colour and a writer index of -1 are the state of an entry that has not been mapped
    // yet.
    EXPECT_EQ(red->mappedRGB, kNone);
    EXPECT_EQ(red->writerIndex, -1);
}

// Index 5 in an empty palette needs positions 0 to 5, so six entries appear and the requested one
// alone gets a use. Asking for index 2 afterwards finds its placeholder and adds no entry.
TEST_F(PaletteTest, ReaderIndexCreatesPlaceholdersAndCountsTheLast) {
    EXPECT_EQ(palette.AddColorByIndex(5), SS_OK);
    ASSERT_EQ(palette.GetCount(), 6);
    for (long i = 0; i < 6; ++i) {
        const ColorRep* entry = Entry(palette, i);
        EXPECT_EQ(entry->indexedStatus, ColorRep::INDEXED) << i;
        EXPECT_EQ(entry->rgb, kNone) << i;
        EXPECT_EQ(entry->count, i == 5 ? 1 : 0) << i;
    }
    EXPECT_EQ(palette.AddColorByIndex(2), SS_OK);
    EXPECT_EQ(Entry(palette, 2)->count, 1);
    EXPECT_EQ(palette.GetCount(), 6);
}

TEST_F(PaletteTest, ReaderIndexDisplacesAnRGBEntry) {
    palette.AddColor(kRed);
    palette.AddColor(kRed);
    palette.AddColor(kGreen);
    // Position 0 must belong to reader index 0, so red goes to the end with its two uses. Green
    // keeps position 1, since shifting it would change what that index refers to. The status tells
    // the caller that an entry has moved.
    EXPECT_EQ(palette.AddColorByIndex(0), SSR_COLOR_DISPLACED);
    ASSERT_EQ(palette.GetCount(), 3);
    EXPECT_EQ(Entry(palette, 0)->indexedStatus, ColorRep::INDEXED);
    EXPECT_EQ(Entry(palette, 0)->count, 1);
    EXPECT_EQ(Entry(palette, 1)->rgb, kGreen);
    const ColorRep* moved = Entry(palette, 2);
    EXPECT_EQ(moved->rgb, kRed);
    EXPECT_EQ(moved->count, 2);
    EXPECT_EQ(moved->indexedStatus, ColorRep::NON_INDEXED);
    // The moved entry still answers for its RGB value.
    palette.AddColor(kRed);
    EXPECT_EQ(moved->count, 3);
    EXPECT_EQ(palette.GetCount(), 3);
}

TEST_F(PaletteTest, DefiningReaderIndexes) {
    // A placeholder is defined without a use.
    EXPECT_EQ(palette.SetColorAtIndex(2, kRed), SS_OK);
    // Positions 0 and 1 were filled with placeholders to reach index 2.
    ASSERT_EQ(palette.GetCount(), 3);
    EXPECT_EQ(Entry(palette, 2)->rgb, kRed);
    EXPECT_EQ(Entry(palette, 2)->indexedStatus, ColorRep::INDEXED_DEFINED);
    EXPECT_EQ(Entry(palette, 2)->count, 0);
    // Redefining a defined index counts one more use.
    EXPECT_EQ(palette.SetColorAtIndex(2, kBlue), SS_OK);
    EXPECT_EQ(Entry(palette, 2)->rgb, kBlue);
    EXPECT_EQ(Entry(palette, 2)->count, 1);
    // Defining a position held by an RGB entry displaces it.
    palette.AddColor(kGreen);  // position 3
    EXPECT_EQ(palette.SetColorAtIndex(3, kWhite), SSR_COLOR_DISPLACED);
    EXPECT_EQ(Entry(palette, 3)->rgb, kWhite);
    // Taking over an RGB entry's position counts as a use, unlike the definition of a placeholder
    // above, which left the count at 0.
    EXPECT_EQ(Entry(palette, 3)->count, 1);
    EXPECT_EQ(Entry(palette, 4)->rgb, kGreen);
}

TEST_F(PaletteTest, OutOfRangeArgumentsAreRefusedAndChangeNothing) {
    // Leaves two entries with counts 0 and 1, the state that must be found untouched after the
    // refused calls.
    palette.AddColorByIndex(1);
    // The calls run while the array is being initialised, in the order listed, so all of them are
    // done before the first check. In the two rgb cases index 0 is valid, which leaves the colour
    // as the reason for the refusal.
    const struct {
        const char* what;
        long status;
    } cases[] = {
        {"AddColorByIndex(32767)", palette.AddColorByIndex(32767)},
        {"AddColorByIndex(-1)", palette.AddColorByIndex(static_cast<unsigned long>(-1))},
        {"SetColorAtIndex(32767)", palette.SetColorAtIndex(32767, kRed)},
        {"SetColorAtIndex(rgb 0x01000000)", palette.SetColorAtIndex(0, 0x01000000L)},
        {"SetColorAtIndex(rgb -1)", palette.SetColorAtIndex(0, -1)},
        {"SetWriterPaletteSize(0)", palette.SetWriterPaletteSize(0)},
        {"SetWriterPaletteSize(1)", palette.SetWriterPaletteSize(1)},
        {"SetWriterPaletteSize(32767)", palette.SetWriterPaletteSize(32767)},
        {"SetWriterPaletteSize(-1)", palette.SetWriterPaletteSize(static_cast<unsigned long>(-1))},
    };
    for (const auto& c : cases) EXPECT_EQ(c.status, SSR_VALUE_OUT_OF_RANGE) << c.what;
    EXPECT_EQ(palette.GetCount(), 2);
    EXPECT_EQ(Entry(palette, 0)->indexedStatus, ColorRep::INDEXED);
    EXPECT_EQ(Entry(palette, 0)->count, 0);
    EXPECT_EQ(Entry(palette, 1)->count, 1);
    EXPECT_EQ(palette.GetWriterPaletteSize(), 0u);
    // Lookups have no status to return, so an index out of range gives the same answers as one
    // that was not found.
    EXPECT_EQ(palette.GetIndexInWriterPaletteByReaderIndex(32767), -1);
    EXPECT_EQ(palette.GetColorByIndex(32767), kNone);
}

// ---------------------------------------------------------------------------------------------
// Releasing reader colours

TEST_F(PaletteTest, ReleasingAnRGBEntryKeepsItAsACandidate) {
    palette.AddColor(kRed);
    EXPECT_EQ(palette.DeleteColor(kRed), SS_OK);
    ASSERT_EQ(palette.GetCount(), 1);
    EXPECT_EQ(Entry(palette, 0)->count, 0);
    // Surplus releases are not floored.
    EXPECT_EQ(palette.DeleteColor(kRed), SS_OK);
    // The negative count stays on the entry and later keeps it out of the choice of writer
    // colours.
    EXPECT_EQ(Entry(palette, 0)->count, -1);
    // Releasing a colour that was never registered succeeds and creates no entry.
    EXPECT_EQ(palette.DeleteColor(kBlue), SS_OK);
    EXPECT_EQ(palette.GetCount(), 1);
}

TEST_F(PaletteTest, ReleasingTheLastUseOfAnIndexEntryGivesItUpInPlace) {
    palette.SetColorAtIndex(0, kGreen);
    palette.SetColorAtIndex(1, kRed);
    palette.SetColorAtIndex(2, kBlue);
    palette.AddColor(kRed);  // counts on the defined entry at 1
    ASSERT_EQ(Entry(palette, 1)->count, 1);
    // The count falls from 1 to 0, and an entry that belongs to a reader index then turns back
    // into a placeholder. Removing it would shift blue from 2 to 1 and make index 2 wrong. An
    // entry registered by RGB value alone is kept with its colour instead.
    EXPECT_EQ(palette.DeleteColor(kRed), SSR_COLOR_DELETED);
    ASSERT_EQ(palette.GetCount(), 3);
    EXPECT_EQ(Entry(palette, 1)->indexedStatus, ColorRep::INDEXED);
    EXPECT_EQ(Entry(palette, 1)->rgb, kNone);
    EXPECT_EQ(palette.GetColor(kRed), kNone);
    EXPECT_EQ(palette.GetColorByIndex(1), kNone);
    // The other positions stay where they were.
    EXPECT_EQ(palette.GetColorByIndex(0), kGreen);
    EXPECT_EQ(palette.GetColorByIndex(2), kBlue);
}

TEST_F(PaletteTest, ReleasingByIndexNeverGoesBelowZeroNorRemoves) {
    palette.AddColorByIndex(1);
    EXPECT_EQ(palette.DeleteColorByIndex(1), SS_OK);
    // The count is already 0 here and stays there, unlike a release by RGB value, which goes on to
    // -1.
    EXPECT_EQ(palette.DeleteColorByIndex(1), SS_OK);
    EXPECT_EQ(palette.DeleteColorByIndex(0), SS_OK);
    // Index 9 lies beyond the two entries; the release succeeds without creating placeholders up
    // to it.
    EXPECT_EQ(palette.DeleteColorByIndex(9), SS_OK);
    ASSERT_EQ(palette.GetCount(), 2);
    EXPECT_EQ(Entry(palette, 0)->count, 0);
    EXPECT_EQ(Entry(palette, 1)->count, 0);
}

// ---------------------------------------------------------------------------------------------
// Seeding the writer palette

TEST_F(PaletteTest, SeedingWithRoomForEveryColour) {
    // Three colours fit into four positions, so they are taken in entry order and the use counts
    // play no part. That is why green, used once, survives the later moves while blue, used twice,
    // is overwritten.
    AddUses(palette, kRed, 3);
    AddUses(palette, kGreen, 1);
    AddUses(palette, kBlue, 2);
    EXPECT_EQ(palette.SetWriterPaletteSize(4), SS_OK);
    // red, green, blue, white -> white swapped to 0 -> green moved over blue for black.
    EXPECT_EQ(WriterColors(palette), (std::vector<unsigned long>{kWhite, kBlack, kGreen, kRed}));
    // Seeding chooses writer colours but maps nothing; it marks the entries so that the first
    // lookup does the mapping.
    for (long i = 0; i < palette.GetCount(); ++i) EXPECT_EQ(Entry(palette, i)->status, ColorRep::NOT_MAPPED);
}

// Counts 5, 3 and 2 fill the three positions, and green with 1 is left out. White then pushes
// 0x123456 to position 1 over red, and black pushes it on to 2 over blue, so the most used colour
// is the one that remains.
TEST_F(PaletteTest, SeedingByUseCountWhenColoursOutnumberTheWriterPalette) {
    AddUses(palette, kRed, 3);
    AddUses(palette, kGreen, 1);
    AddUses(palette, kBlue, 2);
    AddUses(palette, 0x00123456L, 5);
    EXPECT_EQ(palette.SetWriterPaletteSize(3), SS_OK);
    // Chosen: 0x123456, red, blue; white and black then take positions 0 and 1.
    EXPECT_EQ(WriterColors(palette), (std::vector<unsigned long>{kWhite, kBlack, 0x00123456UL}));
    for (long i = 0; i < palette.GetCount(); ++i) EXPECT_EQ(Entry(palette, i)->status, ColorRep::NOT_MAPPED);
}

// Two is the smallest size accepted. It has no position after 1, so the colour that black pushes
// out wraps round to 0, and both green and white are lost.
TEST_F(PaletteTest, SeedingTwoColoursWithoutWhiteOrBlack) {
    AddUses(palette, kRed, 3);
    AddUses(palette, kGreen, 1);
    EXPECT_EQ(palette.SetWriterPaletteSize(2), SS_OK);
    // White pushes red to position 1; black then moves red over the white at 0.
    EXPECT_EQ(WriterColors(palette), (std::vector<unsigned long>{kRed, kBlack}));
}

TEST_F(PaletteTest, SeedingKeepsWhiteAndBlackWhateverOrderTheyArriveIn) {
    // White or black already among the chosen colours is swapped into place, so nothing is lost.
    // In the last case black and red leave two free positions, filled with white: black, red,
    // white, white. Swapping the first white to 0 gives white, red, black, white, and swapping
    // black to 1 gives white, black, red, white.
    const struct {
        std::vector<long> colors;  // registered in this order, the first used most
        unsigned long size;
        std::vector<unsigned long> expected;
    } cases[] = {
        {{kBlack, kWhite}, 2, {kWhite, kBlack}},
        {{kBlack, kWhite, kRed}, 3, {kWhite, kBlack, kRed}},
        {{kRed, kBlack, kWhite}, 3, {kWhite, kBlack, kRed}},
        {{kBlack, kRed}, 4, {kWhite, kBlack, kRed, kWhite}},
    };
    for (const auto& c : cases) {
        DColorPalette p;
        // Counts down from the number of colours, so three colours get 3, 2 and 1 uses. Entry
        // order and order by use then agree, and the expected result does not depend on which of
        // the two applies.
        int uses = static_cast<int>(c.colors.size());
        for (long rgb : c.colors) AddUses(p, rgb, uses--);
        EXPECT_EQ(p.SetWriterPaletteSize(c.size), SS_OK);
        EXPECT_EQ(WriterColors(p), c.expected) << "first colour " << c.colors[0] << ", size " << c.size;
    }
}

TEST_F(PaletteTest, SeedingSkipsNegativeCountsAndDuplicateValues) {
    // The setup makes five entries for four positions, so the choice goes by use count and each
    // reason for skipping an entry comes into play.
    palette.SetColorAtIndex(0, kRed);  // count 0
    palette.AddColor(kGreen);
    palette.DeleteColor(kGreen);
    palette.DeleteColor(kGreen);       // count -1: not a candidate
    AddUses(palette, kBlue, 2);
    palette.AddColorByIndex(4);        // placeholders at 3 and 4, the last used once
    // Brings red to one use, level with the placeholder at 4. Red is chosen before it, being at
    // the lower position.
    palette.AddColor(kRed);            // counts on the defined entry at 0
    // Entries: 0 red(1), 1 green(-1), 2 blue(2), 3 placeholder(0), 4 placeholder(1).
    ASSERT_EQ(palette.GetCount(), 5);
    EXPECT_EQ(palette.SetWriterPaletteSize(4), SS_OK);
    // By count: blue, red, placeholder 4 (0xFFFFFFFF), placeholder 3 (same value, skipped),
    // then the initial white at 3, which swaps with blue; no black: red moves to 2, black to 1.
    EXPECT_EQ(WriterColors(palette), (std::vector<unsigned long>{kWhite, kBlack, kRed, kBlue}));
}

TEST_F(PaletteTest, WriterPaletteIsDeclaredOnce) {
    EXPECT_EQ(palette.SetWriterPaletteSize(2), SS_OK);
    EXPECT_EQ(palette.SetWriterPaletteSize(5), SSR_ALREADY_DEFINED);
    // Size 1 would be out of range on a new palette, but the check for an earlier declaration
    // comes first and decides the status.
    EXPECT_EQ(palette.SetWriterPaletteSize(1), SSR_ALREADY_DEFINED);
    EXPECT_EQ(palette.GetWriterPaletteSize(), 2u);
    // Without reader colours both positions start as white, and black then takes position 1.
    EXPECT_EQ(WriterColors(palette), (std::vector<unsigned long>{kWhite, kBlack}));
}

TEST_F(PaletteTest, WriterColoursOutsideThePaletteAreRefused) {
    // The size is still 0, so even position 0 is outside the palette.
    EXPECT_EQ(palette.SetColorInWriterPalette(0, kRed), SSR_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(palette.GetColorInWriterPalette(0), static_cast<unsigned long>(kNone));
    palette.SetWriterPaletteSize(3);
    EXPECT_EQ(palette.SetColorInWriterPalette(3, kRed), SSR_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(palette.SetColorInWriterPalette(static_cast<unsigned long>(-1), kRed), SSR_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(palette.GetColorInWriterPalette(3), static_cast<unsigned long>(kNone));
    EXPECT_EQ(palette.SetColorInWriterPalette(2, -1), SS_OK);  // unchecked, kept as 32 bits
    // A stored 0xFFFFFFFF reads back just like a position outside the palette, so this return
    // value alone cannot tell the two apart.
    EXPECT_EQ(palette.GetColorInWriterPalette(2), 0xFFFFFFFFUL);
}

// ---------------------------------------------------------------------------------------------
// Mapping onto the writer palette

// A writer palette made of exactly these colours.
void DeclareWriterPalette(DColorPalette& palette, const std::vector<long>& colors) {
    // Declaring the size seeds the palette with colours of its own, which the loop then overwrites
    // one by one. The palette must not have a writer palette yet and the list needs at least two
    // colours. Reader colours registered before this call are marked for mapping; those added
    // later are not.
    ASSERT_EQ(palette.SetWriterPaletteSize(colors.size()), SS_OK);
    for (size_t i = 0; i < colors.size(); ++i) ASSERT_EQ(palette.SetColorInWriterPalette(i, colors[i]), SS_OK);
}

TEST_F(PaletteTest, MappingPicksTheNearestWriterColour) {
    // In the first case red differs from 0x800000 by 127 in one channel, from black by 255 in one
    // and from white by 255 in two. In the tie both candidates differ from 0x101010 by 2 in blue,
    // one above and one below, and the earlier position wins.
    const struct {
        long reader;
        std::vector<long> writer;
        long expected;
        const char* why;
    } cases[] = {
        {kRed, {kWhite, kBlack, 0x00800000L}, 0x00800000L, "nearest by distance"},
        {0x00800000L, {kWhite, 0x00800000L, kBlack}, 0x00800000L, "exact match"},
        // dg 50 halved (blue is 0 and matched) beats an unhalved db of 40.
        {0x00FF8000L, {kWhite, kBlack, 0x00FF8028L, 0x00FF4E00L}, 0x00FF4E00L, "halving rule"},
        {kWhite, {kBlack, kBlue}, kBlack, "nothing below 99999: the first writer colour"},
        {0x00101010L, {kWhite, 0x00101012L, 0x0010100EL}, 0x00101012L, "a tie keeps the lower index"},
    };
    for (const auto& c : cases) {
        // Each case declares its own writer palette, which a palette accepts only once, so each
        // needs a new one.
        DColorPalette p;
        // The colour has to be registered before the lookup, which otherwise answers kNone.
        p.AddColor(c.reader);
        DeclareWriterPalette(p, c.writer);
        EXPECT_EQ(p.GetColor(c.reader), c.expected) << c.why;
    }
}

TEST_F(PaletteTest, LookupByRGBMapsOnceAndCaches) {
    palette.AddColor(kRed);
    // Before a writer palette exists the reader colour stands, unmapped.
    EXPECT_EQ(palette.GetColor(kRed), kRed);
    // A lookup without a writer palette must not store a mapping, or the later ones would keep
    // answering with the unmapped colour.
    EXPECT_EQ(Entry(palette, 0)->status, ColorRep::ORIGINAL);
    EXPECT_EQ(palette.GetIndexInWriterPalette(kRed), -1);

    DeclareWriterPalette(palette, {kWhite, kBlack, 0x00800000L, kBlue});
    // Blue is a writer colour here, but lookups search the reader entries, and it is not among
    // them.
    EXPECT_EQ(palette.GetColor(kBlue), kNone);  // never registered
    EXPECT_EQ(palette.GetIndexInWriterPalette(kBlue), -1);
    // This first lookup with a writer palette does the mapping and leaves colour and position in
    // the entry, as the checks below read them.
    EXPECT_EQ(palette.GetIndexInWriterPalette(kRed), 2);
    const ColorRep* red = Entry(palette, 0);
    EXPECT_EQ(red->status, ColorRep::MAPPED);
    EXPECT_EQ(red->mappedRGB, 0x00800000L);
    EXPECT_EQ(red->writerIndex, 2);

    // A changed writer colour invalidates the cached mapping.
    palette.SetColorInWriterPalette(3, 0x00F00000L);
    // 0xF00000 is 15 away from red in one channel, against 127 for 0x800000, so the mapping moves
    // from position 2 to 3. A stale cache would still answer 2.
    EXPECT_EQ(palette.GetIndexInWriterPalette(kRed), 3);
    EXPECT_EQ(palette.GetColor(kRed), 0x00F00000L);
}

TEST_F(PaletteTest, ColoursRegisteredAfterTheWriterPaletteAreMappedByRGBOnly) {
    DeclareWriterPalette(palette, {kWhite, kBlack, 0x00800000L});
    palette.SetColorAtIndex(0, kRed);
    // Seeding has already happened, so nothing marks this entry for mapping, and lookups by reader
    // index return the reader colour with position -1.
    EXPECT_EQ(Entry(palette, 0)->status, ColorRep::ORIGINAL);
    EXPECT_EQ(palette.GetColorByIndex(0), kRed);
    EXPECT_EQ(palette.GetIndexInWriterPaletteByReaderIndex(0), -1);
    // A lookup by RGB value maps the entry whatever its state. The lookups by index that follow
    // read the cached result, so the order of these checks matters.
    EXPECT_EQ(palette.GetColor(kRed), 0x00800000L);
    EXPECT_EQ(palette.GetColorByIndex(0), 0x00800000L);
    EXPECT_EQ(palette.GetIndexInWriterPaletteByReaderIndex(0), 2);
}

TEST_F(PaletteTest, LookupByReaderIndex) {
    palette.SetColorAtIndex(0, kRed);
    palette.AddColorByIndex(1);  // a placeholder, never defined
    EXPECT_EQ(palette.GetColorByIndex(0), kRed);  // no writer palette yet
    EXPECT_EQ(palette.GetIndexInWriterPaletteByReaderIndex(0), -1);
    EXPECT_EQ(palette.SetWriterPaletteSize(3), SS_OK);
    // Seeding started from red, the placeholder value and white, and the moves for white and black
    // left the placeholder value at 2. Replacing it gives white, black and 0x800000, with the last
    // one nearest to red.
    palette.SetColorInWriterPalette(2, 0x00800000L);
    EXPECT_EQ(palette.GetColorByIndex(1), kNone);
    // Index 1 is a placeholder and index 2 does not exist, yet both give the same answer.
    EXPECT_EQ(palette.GetColorByIndex(2), kNone);
    EXPECT_EQ(palette.GetIndexInWriterPaletteByReaderIndex(1), -1);
    EXPECT_EQ(palette.GetIndexInWriterPaletteByReaderIndex(2), -1);
    // Red was registered before the size was declared, so a lookup by index is enough to map it.
    EXPECT_EQ(palette.GetIndexInWriterPaletteByReaderIndex(0), 2);
    EXPECT_EQ(Entry(palette, 0)->status, ColorRep::MAPPED);
    EXPECT_EQ(Entry(palette, 0)->writerIndex, 2);
    EXPECT_EQ(palette.GetColorByIndex(0), 0x00800000L);
}

// ---------------------------------------------------------------------------------------------
// Dumps and copies

TEST(PaletteDump, ColourValuesAreHexadecimalInAFieldOfSix) {
    // The field of six includes the 0x prefix, and zeros go in front of it: 0xff has four
    // characters and becomes 000xff. Longer values such as 0xabcde are not cut. Zero has a form of
    // its own with six digits, and -1 prints as 32 bits even where long is wider.
    const struct {
        long rgb;
        const char* expected;
    } cases[] = {
        {0, "Color : 0x000000\n"},
        {0xFF, "Color : 000xff\n"},
        {0x1234, "Color : 0x1234\n"},
        {0xABCDE, "Color : 0xabcde\n"},
        {0x00FF0000L, "Color : 0xff0000\n"},
        {-1, "Color : 0xffffffff\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(PrintedColor(c.rgb), c.expected);
}

TEST(PaletteDump, PrintingAColourLeavesTheStreamPlain) {
    const std::string text = sstest::CaptureDump([](std::ofstream& out, long, char*) {
        // Puts the stream into an unusual state first. The printing does not give this state back
        // but leaves the defaults, as the checks below expect.
        out << std::hex << std::left << std::setfill('*');
        DColorPalette::PrintColorValue(out, 0xFF);
        EXPECT_EQ(out.fill(), ' ');
        EXPECT_EQ(out.width(), 0);
        EXPECT_EQ(out.flags() & std::ios::basefield, std::ios::dec);
        EXPECT_EQ(out.flags() & std::ios::adjustfield, std::ios::fmtflags());
        // In hexadecimal this would print ff, and with the left alignment and fill set above the 7
        // would come out as 7***.
        out << 255 << '|';
        out.width(4);
        out << 7;
    });
    EXPECT_EQ(text, "Color : 000xff\n255|   7");
}

TEST_F(PaletteTest, DumpListsEveryEntry) {
    palette.AddColor(kRed);
    palette.AddColorByIndex(1);
    palette.SetWriterPaletteSize(2);
    // Maps red before the dump, so the two entries show both states: red MAPPED, and the
    // placeholder, which no lookup touched, NOT_MAPPED.
    palette.GetColor(kRed);
    const std::string expected =
        "\n"
        "  <<********** Palette Color **********>>\n"
        "PALETTE COLOR 0 : \n"
        "RGB Color : 0xff0000\n"
        "Status : MAPPED\n"
        "Indexed Status : NON_INDEXED\n"
        "Index : -1\n"
        "Count : 1\n"
        "Mapped RGB Color : 0xff0000\n"
        "<<**********************>>\n"
        "\n"
        "PALETTE COLOR 1 : \n"
        "RGB Color : 0xffffffff\n"
        "Status : NOT_MAPPED\n"
        "Indexed Status : INDEXED\n"
        "Index : -1\n"
        "Count : 1\n"
        "Mapped RGB Color : 0xffffffff\n"
        "<<**********************>>\n"
        "\n";
    // The argument 2 indents the title line by two spaces; the lines of the entries start at the
    // margin regardless.
    EXPECT_EQ(sstest::DumpOf(palette, 2), expected);
    // Writer palette: red, 0xFFFFFFFF -> white at 0 pushes red to 1 -> black over white.
    EXPECT_EQ(sstest::CaptureDump([&](std::ofstream& out, long depth, char* indent) {
                  palette.DumpWriterPalette(out, depth, indent);
              }, 1),
              "Writer Palette Color 0 : \n"
              "RGB Color : 0xff0000\n"
              "Writer Palette Color 1 : \n"
              "RGB Color : 0x000000\n");
}

TEST_F(PaletteTest, DumpMarksInvalidStates) {
    palette.AddColor(kBlue);
    // Written straight into the entry, since the palette's own methods would not produce values
    // outside the named states.
    Entry(palette, 0)->status = 7;
    Entry(palette, 0)->indexedStatus = 9;
    const std::string text = sstest::DumpOf(palette);
    // The message is searched for in full because the indexed line also contains the words Status
    // and ERROR; its different ending keeps it from satisfying this check.
    EXPECT_NE(text.find("Status : ***ERROR*** - the status is invalid\n"), std::string::npos);
    EXPECT_NE(text.find("Indexed Status : ***ERROR*** - the indexed status is invalid\n"), std::string::npos);
    DColorPalette empty;
    // An empty palette prints its title and no closing line, which belongs to the individual
    // entries.
    EXPECT_EQ(sstest::DumpOf(empty), "\n<<********** Palette Color **********>>\n");
}

TEST_F(PaletteTest, CopiesAreDeep) {
    AddUses(palette, kRed, 2);
    // Red and a filling white end as red and black, which is why position 0 of the original is
    // expected to be red at the end.
    palette.SetWriterPaletteSize(2);
    DColorPalette copy(palette);
    ASSERT_EQ(copy.GetCount(), 1);
    EXPECT_NE(Entry(copy, 0), Entry(palette, 0));
    EXPECT_EQ(Entry(copy, 0)->count, 2);
    EXPECT_EQ(WriterColors(copy), WriterColors(palette));
    // Changes an entry and a writer colour in the copy. If either were shared, the checks on the
    // original below would see 3 uses or blue.
    copy.AddColor(kRed);
    copy.SetColorInWriterPalette(0, kBlue);
    EXPECT_EQ(Entry(palette, 0)->count, 2);
    EXPECT_EQ(palette.GetColorInWriterPalette(0), static_cast<unsigned long>(kRed));

    DColorPalette assigned;
    assigned.AddColor(kGreen);
    // Assignment replaces the green entry instead of adding to it, so one entry remains, with the
    // copy's count of 2 + 1 = 3.
    assigned = copy;
    ASSERT_EQ(assigned.GetCount(), 1);
    EXPECT_EQ(Entry(assigned, 0)->count, 3);
    // The writer palette came along with the assignment, so it already counts as declared.
    EXPECT_EQ(assigned.SetWriterPaletteSize(4), SSR_ALREADY_DEFINED);
}

}  // namespace
