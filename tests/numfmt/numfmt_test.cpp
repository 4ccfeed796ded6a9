// DNumFmt queries, edits and record operations.
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "SSStatus.h"
#include "TestUtil.h"
#include "format/DFormatList.h"
#include "numfmt/DNumFmt.h"

namespace {

DNumFmt Format(const std::string& text) {
    DNumFmt format;
    format.SetNumberFormat(text);
    return format;
}

// ---- queries ----

struct KindCase {
    // In the table dateTime is true exactly when time or date is, and never together with number.
    // A format may be none of them, as General and "@" are.
    const char* format;
    bool number;
    bool dateTime;
    bool time;
    bool date;
};

// A number format needs no digit: "[$-409]" alone counts as one. Letter case matters for m, so
// "h:mm" is a time and a date at once while "h:MM" is only a time.
TEST(NumFmtQueryTest, KindOfFormat) {
    const KindCase cases[] = {
        {"0.00", true, false, false, false},
        {"0%", true, false, false, false},
        {"0.0E+00", true, false, false, false},
        {"[$-409]", true, false, false, false},
        {"General", false, false, false, false},
        {"\"General\"", true, false, false, false},
        {"\"General\" ", false, false, false, false},
        {"@", false, false, false, false},
        {"h:mm", false, true, true, true},   // mm is a month
        {"h:MM", false, true, true, false},
        {"AM/PM", false, true, true, false},  // the M of PM is a minute
        {"am", false, true, true, false},
        {"ss.000", false, true, true, false},
        {"[h]", false, true, true, false},
        {"yyyy", false, true, false, true},
        {"qq", false, true, false, true},
        {"dddd", false, true, false, true},
        {"m/d/yyyy h:MM", false, true, true, true},
    };
    for (const KindCase& c : cases) {
        // One object answers all four queries in turn, so a query that altered the string would
        // upset the ones after it.
        DNumFmt format = Format(c.format);
        EXPECT_EQ(format.IsNumberFormat(), c.number) << c.format;
        EXPECT_EQ(format.IsDateTimeFormat(), c.dateTime) << c.format;
        EXPECT_EQ(format.IsTimeFormat(), c.time) << c.format;
        EXPECT_EQ(format.IsDateFormat(), c.date) << c.format;
    }
}

// Only a comma within a number token counts, in whichever section it stands. An escaped or quoted
// comma is literal text.
TEST(NumFmtQueryTest, HasComma) {
    EXPECT_TRUE(Format("#,##0").HasComma());
    EXPECT_TRUE(Format("0;#,##0").HasComma());
    EXPECT_FALSE(Format("0\\,").HasComma());
    EXPECT_FALSE(Format("0 \"a,b\"").HasComma());
    EXPECT_FALSE(Format("E+#,##0").HasComma());  // inside an exponent, not a number token
    EXPECT_FALSE(Format("").HasComma());
}

// The colour must be the first thing in the second section: "0;-[Red]0" fails because of the minus
// before it. Any colour will do, but a condition such as [>0] is not one, and a quoted ';' opens
// no section.
TEST(NumFmtQueryTest, HasNegativeColor) {
    EXPECT_TRUE(Format("0;[Red]-0").HasNegativeColor());
    EXPECT_TRUE(Format("0;[Blue]-0").HasNegativeColor());
    EXPECT_TRUE(Format("0;[Magenta]-0").HasNegativeColor());
    EXPECT_FALSE(Format("0;[>0]0").HasNegativeColor());
    EXPECT_FALSE(Format("0;-[Red]0").HasNegativeColor());
    EXPECT_FALSE(Format("[Red]0").HasNegativeColor());
    EXPECT_FALSE(Format("0;").HasNegativeColor());
    EXPECT_FALSE(Format("\"a;b\"[Red]0").HasNegativeColor());
}

// The parentheses may be plain or escaped, and a currency bracket may stand between them and the
// number. The "_)" pad of the first section is not required.
TEST(NumFmtQueryTest, HasNegativeParens) {
    struct Case {
        const char* format;
        bool expected;
    } const cases[] = {
        {"0_);(0)", true},
        {"0;(0)", true},
        {"0;\\(0\\)", true},
        {"0;([$USD]0)", true},
        {"0;(0", false},        // no closing parenthesis
        {"(0);0", false},       // not in the second section
        {"0;(\"x\")", false},   // no number inside
        {"0;(0)\"x\"", true},
        {"0;-0;(0)", true},     // the search runs on past a later ';'
        {"0", false},
        {"0;", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.format).HasNegativeParens(), c.expected) << c.format;
}

// The places are the run of '0' and '#' straight after the dot. "0.#?" gives 1 since '?' ends the
// run, and "0. 00" gives 0 since the space does. A first section without places does not end the
// search: "0;0.000" gives 3.
TEST(NumFmtQueryTest, GetPlaces) {
    struct Case {
        const char* format;
        long places;
    } const cases[] = {
        {"#,##0", 0}, {"#,##0.00", 2}, {"0;0.000", 3}, {"0.0E+00", 1}, {"0.#?", 1},
        {"0.??", 0},  {"ss.000", 0},   {"", 0},        {".00", 2},     {"0. 00", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.format).GetPlaces(), c.places) << c.format;
}

// ---- edits ----

enum Edit { PLACES_0, PLACES_1, PLACES_2, PLACES_3, COMMA, NO_COMMA, NEG_COLOR, NO_NEG_COLOR, NEG_PARENS, NO_NEG_PARENS };

long Apply(DNumFmt& format, Edit edit) {
    switch (edit) {
    case PLACES_0: return format.SetPlaces(0);
    case PLACES_1: return format.SetPlaces(1);
    case PLACES_2: return format.SetPlaces(2);
    case PLACES_3: return format.SetPlaces(3);
    // The leading '#' run gives way to "#,#", so "##0" becomes "#,#0" and not "#,###0". A token
    // that already starts as "#,##0" does is kept.
    case COMMA: return format.SetComma();
    // Commas go only from the number tokens: "0,\"x,y\",0" loses its outer two and keeps the
    // quoted one.
    case NO_COMMA: return format.SetNoComma();
    // Without a second section the whole string is copied behind a ';' and gets [Red] in front, so
    // "0.00" becomes "0.00;[Red]0.00". A colour already there is kept, whichever it is.
    case NEG_COLOR: return format.SetNegativeColor();
    // Only a colour that heads the second section is taken out. A condition next to it stays, and
    // so does a colour in the first or third section.
    case NO_NEG_COLOR: return format.SetNoNegativeColor();
    // The first section gets a "_)" pad, which leaves the width of the closing parenthesis so that
    // positive and negative digits line up. The pair goes round the number and its currency
    // bracket but not round a minus: "0;-0" becomes "0_);-(0)". A second call does not repeat the
    // pad but does add another pair.
    case NEG_PARENS: return format.SetNegativeParens();
    // This takes off the pad and a single pair, so "0;((0))" still has one afterwards. Without a
    // second section nothing changes, not even the pad of "0_)".
    case NO_NEG_PARENS: return format.SetNoNegativeParens();
    }
    // Reached only by a value without a case of its own; the function must return something on
    // that path too.
    return -1;
}

struct EditCase {
    Edit edit;
    const char* before;
    const char* after;
};

// GoogleTest prints the parameter of a failing case with this. The edit comes out as its number in
// the enum, counted from 0, so "edit 4" is COMMA.
std::ostream& operator<<(std::ostream& out, const EditCase& c) {
    return out << "edit " << c.edit << " on \"" << c.before << "\"";
}

class NumFmtEditTable : public ::testing::TestWithParam<EditCase> {};

TEST_P(NumFmtEditTable, RewritesTheString) {
    DNumFmt format = Format(GetParam().before);
    // Success is expected also where nothing needs to change, as with two places on "0.00".
    EXPECT_EQ(Apply(format, GetParam().edit), SS_OK);
    EXPECT_EQ(format.GetNumberFormatA(), GetParam().after);
}

// Most rows pin one rule, often next to a row where it must not apply. Every edit works on tokens,
// so quoted or escaped characters must come through unchanged even when they look like dots,
// commas, parentheses or section breaks.
const EditCase kEditCases[] = {
    // SetPlaces
    {PLACES_0, "0.00", "0"},
    {PLACES_2, "0", "0.00"},
    {PLACES_1, "0.00;(0.00)", "0.0;(0.0)"},
    {PLACES_3, "0.#", "0.#00"},
    {PLACES_2, "0.00##", "0.##"},
    {PLACES_2, "0.??", "0.00??"},
    {PLACES_2, "0.00", "0.00"},
    {PLACES_0, "#,##0", "#,##0"},
    {PLACES_1, "0.00E+00", "0.0E+00"},          // the exponent's digits are not a number token
    {PLACES_2, "ss.0", "ss.0"},                 // subseconds are not number places
    {PLACES_0, "#,##0.00;[Red]-#,##0.00;0", "#,##0;[Red]-#,##0;0"},
    {PLACES_3, "#,##0.00;[Red]-#,##0.00;0", "#,##0.000;[Red]-#,##0.000;0.000"},
    {PLACES_2, "0.0 \"a,b(c).0\"", "0.00 \"a,b(c).0\""},
    {PLACES_1, "0\\.0;0", "0.0\\.0.0;0.0"},      // each number token, escaped dot left alone
    // SetComma
    {COMMA, "#,##0", "#,##0"},
    {COMMA, "0", "#,#0"},
    {COMMA, "0.00", "#,#0.00"},
    {COMMA, "0,000", "#,#0,000"},
    {COMMA, "##0", "#,#0"},
    {COMMA, "#0.00", "#,#0.00"},
    {COMMA, "#", "#,#"},
    {COMMA, "0;(0);\"a,b\"", "#,#0;(#,#0);\"a,b\""},
    // SetNoComma
    {NO_COMMA, "#,##0", "###0"},
    {NO_COMMA, "#,##0\\,", "###0\\,"},
    {NO_COMMA, "#,##0 \"a,b\"", "###0 \"a,b\""},
    {NO_COMMA, "0,\"x,y\",0", "0\"x,y\",0"},
    {NO_COMMA, "#,##0;-#,##0;\"(,)\"", "###0;-###0;\"(,)\""},
    {NO_COMMA, "0,,", "0"},
    // SetNegativeColor
    {NEG_COLOR, "0;-0", "0;[Red]-0"},
    {NEG_COLOR, "0;[Blue]-0", "0;[Blue]-0"},
    {NEG_COLOR, "0.00", "0.00;[Red]0.00"},
    {NEG_COLOR, "", ";[Red]"},
    {NEG_COLOR, "0;", "0;;[Red]0;"},             // a ';' at the very end opens no section
    {NEG_COLOR, "0;-0;\"zero\"", "0;[Red]-0;\"zero\""},
    {NEG_COLOR, "\"a;b\"0", "\"a;b\"0;[Red]\"a;b\"0"},
    // SetNoNegativeColor
    {NO_NEG_COLOR, "0;[Blue]-0", "0;-0"},
    {NO_NEG_COLOR, "0;[Red][<0]-0", "0;[<0]-0"},
    {NO_NEG_COLOR, "0;-[Red]0", "0;-[Red]0"},
    {NO_NEG_COLOR, "[Red]0", "[Red]0"},
    {NO_NEG_COLOR, "0;-0;[Red]0", "0;-0;[Red]0"},
    // SetNegativeParens
    {NEG_PARENS, "#,##0", "#,##0_);(#,##0)"},
    {NEG_PARENS, "0.00", "0.00_);(0.00)"},
    {NEG_PARENS, "0.00_);(0.00)", "0.00_);((0.00))"},
    {NEG_PARENS, "0;-0", "0_);-(0)"},
    {NEG_PARENS, "0;[Red]-0;\"zero\"", "0_);[Red]-(0);\"zero\""},
    {NEG_PARENS, "[$USD]#,##0.00", "[$USD]#,##0.00_);([$USD]#,##0.00)"},
    {NEG_PARENS, "#,##0.00 [$EUR]", "#,##0.00 [$EUR]_);(#,##0.00 [$EUR])"},
    {NEG_PARENS, "0 \"(a;b)\"", "0 \"(a;b)\"_);(0 )\"(a;b)\""},
    {NEG_PARENS, "General", "General_);General"},  // padded, but no number to wrap
    {NEG_PARENS, "0;", "0_);;(0);"},
    {NEG_PARENS, "0_", "0__);(0)_"},              // the added ';' is swallowed by the skip
    // SetNoNegativeParens
    {NO_NEG_PARENS, "#,##0_);(#,##0)", "#,##0;#,##0"},
    {NO_NEG_PARENS, "0;\\(0\\)", "0;0"},
    {NO_NEG_PARENS, "0_);[Red](0)", "0;[Red]0"},
    {NO_NEG_PARENS, "0 \"(x)\";(0)", "0 \"(x)\";0"},
    {NO_NEG_PARENS, "0;((0))", "0;(0)"},
    {NO_NEG_PARENS, "0_);(0", "0;(0"},                // the pad goes; a number at the very end is never wrapped
    {NO_NEG_PARENS, "0_)", "0_)"},                     // no second section
    {NO_NEG_PARENS, "[$USD]0_);([$USD]0)", "[$USD]0;[$USD]0"},
};

// Each row runs as a test of its own, so one failing row does not hide the others.
INSTANTIATE_TEST_SUITE_P(Edits, NumFmtEditTable, ::testing::ValuesIn(kEditCases));

// Only the query is checked, not the string, because the way back is not exact: "#,##0" gains a
// second section that stays when the parentheses go, leaving "#,##0;#,##0".
TEST(NumFmtEditTest, NegativeParensRoundTrip) {
    for (const char* text : {"#,##0", "0.00", "0;-0", "[$USD]#,##0.00"}) {
        DNumFmt format = Format(text);
        format.SetNegativeParens();
        EXPECT_TRUE(format.HasNegativeParens()) << format.GetNumberFormatA();
        format.SetNoNegativeParens();
        EXPECT_FALSE(format.HasNegativeParens()) << format.GetNumberFormatA();
    }
}

TEST(NumFmtEditTest, NegativeColorRoundTrip) {
    DNumFmt format = Format("#,##0.00");
    format.SetNegativeColor();
    EXPECT_TRUE(format.HasNegativeColor());
    format.SetNoNegativeColor();
    EXPECT_FALSE(format.HasNegativeColor());
    // The colour is gone, but the section that was added to carry it remains, so the string is not
    // the one the test began with.
    EXPECT_EQ(format.GetNumberFormatA(), "#,##0.00;#,##0.00");
}

TEST(NumFmtEditTest, PlacesOutsideTheUsualRange) {
    // There are two number tokens, and the second has no places, so a count applied to just one of
    // them would show in the string.
    DNumFmt format = Format("0.00;0");
    // A negative count changes nothing.
    EXPECT_EQ(format.SetPlaces(-1), SS_OK);
    EXPECT_EQ(format.GetNumberFormatA(), "0.00;0");
    // A count that cannot be stored is refused and leaves the string whole.
    EXPECT_EQ(format.SetPlaces(LONG_MAX), SSR_VALUE_OUT_OF_RANGE_ERR);
    // A refusal must come before anything is written: an edit that stopped halfway would leave the
    // two sections with different places.
    EXPECT_EQ(format.GetNumberFormatA(), "0.00;0");
    EXPECT_EQ(format.GetPlaces(), 2);
}

// ---- record operations ----

TEST(NumFmtRecordTest, IsEqualComparesTheStringExactly) {
    DNumFmt a = Format("0.00");
    // The trailing space is the only difference, and it is enough to make the formats unequal.
    DNumFmt b = Format("0.00 ");
    DNumFmt c = Format("0.00");
    c.AddID(4);
    EXPECT_FALSE(a.IsEqual(&b));
    EXPECT_TRUE(a.IsEqual(&c));  // IDs are not compared
    DNumFmt g = Format("General");
    DNumFmt lower = Format("general");
    EXPECT_FALSE(g.IsEqual(&lower));
    // A null pointer and a record of the base type are both simply unequal; neither is an error.
    EXPECT_FALSE(a.IsEqual(nullptr));
    DFormat plain;
    EXPECT_FALSE(a.IsEqual(&plain));
}

TEST(NumFmtRecordTest, CopyCloneAndAssignmentCarryStringAndIDs) {
    DNumFmt source = Format("#,##0.00");
    source.AddID(7);
    source.AddID(3);

    // The target starts with a string and an ID of its own, to show that Copy replaces both: ID 1
    // is missing from the list afterwards.
    DNumFmt target = Format("0");
    target.AddID(1);
    EXPECT_EQ(target.Copy(&source), SS_OK);
    EXPECT_EQ(target.GetNumberFormatA(), "#,##0.00");
    // The IDs went in as 7, 3 and come out in ascending order.
    EXPECT_EQ(target.GetIDList(), (DFormat::IDList{3, 7}));

    // Copying from null reports success and leaves the target as it was.
    EXPECT_EQ(target.Copy(nullptr), SS_OK);
    EXPECT_EQ(target.GetNumberFormatA(), "#,##0.00");

    DFormat plain;
    // A record of another kind is refused, and the target keeps its string.
    EXPECT_EQ(target.Copy(&plain), SSR_VALUE_OUT_OF_RANGE_ERR);
    EXPECT_EQ(target.GetNumberFormatA(), "#,##0.00");

    // The caller owns the clone and must delete it. The cast confirms that the clone is a full
    // number format although Clone returns the base type.
    DFormat* clone = source.Clone();
    DNumFmt* cloned = dynamic_cast<DNumFmt*>(clone);
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->GetNumberFormatA(), "#,##0.00");
    EXPECT_EQ(cloned->GetIDList(), (DFormat::IDList{3, 7}));
    EXPECT_TRUE(cloned->IsEqual(&source));
    delete clone;  // through the base: the whole record goes

