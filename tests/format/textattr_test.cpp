// Text attributes: the underline fallback table as a writer sees it, flags, size, equality
// (whole flag word, colours), copies and the dump text.
#include "format/DCellAttr.h"
#include "format/DColor.h"
#include "format/DColorPalette.h"
#include "format/DTextAttr.h"
#include "foundation/DTwip.h"
#include "mapping/DRelationalDB.h"
#include "SSStatus.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TestUtil.h"

namespace {

// The red byte sits in bits 16 to 23 and the green byte in bits 8 to 15. The palette calls below
// take a signed long, hence their casts.
constexpr unsigned long kRed = 0x00FF0000;
constexpr unsigned long kGreen = 0x0000FF00;

// ---------------------------------------------------------------------------------------------
// The underline database

class UnderlineDB : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running on a half-filled database. Every kind
    // starts out supported, so a test for a limited writer has to call WriterSupports first.
    void SetUp() override { ASSERT_EQ(DTextAttr::SetUpRelationalDB(&db), SS_OK); }

    void WriterSupports(std::initializer_list<long> kinds) {
        // Support has to be cleared before the listed kinds are added; otherwise all six would
        // still count as supported and no fallback would take place.
        ASSERT_EQ(db.ClearSupported(), 0);
        for (long kind : kinds) ASSERT_EQ(db.WriterSupported(kind), 0);
    }

    // With a database, GetUnderline translates the stored kind into one the writer supports;
    // without an argument it returns the stored value. A fresh attribute for each call leaves the
    // database as the only state carried between calls.
    long Resolve(long kind) {
        DTextAttr attr;
        attr.SetUnderline(kind);
        return attr.GetUnderline(&db);
    }

    // The framework builds a new fixture for each test, so support flags and remembered answers do
    // not leak from one test to the next.
    DRelationalDB db;
};

// The second field means the direct relative in the first test and the final resolved kind in the
// two writer tests.
struct Fallback {
    long kind;
    long expected;
};

TEST_F(UnderlineDB, HoldsSixKindsWithNoneAsDefaultAndNoRelationForNone) {
    EXPECT_EQ(db.GetLastID(), 5);
    EXPECT_EQ(db.GetDefault(), DTextAttr::NONE);
    EXPECT_EQ(db.GetRelation(DTextAttr::NONE), nullptr);
    // The relatives form chains that end at SINGLE, whose -1 means that nothing follows.
    // WIDE_UNDERLINE, for example, leads to DOUBLE and from there to SINGLE.
    const Fallback relatives[] = {
        {DTextAttr::SINGLE, -1},
        {DTextAttr::DOUBLE, DTextAttr::SINGLE},
        {DTextAttr::SINGLE_ACCOUNTING, DTextAttr::SINGLE},
        {DTextAttr::DOUBLE_ACCOUNTING, DTextAttr::DOUBLE},
        {DTextAttr::WIDE_UNDERLINE, DTextAttr::DOUBLE},
    };
    for (const Fallback& c : relatives) {
        SCOPED_TRACE(c.kind);
        const DRelation* relation = db.GetRelation(c.kind);
        ASSERT_NE(relation, nullptr);
        EXPECT_EQ(relation->GetRelative(), c.expected);
        EXPECT_EQ(relation->GetNumCousins(), 0);
        EXPECT_EQ(Resolve(c.kind), c.kind) << "every kind starts supported";
    }
}

