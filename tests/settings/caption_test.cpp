// DCaption: lazily created streams, the copy that keeps parts the source lacks, deep copies
// and the caption record dump.
#include "settings/DCaption.h"

#include <gtest/gtest.h>

#include <memory>

#include "SSStatus.h"
#include "TestUtil.h"
#include "formula/DStringToken.h"
#include "formula/DToken.h"
#include "formula/DTokenStream.h"

namespace {

// Makes a token that carries nothing but its type. Callers keep the result in a named local
// because PushToken takes an address.
DToken Field(long type) {
    DToken t;
    t.SetType(type);
    return t;
}

// The getters double as creators: the first request for a side makes its empty stream, and a
// second request returns that same object. The inequality checks show that no two neighbouring
// sides share one.
TEST(DCaption, StreamsAreCreatedOnceOnFirstRequest) {
    DCaption caption;
    DTokenStream* left = caption.GetLeftPrintStream();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetNumTokens(), 0);
    EXPECT_EQ(caption.GetLeftPrintStream(), left);
    EXPECT_NE(caption.GetCenterPrintStream(), left);
    EXPECT_NE(caption.GetRightPrintStream(), caption.GetCenterPrintStream());
}

TEST(DCaption, StylesAndHeightAreStoredUnchecked) {
    DCaption caption;
    // -1 is the unset value for a style as well as for the height in twips. The dump writes it as
    // UNDEFINED.
    EXPECT_EQ(caption.GetLeftStyle(), -1);
    EXPECT_EQ(caption.GetHeight()->GetTwips(), -1);
    EXPECT_EQ(caption.SetLeftStyle(-40), 0x00220000L);
    EXPECT_EQ(caption.SetCenterStyle(7), 0x00220000L);
    EXPECT_EQ(caption.SetRightStyle(0), 0x00220000L);
    EXPECT_EQ(caption.GetLeftStyle(), -40);
    EXPECT_EQ(caption.GetCenterStyle(), 7);
    EXPECT_EQ(caption.GetRightStyle(), 0);
    const DTwip negative(-300);
    EXPECT_EQ(caption.SetHeight(&negative), 0x00220000L);
    // A null height returns the same status but is skipped, so the read below still finds -300
    // from the call before.
    EXPECT_EQ(caption.SetHeight(nullptr), 0x00220000L);
    EXPECT_EQ(caption.GetHeight()->GetTwips(), -300);
}

// Copy treats plain values and streams differently. Height and styles are overwritten even when
// the source holds the unset value, while a stream is replaced only if the source has one.
TEST(DCaption, CopyFromACaptionWithOnlyALeftStream) {
    DCaption source;
    const DTwip height(240);
    source.SetHeight(&height);
    source.SetCenterStyle(5);
    const DToken page = Field(KPL_PAGE_NUMBER);
    // Left is the one side requested on the source before the copy. Asking for centre or right
    // would create those streams, and the source would no longer lack them.
    source.GetLeftPrintStream()->PushToken(&page);

    DCaption target;
    target.SetLeftStyle(9);
    const DToken date = Field(KPL_DATE);
    target.GetCenterPrintStream()->PushToken(&date);
    // The address is remembered before the copy, so the check further down can tell a kept stream
    // from a recreated one with equal content.
    DTokenStream* center = target.GetCenterPrintStream();

    EXPECT_EQ(target.Copy(&source), 0x00220000L);
    EXPECT_EQ(target.GetHeight()->GetTwips(), 240);
    // The target had 9 here. The source never set its left style, so its -1 replaces the 9 instead
    // of being ignored.
    EXPECT_EQ(target.GetLeftStyle(), -1);
    EXPECT_EQ(target.GetCenterStyle(), 5);

    // Left: a copy of the source's stream with tokens of its own.
    DTokenStream* left = target.GetLeftPrintStream();
    ASSERT_EQ(left->GetNumTokens(), 1);
    EXPECT_NE(left, source.GetLeftPrintStream());
    EXPECT_NE(left->GetFirst(), source.GetLeftPrintStream()->GetFirst());
    EXPECT_EQ(left->GetFirst()->GetType(), KPL_PAGE_NUMBER);
    // Centre: the source has none, so this one keeps its stream and its token.
    EXPECT_EQ(target.GetCenterPrintStream(), center);
    ASSERT_EQ(center->GetNumTokens(), 1);
    EXPECT_EQ(center->GetFirst()->GetType(), KPL_DATE);

    // Right: created empty by the copy, so the dump shows all three streams.
    const std::string text = sstest::DumpOf(target);
    // The right stream is examined through the dump because calling its getter would create it and
    // hide what Copy did. An existing empty stream gives the heading alone, whereas a missing one
    // gives an "Object is Undefined" line.
    EXPECT_EQ(text,
              "<<** Caption Data : **>>\n"
              " Height : 240 twips\n"
              " Left Style ID : UNDEFINED\n"
              " Center Style ID : 5\n"
              " Right Style ID : UNDEFINED\n"
              " LeftStream Data\n"
              " KPL_PAGE_NUMBER\n"
              " CenterStream Data\n"
              " KPL_DATE\n"
              " RightStream Data\n"
              "<<**********************>>\n");
}