    DNumFmt copied(source);
    EXPECT_EQ(copied.GetNumberFormatA(), "#,##0.00");
    EXPECT_EQ(copied.GetIDList(), (DFormat::IDList{3, 7}));

    DNumFmt assigned = Format("0%");
    assigned = source;
    EXPECT_EQ(assigned.GetNumberFormatA(), "#,##0.00");
    EXPECT_EQ(assigned.GetIDList(), (DFormat::IDList{3, 7}));
    const DNumFmt& self = assigned;
    // An assignment that cleared its target before reading the source would lose the string here.
    assigned = self;
    EXPECT_EQ(assigned.GetNumberFormatA(), "#,##0.00");
}

TEST(NumFmtRecordTest, DumpAtDepthZero) {
    DNumFmt format = Format("#,##0.00;[Red]-#,##0.00");
    format.AddID(2);
    format.AddID(1);
    // The IDs are listed in ascending order whatever the order of adding, and the last one is
    // followed by a comma and a space too.
    EXPECT_EQ(sstest::DumpOf(format, 0),
              "<<** NumFmt Data **>>\n"
              " #,##0.00;[Red]-#,##0.00\n"
              "\n"
              " List of IDs : 1, 2, \n"
              "<<**********************>>\n");
}

TEST(NumFmtRecordTest, DumpNestedWithoutIDs) {
    DNumFmt format = Format("");
    // The depth is the indent of the frame lines, and the content goes one space further in. The
    // empty format therefore leaves a line of three spaces, while the separating line has none.
    EXPECT_EQ(sstest::DumpOf(format, 2),
              "  <<** NumFmt Data **>>\n"
              "   \n"
              "\n"
              "   List of IDs : None\n"
              "  <<**********************>>\n");
}