// DOUBLE_ACCOUNTING takes two steps: its relative DOUBLE is unsupported too, so the search goes on
// to SINGLE. The unknown kind 9 has no entry and ends at the default NONE.
TEST_F(UnderlineDB, WriterWithSingleUnderlineOnly) {
    WriterSupports({DTextAttr::SINGLE});
    const Fallback cases[] = {
        {DTextAttr::NONE, DTextAttr::NONE},
        {DTextAttr::SINGLE, DTextAttr::SINGLE},
        {DTextAttr::DOUBLE, DTextAttr::SINGLE},
        {DTextAttr::SINGLE_ACCOUNTING, DTextAttr::SINGLE},
        {DTextAttr::DOUBLE_ACCOUNTING, DTextAttr::SINGLE},  // through DOUBLE
        {DTextAttr::WIDE_UNDERLINE, DTextAttr::SINGLE},
        {9, DTextAttr::NONE},
    };
    for (const Fallback& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(Resolve(c.kind), c.expected);
    }
    // The answer through DOUBLE was remembered on the way.
    EXPECT_EQ(db.GetRelation(DTextAttr::DOUBLE)->GetWriterRelation(), DTextAttr::SINGLE);
}

// Fallback follows the relative link in one direction only. SINGLE has no relative, so it drops to
// the default NONE even though DOUBLE is supported, and SINGLE_ACCOUNTING reaches the same end
// through SINGLE.
TEST_F(UnderlineDB, WriterWithDoubleUnderlineOnly) {
    WriterSupports({DTextAttr::DOUBLE});
    const Fallback cases[] = {
        {DTextAttr::DOUBLE_ACCOUNTING, DTextAttr::DOUBLE},
        {DTextAttr::WIDE_UNDERLINE, DTextAttr::DOUBLE},
        {DTextAttr::SINGLE, DTextAttr::NONE},
        {DTextAttr::SINGLE_ACCOUNTING, DTextAttr::NONE},
    };
    for (const Fallback& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(Resolve(c.kind), c.expected);
    }
}

// The two calls refuse null differently: setup returns a status code, while the getter returns -1,
// which is outside the range 0 to 5 of real kinds and so cannot be mistaken for an underline.
TEST(UnderlineDBInput, NullDatabaseIsRefused) {
    EXPECT_EQ(DTextAttr::SetUpRelationalDB(nullptr), SSR_NULL_ARG);
    DTextAttr attr;
    attr.SetUnderline(DTextAttr::DOUBLE);
    EXPECT_EQ(attr.GetUnderline(nullptr), -1);
}

// ---------------------------------------------------------------------------------------------
// Fields

TEST(TextAttr, Defaults) {
    DTextAttr attr;
    // 160 twips are 8 points, at 20 twips to the point. For the font, -1 means none, since 0 is a
    // usable index.
    EXPECT_EQ(attr.GetSize()->GetTwips(), 160);
    EXPECT_EQ(attr.GetUnderline(), DTextAttr::NONE);
    EXPECT_FALSE(attr.IsUnderline());
    EXPECT_EQ(attr.GetColor(), nullptr);
    EXPECT_EQ(attr.GetFont(), -1);
    EXPECT_FALSE(attr.IsBold() || attr.IsItalic() || attr.IsStrikethrough() || attr.IsSuperscript() ||
                 attr.IsSubscript() || attr.IsOutline() || attr.IsShadow());
}

TEST(TextAttr, EachFlagSetsAndClearsOnlyItsBit) {
    // Pointers to member functions let one loop run the same checks on all seven flags; a new flag
    // needs only a new row in the table.
    struct Flag {
        const char* name;
        long (DTextAttr::*set)();
        long (DTextAttr::*clear)();
        bool (DTextAttr::*test)() const;
    };
    const Flag flags[] = {
        {"bold", &DTextAttr::SetBold, &DTextAttr::SetNoBold, &DTextAttr::IsBold},
        {"italic", &DTextAttr::SetItalic, &DTextAttr::SetNoItalic, &DTextAttr::IsItalic},
        {"strikethrough", &DTextAttr::SetStrikethrough, &DTextAttr::SetNoStrikethrough, &DTextAttr::IsStrikethrough},
        {"superscript", &DTextAttr::SetSuperscript, &DTextAttr::SetNoSuperscript, &DTextAttr::IsSuperscript},
        {"subscript", &DTextAttr::SetSubscript, &DTextAttr::SetNoSubscript, &DTextAttr::IsSubscript},
        {"outline", &DTextAttr::SetOutline, &DTextAttr::SetNoOutline, &DTextAttr::IsOutline},
        {"shadow", &DTextAttr::SetShadow, &DTextAttr::SetNoShadow, &DTextAttr::IsShadow},
    };
    for (const Flag& flag : flags) {
        SCOPED_TRACE(flag.name);
        DTextAttr attr;
        EXPECT_EQ((attr.*flag.set)(), SS_OK);
        // Both loops bind by reference to the same array, so the addresses match only for the flag
        // that was set. Looping over copies would break this comparison.
        for (const Flag& other : flags) EXPECT_EQ((attr.*other.test)(), &other == &flag) << other.name;
        DTextAttr plain;
        EXPECT_FALSE(plain.IsEqual(&attr)) << "the flag takes part in equality";
        EXPECT_EQ((attr.*flag.clear)(), SS_OK);
        EXPECT_FALSE((attr.*flag.test)());
        // Equality with an untouched record after clearing shows that the setter and its
        // counterpart leave no stray bit in the flag word.
        EXPECT_TRUE(plain.IsEqual(&attr));
    }
}

