// DMargins: null refusal, copying and the margins record dump.
#include "settings/DMargins.h"

#include <gtest/gtest.h>

#include "SSStatus.h"
#include "TestUtil.h"

namespace {

// Both arrays are walked with the same index, so their entries must stay in the same order of
// sides.
TEST(DMargins, SettersCopyTheValueAndRefuseNullWithoutTheErrorBit) {
    DMargins margins;
    const DTwip value(720);
    long (DMargins::*setters[])(const DTwip*) = {&DMargins::SetTop, &DMargins::SetBottom, &DMargins::SetLeft,
                                                 &DMargins::SetRight};
    const DTwip* (DMargins::*getters[])() const = {&DMargins::GetTop, &DMargins::GetBottom, &DMargins::GetLeft,
                                                   &DMargins::GetRight};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The refusal differs from plain success only in its low bits. The top bit stays clear, so
        // it does not count as an error.
        EXPECT_EQ((margins.*setters[i])(nullptr), 0x00220401L);
        // The getter returns an object even before the first set, and -1 is its undefined value.
        EXPECT_EQ((margins.*getters[i])()->GetTwips(), -1);
        EXPECT_EQ((margins.*setters[i])(&value), 0x00220000L);
        EXPECT_EQ((margins.*getters[i])()->GetTwips(), 720);
        EXPECT_NE((margins.*getters[i])(), &value);
    }
}

TEST(DMargins, CopyTakesAllFourAndNullChangesNothing) {
    DMargins source;
    // Four different values make a mixed-up side visible, and -20 shows that a negative margin is
    // stored and copied as it is.
    const DTwip top(1), bottom(2), left(3), right(-20);
    source.SetTop(&top);
    source.SetBottom(&bottom);
    source.SetLeft(&left);
    source.SetRight(&right);

    DMargins target;
    EXPECT_EQ(target.Copy(&source), 0x00220000L);
    EXPECT_EQ(target.GetTop()->GetTwips(), 1);
    EXPECT_EQ(target.GetBottom()->GetTwips(), 2);
    EXPECT_EQ(target.GetLeft()->GetTwips(), 3);
    EXPECT_EQ(target.GetRight()->GetTwips(), -20);

    // Unlike the setters, Copy answers null with plain success.
    EXPECT_EQ(target.Copy(nullptr), 0x00220000L);
    EXPECT_EQ(target.GetTop()->GetTwips(), 1);
}

TEST(DMargins, DumpOfNewAndFilledMargins) {
    DMargins margins;
    EXPECT_EQ(sstest::DumpOf(margins),
              "\n"
              "<<** Margins Data : **>>\n"
              " Top Margin : UNDEFINED\n"
              " Bottom Margin : UNDEFINED\n"
              " Left Margin : UNDEFINED\n"
              " Right Margin : UNDEFINED\n"
              "<<**********************>>\n");

    // Zero is a defined margin: the right side prints as 0 twips, while the two sides never set
    // print UNDEFINED.
    const DTwip top(720), right(0);
    margins.SetTop(&top);
    margins.SetRight(&right);
    // The indent of 2 goes before each line except the empty first one. The margin lines keep
    // their own extra space.
    EXPECT_EQ(sstest::DumpOf(margins, 2),
              "\n"
              "  <<** Margins Data : **>>\n"
              "   Top Margin : 720 twips\n"
              "   Bottom Margin : UNDEFINED\n"
              "   Left Margin : UNDEFINED\n"
              "   Right Margin : 0 twips\n"
              "  <<**********************>>\n");
}

}  // namespace
