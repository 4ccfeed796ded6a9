// DTwip and DDimension: unit conversions, the undefined marker, statuses and dumps.
#include "foundation/DDimension.h"
#include "foundation/DTwip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestUtil.h"

namespace {

// A new length holds -1 as its undefined marker. The getters don't test for it: -1 twip converts
// like a real length, to -0.05 points, and it is the dump that turns the marker into the word
// UNDEFINED.
TEST(DTwip, DefaultIsUndefined) {
    DTwip t;
    EXPECT_EQ(t.GetTwips(), -1);
    EXPECT_DOUBLE_EQ(t.GetPoints(), -0.05);
    EXPECT_DOUBLE_EQ(t.GetInches(), -0.0006944444444444445);
    EXPECT_EQ(sstest::CaptureDump([&](std::ofstream& o, long d, char* i) { t.DumpData(o, d, i); }), "UNDEFINED");
}

struct SetCase {
    const char* unit;
    // A member pointer lets one table drive the four setters, which share this signature.
    long (DTwip::*set)(double);
    double value;
    long twips;
};

// The product is cut toward zero, neither rounded nor floored. 0.09 points is 1.8 twips and gives
// 1; -0.075 points is -1.5 twips and gives -1, where flooring would give -2.
TEST(DTwip, SettersMultiplyAndTruncateTowardZero) {
    const SetCase cases[] = {
        {"points", &DTwip::SetPoints, 12.5, 250},
        {"inches", &DTwip::SetInches, 1.0, 1440},
        {"chars", &DTwip::SetChars, 1.0, 144},
        {"cm", &DTwip::SetCM, 1.0, 567},
        {"points", &DTwip::SetPoints, 0.09, 1},
        {"points", &DTwip::SetPoints, -0.09, -1},
        {"points", &DTwip::SetPoints, -0.075, -1},
        {"inches", &DTwip::SetInches, 0.5, 720},
        {"cm", &DTwip::SetCM, 2.54, 1440},
        {"chars", &DTwip::SetChars, -2.0, -288},
        {"cm", &DTwip::SetCM, 0.001, 0},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unit << " " << c.value);
        // No case expects 5, so a setter that left the old value in place would fail.
        DTwip t(5);
        EXPECT_EQ((t.*c.set)(c.value), 0x00220000L);
        EXPECT_EQ(t.GetTwips(), c.twips);
    }
}

TEST(DTwip, StaticConversionsUseTheFixedFactors) {
    EXPECT_EQ(DTwip::PointsToTwips(0.0995), 1);  // 1.99 twips
    EXPECT_EQ(DTwip::PointsToTwips(-0.075), -1);  // -1.5 twips
    EXPECT_EQ(DTwip::InchesToTwips(2.0), 2880);
    EXPECT_EQ(DTwip::CharsToTwips(0.5), 72);
    EXPECT_EQ(DTwip::CMsToTwips(10.0), 5670);
    // The expected side repeats the multiplication by the same constant, so the exact comparison
    // of doubles fixes the factor down to its last digit.
    EXPECT_EQ(DTwip::TwipsToPoints(250), 250 * 0.05);
    EXPECT_EQ(DTwip::TwipsToInches(1440), 1440 * 0.0006944444444444445);
    EXPECT_EQ(DTwip::TwipsToChars(7), 7 * 0.006944444444444444);
    EXPECT_EQ(DTwip::TwipsToCMs(285), 285 * 0.001763668430335097);
}

// The factors back to larger units are rounded decimals, so truncation can lose a twip: 7 twips
// become chars whose product with 144 lies just below 7, and that cuts to 6. Other values, such as
// 250 twips through points, survive.
TEST(DTwip, RoundTripsAreNotExactInverses) {
    EXPECT_LT(DTwip::TwipsToChars(7) * 144.0, 7.0);
    EXPECT_EQ(DTwip::CharsToTwips(DTwip::TwipsToChars(7)), 6);
    EXPECT_EQ(DTwip::CMsToTwips(DTwip::TwipsToCMs(285)), 284);
    EXPECT_EQ(DTwip::CMsToTwips(DTwip::TwipsToCMs(567)), 567);
    EXPECT_EQ(DTwip::PointsToTwips(DTwip::TwipsToPoints(250)), 250);
    DTwip t(7);
    EXPECT_EQ(t.GetChars(), DTwip::TwipsToChars(7));
    EXPECT_EQ(t.GetCM(), DTwip::TwipsToCMs(7));
}