TEST(TextAttr, SuperscriptAndSubscriptExcludeEachOther) {
    DTextAttr attr;
    // Bold is set first as a witness: switching between the two positions must clear the partner
    // bit and nothing else. The calls alternate so that the exclusion is seen in both directions.
    attr.SetBold();
    attr.SetSubscript();
    attr.SetSuperscript();
    EXPECT_TRUE(attr.IsSuperscript());
    EXPECT_FALSE(attr.IsSubscript());
    attr.SetSubscript();
    EXPECT_TRUE(attr.IsSubscript());
    EXPECT_FALSE(attr.IsSuperscript());
    EXPECT_TRUE(attr.IsBold());
}

TEST(TextAttr, SetSizeClampsNegativeToZeroAndIgnoresNull) {
    DTextAttr attr;
    // At 20 twips to the point, 240 twips make the twelve points of the name.
    const DTwip twelvePoints(240);
    EXPECT_EQ(attr.SetSize(&twelvePoints), SS_OK);
    EXPECT_EQ(attr.GetSize()->GetTwips(), 240);
    EXPECT_EQ(attr.SetSize(nullptr), SS_OK);
    EXPECT_EQ(attr.GetSize()->GetTwips(), 240);
    const DTwip negative(-20);
    EXPECT_EQ(attr.SetSize(&negative), SS_OK);
    EXPECT_EQ(attr.GetSize()->GetTwips(), 0);
    const DTwip undefined;
    // The size is already 0 from the negative case, so it goes back to 240 first; otherwise the
    // final check would pass even if an undefined size were ignored like null.
    attr.SetSize(&twelvePoints);
    attr.SetSize(&undefined);
    EXPECT_EQ(attr.GetSize()->GetTwips(), 0);

    // The getter hands out the embedded size itself.
    DTwip* embedded = attr.GetSize();
    // Writing through this pointer changes the attribute directly and bypasses SetSize together
    // with its clamp to zero.
    embedded->SetTwips(300);
    EXPECT_EQ(static_cast<const DTextAttr&>(attr).GetSize()->GetTwips(), 300);
}

TEST(TextAttr, UnderlineAndFontAreStoredUnchecked) {
    DTextAttr attr;
    // 9 is none of the six kinds, yet it is stored and counts as underlined. Unknown values are
    // dealt with later: resolving through a database gives NONE, and the dump prints an error
    // text.
    EXPECT_EQ(attr.SetUnderline(9), SS_OK);
    EXPECT_EQ(attr.GetUnderline(), 9);
    EXPECT_TRUE(attr.IsUnderline());
    EXPECT_EQ(attr.SetFont(17), SS_OK);
    EXPECT_EQ(attr.GetFont(), 17);
}