TEST(DCaption, CopyOfNullOrItselfChangesNothing) {
    DCaption caption;
    caption.SetLeftStyle(2);
    const DToken page = Field(KPL_PAGE_NUMBER);
    caption.GetLeftPrintStream()->PushToken(&page);
    EXPECT_EQ(caption.Copy(nullptr), 0x00220000L);
    EXPECT_EQ(caption.Copy(&caption), 0x00220000L);
    EXPECT_EQ(caption.GetLeftStyle(), 2);
    EXPECT_EQ(caption.GetLeftPrintStream()->GetNumTokens(), 1);
    // Null and self copies must not create missing streams, unlike a copy from another caption.
    // The search goes through the dump, since GetCenterPrintStream would itself create the stream.
    // The notice for a missing stream reads "CenterStream Object", so it does not match.
    EXPECT_EQ(sstest::DumpOf(caption).find("CenterStream Data"), std::string::npos);
}

TEST(DCaption, CopyConstructionAndAssignmentOwnTheirStreams) {
    // The source lives on the heap so that it can be destroyed while both copies are still in use.
    // A stream shared with it would then be dangling when the copies are dumped.
    auto source = std::make_unique<DCaption>();
    DStringToken text;
    text.SetString(DString("Page"));
    source->GetRightPrintStream()->PushToken(&text);
    source->SetRightStyle(1);

    DCaption copy(*source);
    DCaption assigned;
    // Gives the assigned caption a left stream that the source lacks. Its dump must still equal
    // the source's, where left is undefined, so assignment drops the stream that Copy would have
    // kept.
    assigned.GetLeftPrintStream();
    assigned = *source;
    const std::string expected = sstest::DumpOf(*source);
    source.reset();

    EXPECT_EQ(sstest::DumpOf(copy), expected);
    EXPECT_EQ(sstest::DumpOf(assigned), expected);
    EXPECT_NE(copy.GetRightPrintStream(), assigned.GetRightPrintStream());
    EXPECT_EQ(copy.GetRightPrintStream()->GetNumTokens(), 1);
}

TEST(DCaption, DumpOfNewCaptionAndOfAnEmptyCentreStream) {
    DCaption caption;
    // Each depth level adds one space: at depth 2 the banner has two and the fields three.
    EXPECT_EQ(sstest::DumpOf(caption, 2),
              "  <<** Caption Data : **>>\n"
              "   Height : UNDEFINED\n"
              "   Left Style ID : UNDEFINED\n"
              "   Center Style ID : UNDEFINED\n"
              "   Right Style ID : UNDEFINED\n"
              "   ** LeftStream Object is Undefined\n"
              "   ** CenterStream Object is Undefined\n"
              "   ** pRightStream Object is Undefined\n"
              "  <<**********************>>\n");
    // Requesting the centre stream is enough to turn its notice into a heading, even with no token
    // pushed. Left and right stay undefined.
    caption.GetCenterPrintStream();
    EXPECT_EQ(sstest::DumpOf(caption),
              "<<** Caption Data : **>>\n"
              " Height : UNDEFINED\n"
              " Left Style ID : UNDEFINED\n"
              " Center Style ID : UNDEFINED\n"
              " Right Style ID : UNDEFINED\n"
              " ** LeftStream Object is Undefined\n"
              " CenterStream Data\n"
              " ** pRightStream Object is Undefined\n"
              "<<**********************>>\n");
}

}  // namespace