TEST(DTwip, OutOfRangeProductsStayThirtyTwoBit) {
    EXPECT_EQ(DTwip::InchesToTwips(1e12), 2147483647L);
    EXPECT_EQ(DTwip::InchesToTwips(-1e12), -2147483647L - 1);
    EXPECT_EQ(DTwip::PointsToTwips(std::numeric_limits<double>::infinity()), 2147483647L);
    // NaN ends up as -1, the same value as the undefined marker.
    EXPECT_EQ(DTwip::PointsToTwips(std::nan("")), -1);
    DTwip t;
    // Where long has 64 bits this argument is 4294967295, so the setter has to reduce it to 32
    // bits to give -1.
    t.SetTwips(0xFFFFFFFFL);  // the 32-bit pattern of -1
    EXPECT_EQ(t.GetTwips(), -1);
}

// SetTwips takes negative values as they come; refusing them is left to DDimension.
TEST(DTwip, SetTwipsAndCopyStoreUnchecked) {
    DTwip t;
    EXPECT_EQ(t.SetTwips(-20), 0x00220000L);
    EXPECT_EQ(t.GetTwips(), -20);
    DTwip other(720);
    EXPECT_EQ(t.Copy(&other), 0x00220000L);
    EXPECT_EQ(t.GetTwips(), 720);
    // A null source counts as success here and leaves the value alone, unlike DDimension::Copy,
    // which returns an error status for it.
    EXPECT_EQ(t.Copy(nullptr), 0x00220000L);
    EXPECT_EQ(t.GetTwips(), 720);
    DTwip assigned;
    assigned = other;
    EXPECT_EQ(assigned.GetTwips(), 720);
}

// Indentation, label and line end belong to the caller, so a depth of 2 adds no blanks. Among
// negative values -1 is the marker, while -20 prints as a number.
TEST(DTwip, DumpWritesTheValueAlone) {
    const struct {
        long twips;
        const char* text;
    } cases[] = {{720, "720 twips"}, {0, "0 twips"}, {-20, "-20 twips"}, {-1, "UNDEFINED"}};
    for (const auto& c : cases) {
        DTwip t(c.twips);
        EXPECT_EQ(sstest::CaptureDump([&](std::ofstream& o, long d, char* i) { t.DumpData(o, d, i); }, 2),
                  c.text);
    }
}

// Null and negative lengths have separate statuses. An undefined length is refused as negative
// because its marker is -1, so a width once set can't be reset to undefined through the setter.
// Zero is a valid length.
TEST(DDimension, RefusesNullAndNegativeLengths) {
    DDimension dim;
    EXPECT_EQ(dim.GetWidth()->GetTwips(), -1);
    EXPECT_EQ(dim.GetHeight()->GetTwips(), -1);
    const DTwip w(1440), h(720), negative(-20), zero(0), undefined;
    EXPECT_EQ(dim.SetWidth(&w), 0x00220000L);
    EXPECT_EQ(dim.SetHeight(&h), 0x00220000L);
    EXPECT_EQ(dim.SetWidth(nullptr), 0x00220401L);
    EXPECT_EQ(dim.SetHeight(nullptr), 0x00220401L);
    EXPECT_EQ(dim.SetWidth(&negative), 0x00220607L);
    EXPECT_EQ(dim.SetHeight(&undefined), 0x00220607L);
    // The four refused calls above must have left the earlier values in place.
    EXPECT_EQ(dim.GetWidth()->GetTwips(), 1440);
    EXPECT_EQ(dim.GetHeight()->GetTwips(), 720);
    EXPECT_EQ(dim.SetWidth(&zero), 0x00220000L);
    EXPECT_EQ(dim.GetWidth()->GetTwips(), 0);
}

TEST(DDimension, CopyCopiesBothLengths) {
    DDimension src, dst;
    const DTwip w(100), h(200);
    src.SetWidth(&w);
    src.SetHeight(&h);
    EXPECT_EQ(dst.Copy(nullptr), 0x00220401L);
    // The refused copy leaves the target undefined.
    EXPECT_EQ(dst.GetWidth()->GetTwips(), -1);
    EXPECT_EQ(dst.Copy(&src), 0x00220000L);
    EXPECT_EQ(dst.GetWidth()->GetTwips(), 100);
    EXPECT_EQ(dst.GetHeight()->GetTwips(), 200);
    DDimension copied(src);
    EXPECT_EQ(copied.GetHeight()->GetTwips(), 200);
}

// The lengths sit one blank deeper than the heading, so depth 2 puts them at three blanks. The
// height was not set and still gets its line.
TEST(DDimension, DumpListsWidthAndHeightOneBlankDeeper) {
    DDimension dim;
    const DTwip w(12240);
    dim.SetWidth(&w);
    EXPECT_EQ(sstest::DumpOf(dim), "Dimension Data :\n Width : 12240 twips\n Height : UNDEFINED\n");
    EXPECT_EQ(sstest::DumpOf(dim, 2), "  Dimension Data :\n   Width : 12240 twips\n   Height : UNDEFINED\n");
}

}  // namespace