TEST(TextAttr, EveryFieldTakesPartInEquality) {
    // Each change must move its field away from the default or the test would prove nothing: size
    // 200 against 160, font 0 against -1, a colour against none.
    const std::function<void(DTextAttr&)> changes[] = {
        [](DTextAttr& a) { const DTwip size(200); a.SetSize(&size); },
        [](DTextAttr& a) { a.SetUnderline(DTextAttr::SINGLE); },
        [](DTextAttr& a) { a.SetFont(0); },
        [](DTextAttr& a) { a.SetOutline(); },  // not shown in the dump, still compared
        [](DTextAttr& a) { DColor red; red.SetRGB(kRed, nullptr); a.SetColor(&red); },
    };
    for (size_t i = 0; i < sizeof(changes) / sizeof(changes[0]); ++i) {
        SCOPED_TRACE(i);
        DTextAttr base;
        DTextAttr changed;
        changes[i](changed);
        EXPECT_FALSE(base.IsEqual(&changed));
        // Both directions are checked because IsEqual is not symmetric in general, as the colour
        // test below shows.
        EXPECT_FALSE(changed.IsEqual(&base));
    }
    DTextAttr attr;
    DCellAttr cellAttr;
    EXPECT_FALSE(attr.IsEqual(nullptr));
    // Another kind of format record is rejected as unequal, so records of mixed kinds can be
    // compared through the base type.
    EXPECT_FALSE(attr.IsEqual(&cellAttr));
}

TEST(TextAttr, ColourEqualityFollowsTheReceiver) {
    DColor red;
    red.SetRGB(kRed, nullptr);
    DColor green;
    green.SetRGB(kGreen, nullptr);
    // This colour object exists but holds no value, which is a different state from an attribute
    // that has no colour object at all.
    DColor undefined;
    DTextAttr withRed;
    withRed.SetColor(&red);
    DTextAttr alsoRed;
    alsoRed.SetColor(&red);
    DTextAttr withGreen;
    withGreen.SetColor(&green);
    DTextAttr withUndefined;
    withUndefined.SetColor(&undefined);
    EXPECT_TRUE(withRed.IsEqual(&alsoRed));
    EXPECT_FALSE(withRed.IsEqual(&withGreen));
    // The record on which IsEqual is called decides: a red receiver accepts an undefined colour in
    // the argument, while an undefined receiver does not accept red. Code that searches for equal
    // records can therefore get a different answer when the two sides are swapped.
    EXPECT_TRUE(withRed.IsEqual(&withUndefined));
    EXPECT_FALSE(withUndefined.IsEqual(&withRed));
}

// ---------------------------------------------------------------------------------------------
// Copies

DTextAttr FilledAttr() {
    // The fields set here differ from their defaults, so a copy that drops one of them becomes
    // visible. The local colour dies on return, which works because the attribute holds a colour
    // object of its own.
    DTextAttr attr;
    attr.SetBold();
    attr.SetItalic();
    attr.SetShadow();
    const DTwip size(220);
    attr.SetSize(&size);
    attr.SetUnderline(DTextAttr::DOUBLE_ACCOUNTING);
    attr.SetFont(2);
    DColor red;
    red.SetRGB(kRed, nullptr);
    attr.SetColor(&red);
    attr.AddID(40);
    return attr;
}

// Copy overwrites flags, size, underline and font even with the source's defaults, so bold and
// shadow vanish and the size falls from 220 to 160. Only a missing colour is skipped, which leaves
// the target red.
TEST(TextAttrCopy, CopyKeepsTheTargetsColourWhenTheSourceHasNone) {
    DTextAttr target = FilledAttr();
    DTextAttr source;
    source.SetStrikethrough();
    EXPECT_EQ(target.Copy(&source), SS_OK);
    EXPECT_TRUE(target.IsStrikethrough());
    EXPECT_FALSE(target.IsBold());
    EXPECT_FALSE(target.IsShadow());
    EXPECT_EQ(target.GetSize()->GetTwips(), 160);
    EXPECT_EQ(target.GetUnderline(), DTextAttr::NONE);
    EXPECT_EQ(target.GetFont(), -1);
    ASSERT_NE(target.GetColor(), nullptr);
    EXPECT_EQ(target.GetColor()->GetRGB(nullptr), kRed);
}