// A format list keeps one record per distinct string and dumps it inside its own lines.
TEST(NumFmtRecordTest, FormatListDeduplicatesByString) {
    DFormatList list;
    DNumFmt first = Format("0.00");
    first.AddID(4);
    DNumFmt same = Format("0.00");
    same.AddID(9);
    DNumFmt other = Format("0.00 ");
    other.AddID(5);
    DFormat* canonical = list.AddFormat(&first);
    // The second "0.00" makes no new record: the call returns the first one, which takes over ID
    // 9. That is why ID 9 is found at index 0 and the dump shows "4, 9".
    EXPECT_EQ(list.AddFormat(&same), canonical);
    EXPECT_NE(list.AddFormat(&other), canonical);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetIndexByID(9), 0);
    EXPECT_EQ(list.GetIndexByID(5), 1);
    // The list dumps its records one level deeper than itself, so at depth 0 their frame lines
    // start with one space and their content with two.
    EXPECT_EQ(sstest::DumpOf(list, 0),
              " Format Index : (0) \n"
              " <<** NumFmt Data **>>\n"
              "  0.00\n"
              "\n"
              "  List of IDs : 4, 9, \n"
              " <<**********************>>\n"
              "\n"
              " Format Index : (1) \n"
              " <<** NumFmt Data **>>\n"
              "  0.00 \n"
              "\n"
              "  List of IDs : 5, \n"
              " <<**********************>>\n"
              "\n");
}

}  // namespace
