// Defining a reader index anew after a lookup has mapped it: the next lookup maps the new
// colour instead of answering with the mapping cached for the old one. Found by fuzzing: a
// placeholder mapped through GetColor(0xFFFFFFFF) and then defined kept answering 0xFFFFFFFF.
#include <gtest/gtest.h>

#include "format/DColorPalette.h"

namespace {

// A writer palette of white, black, red and blue, in that order.
class RedefinedIndexTest : public ::testing::Test {
protected:
    void DeclareWriterPalette() {
        ASSERT_EQ(palette.SetWriterPaletteSize(4), 0x00220000);
        const long colours[] = {0xFFFFFF, 0x000000, 0xFF0000, 0x0000FF};
        for (unsigned long i = 0; i < 4; ++i) ASSERT_EQ(palette.SetColorInWriterPalette(i, colours[i]), 0x00220000);
    }
    DColorPalette palette;
};

TEST_F(RedefinedIndexTest, PlaceholderMappedAsNoneThenDefined) {
    palette.AddColorByIndex(0);
    DeclareWriterPalette();
    // The placeholder holds the "none" value, which a lookup by RGB value finds and maps.
    palette.GetColor(0xFFFFFFFFL);
    EXPECT_EQ(palette.SetColorAtIndex(0, 0x0000F0), 0x00220000);
    EXPECT_EQ(palette.GetColorByIndex(0), 0x0000FF);
    EXPECT_EQ(palette.GetIndexInWriterPaletteByReaderIndex(0), 3);
}

TEST_F(RedefinedIndexTest, DefinedColourRedefinedAfterItsLookup) {
    palette.SetColorAtIndex(0, 0xF00000);
    DeclareWriterPalette();
    EXPECT_EQ(palette.GetColorByIndex(0), 0xFF0000);
    EXPECT_EQ(palette.GetIndexInWriterPaletteByReaderIndex(0), 2);
    palette.SetColorAtIndex(0, 0x0000F0);
    EXPECT_EQ(palette.GetColorByIndex(0), 0x0000FF);
    EXPECT_EQ(palette.GetIndexInWriterPaletteByReaderIndex(0), 3);
}

TEST_F(RedefinedIndexTest, SameColourDefinedAgainKeepsItsMapping) {
    palette.SetColorAtIndex(0, 0xF00000);
    DeclareWriterPalette();
    EXPECT_EQ(palette.GetColorByIndex(0), 0xFF0000);
    palette.SetColorAtIndex(0, 0xF00000);
    EXPECT_EQ(palette.GetColorByIndex(0), 0xFF0000);
    EXPECT_EQ(palette.GetIndexInWriterPaletteByReaderIndex(0), 2);
}

}  // namespace