// Both calls report success, so a caller cannot tell from the result that nothing was copied. The
// check for ID 3 shows that not even the ID list is taken over from a record of another kind.
TEST(TextAttrCopy, NullOrOtherKindChangesNothing) {
    DTextAttr target = FilledAttr();
    const DTextAttr reference = FilledAttr();
    DCellAttr cellAttr;
    cellAttr.AddID(3);
    EXPECT_EQ(target.Copy(nullptr), SS_OK);
    EXPECT_EQ(target.Copy(&cellAttr), SS_OK);
    EXPECT_TRUE(target.IsEqual(&reference));
    EXPECT_FALSE(target.HasID(3));
}

TEST(TextAttrCopy, CopiesNeverShareTheColour) {
    DTextAttr source = FilledAttr();
    std::unique_ptr<DTextAttr> clone(source.Clone());
    DTextAttr constructed(source);
    DTextAttr assigned;
    assigned = source;
    // Clone, copy construction and assignment have to give the same result, so one loop checks all
    // three. Comparing the pointers proves that each copy has its own colour and size objects, not
    // just equal values.
    for (DTextAttr* copy : {clone.get(), &constructed, &assigned}) {
        EXPECT_TRUE(copy->IsEqual(&source));
        EXPECT_TRUE(copy->IsShadow());
        EXPECT_TRUE(copy->HasID(40));
        ASSERT_NE(copy->GetColor(), nullptr);
        EXPECT_NE(copy->GetColor(), source.GetColor());
        EXPECT_NE(copy->GetSize(), source.GetSize());
    }
    clone->GetColor()->SetRGB(kGreen, nullptr);
    EXPECT_EQ(source.GetColor()->GetRGB(nullptr), kRed);
    DTextAttr plain;
    // Assignment differs from Copy here: a source without a colour removes the target's colour
    // instead of leaving it.
    assigned = plain;
    EXPECT_EQ(assigned.GetColor(), nullptr);
    EXPECT_TRUE(assigned.IsEqual(&plain));
}

// True when the palette entry of an indexed reader colour with this RGB value has exactly one
// use left: one release then gives the entry up.
bool LastUseOfIndexedEntry(DColorPalette& palette, long rgb) {
    // This check uses up a use of the entry, so it can run only once per palette and has to come
    // last.
    return palette.DeleteColor(rgb) == SSR_COLOR_DELETED;
}

// Each colour object set through the palette holds a use of the entry. A copy that took no use
// would release one too many when destroyed, and a replaced colour that was not released would
// leave one behind; either way the final single release would not be the one that deletes the
// entry.
TEST(TextAttrCopy, CopiesAndDestructionKeepPaletteUseCountsBalanced) {
    DColorPalette palette;
    ASSERT_EQ(palette.SetColorAtIndex(2, static_cast<long>(kRed)), SS_OK);
    palette.AddColor(static_cast<long>(kRed));  // one use that outlives the records
    {
        // The inner scope ends the life of every record before the count is checked, while the
        // palette outside it is still there to take their releases.
        DColor red;
        red.SetRGB(kRed, &palette);
        DTextAttr attr;
        attr.SetColor(&red);
        // Setting the colour a second time has to release the use held by the first one.
        attr.SetColor(&red);
        std::unique_ptr<DTextAttr> clone(attr.Clone());
        DTextAttr constructed(attr);
        DTextAttr assigned;
        assigned.SetColor(&red);
        // The target already has a colour, so its old use must be given back. The next assignment
        // then takes the colour away altogether.
        assigned = attr;
        assigned = DTextAttr();
        DTextAttr copied;
        copied.Copy(&attr);
        // This second Copy replaces a colour that is already there, where the first one filled an
        // empty slot.
        copied.Copy(clone.get());
    }
    EXPECT_TRUE(LastUseOfIndexedEntry(palette, static_cast<long>(kRed)));
}

// ---------------------------------------------------------------------------------------------
// Dumps

