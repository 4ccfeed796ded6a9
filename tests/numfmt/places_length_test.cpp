// SetPlaces with a count whose result would pass the 32-bit length of a string: the edit is
// refused before any memory is asked for, and the format stays as it was. Found by fuzzing:
// a count of 0x371C1B1A00000001 made the edit ask for that many bytes at once.
#include <string>

#include <gtest/gtest.h>

#include "SSStatus.h"
#include "numfmt/DNumFmt.h"

namespace {

struct PlacesCase {
    const char* format;
    long places;
};

class PlacesBeyondLengthTest : public ::testing::TestWithParam<PlacesCase> {};

TEST_P(PlacesBeyondLengthTest, IsRefusedAndLeavesTheFormat) {
    DNumFmt format;
    format.SetNumberFormat(GetParam().format);
    EXPECT_EQ(format.SetPlaces(GetParam().places), SSR_VALUE_OUT_OF_RANGE_ERR);
    EXPECT_EQ(format.GetNumberFormatA(), GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(
    NumFmt, PlacesBeyondLengthTest,
    ::testing::Values(PlacesCase{"0", 0x371C1B1A00000001L},         // the fuzzer's count: '.' and zeros appended
                      PlacesCase{"0.0;0", 0x371C1B1A00000001L},     // zeros added after existing places
                      PlacesCase{"#,##0.00;(#,##0.00)", 0x80000000L}));  // just past the 32-bit length

TEST(PlacesBeyondLength, ACountThatFitsStillApplies) {
    DNumFmt format;
    format.SetNumberFormat("0;0");
    EXPECT_EQ(format.SetPlaces(3), SS_OK);
    EXPECT_EQ(format.GetNumberFormatA(), "0.000;0.000");
}

}  // namespace