TEST(TextAttrDump, NewRecord) {
    DTextAttr attr;
    EXPECT_EQ(sstest::DumpOf(attr, 0),
              "<<** TextAttr Data : **>>\n"
              " Text Size : 160 twips\n"
              " Underline : NONE\n"
              " Flags : \n"
              " **Text Color Object is Undefined\n"
              " Font ID :  UNDEFINED\n"
              " List of IDs : None\n"
              "<<**********************>>\n");
}

// The dump of FilledAttr() at the given depth.
std::string ExpectedFilledDump(long depth) {
    // The frame lines use the given depth and the fields sit one space deeper. Shadow is set in
    // FilledAttr() but missing from the Flags line because the dump does not print it, and the
    // separator after ITALIC stays at the end of the line.
    const std::string p(depth, ' ');
    const std::string q = p + " ";
    return p + "<<** TextAttr Data : **>>\n" +
           q + "Text Size : 220 twips\n" +
           q + "Underline : DOUBLE_ACCOUNTING\n" +
           q + "Flags : BOLD, ITALIC, \n" +
           q + "Text Color : 0xff0000  , Idx : UNDEFINED\n" +
           q + "Font ID : 2\n" +
           q + "List of IDs : 40, \n" +
           p + "<<**********************>>\n";
}

TEST(TextAttrDump, FilledRecordAtDepth) {
    DTextAttr attr = FilledAttr();
    for (long depth : {0L, 1L, 3L}) {
        SCOPED_TRACE(depth);
        EXPECT_EQ(sstest::DumpOf(attr, depth), ExpectedFilledDump(depth));
    }
}

TEST(TextAttrDump, UnsetFontRepeatsTheIndentAtDepth) {
    DTextAttr attr;
    const std::string dump = sstest::DumpOf(attr, 2);
    // At depth 2 the fields are indented by three spaces, and those three are repeated after the
    // usual single space, which makes four before UNDEFINED. A font that is set gets just the one
    // space.
    EXPECT_NE(dump.find("\n   Font ID :    UNDEFINED\n"), std::string::npos) << dump;
}

TEST(TextAttrDump, FlagsInTheirOrderAndIllegalUnderline) {
    DTextAttr attr;
    // The setters run in another order than the expected text, which shows that the dump has a
    // fixed order of its own. Outline is set too, but it does not appear.
    attr.SetSubscript();
    attr.SetStrikethrough();
    attr.SetBold();
    attr.SetItalic();
    attr.SetOutline();
    attr.SetUnderline(9);
    const std::string dump = sstest::DumpOf(attr, 0);
    EXPECT_NE(dump.find("\n Flags : BOLD, ITALIC, STRIKETHROUGH, SUBSCRIPT\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\n Underline : !!!ERROR - underline contains an illegal value!!!\n"), std::string::npos)
        << dump;
    // No call clears the subscript flag; setting superscript replaces it, so the last word of the
    // line changes.
    attr.SetSuperscript();
    EXPECT_NE(sstest::DumpOf(attr, 0).find("\n Flags : BOLD, ITALIC, STRIKETHROUGH, SUPERSCRIPT\n"),
              std::string::npos);
}

TEST(TextAttrDump, EveryUnderlineName) {
    // The position in this array is the underline value, so the names must stay in the order of
    // the constants and the loop bound must match the last of them.
    const char* const names[] = {"NONE", "SINGLE", "DOUBLE", "SINGLE_ACCOUNTING", "DOUBLE_ACCOUNTING",
                                 "WIDE_UNDERLINE"};
    for (long kind = 0; kind <= 5; ++kind) {
        SCOPED_TRACE(kind);
        DTextAttr attr;
        attr.SetUnderline(kind);
        const std::string dump = sstest::DumpOf(attr, 0);
        // The line break after the name matters: without it, SINGLE would also be found inside
        // SINGLE_ACCOUNTING.
        EXPECT_NE(dump.find(std::string("\n Underline : ") + names[kind] + "\n"), std::string::npos) << dump;
    }
}

}  // namespace
