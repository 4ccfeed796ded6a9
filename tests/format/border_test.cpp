// Border lines and border records: the border-line fallback table as a writer sees it,
// equality (sides and colours), deep copies and the dump text.
#include "format/DBorder.h"
#include "format/DBorderLine.h"
#include "format/DCellAttr.h"
#include "format/DColor.h"
#include "format/DColorPalette.h"
#include "format/DFormatList.h"
#include "mapping/DRelationalDB.h"
#include "SSStatus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestUtil.h"

namespace {

// Red sits in bits 16 to 23 and blue in the lowest byte, the layout in which the dumps print the
// value, such as 0xff0000.
constexpr unsigned long kRed = 0x00FF0000;
constexpr unsigned long kBlue = 0x000000FF;

// A colour with an RGB value and no palette.
DColor RgbColor(unsigned long rgb) {
    DColor color;
    // Without a palette no use counts are involved, and the value can be read back with
    // GetRGB(nullptr).
    color.SetRGB(rgb, nullptr);
    return color;
}

// ---------------------------------------------------------------------------------------------
// The border-line database

class BorderLineDB : public ::testing::Test {
protected:
    // Runs before each test on a fresh fixture, so support declared in one test can't reach
    // another. A failed assertion here keeps the test body from running.
    void SetUp() override { ASSERT_EQ(DBorderLine::SetUpRelationalDB(&db), SS_OK); }

    // Declares that the writer supports exactly these kinds.
    void WriterSupports(std::initializer_list<long> kinds) {
        // A newly set up database supports all kinds, so the slate has to be cleared before the
        // listed ones are declared. A failed assertion leaves just this helper; the calling test
        // goes on.
        ASSERT_EQ(db.ClearSupported(), 0);
        for (long kind : kinds) ASSERT_EQ(db.WriterSupported(kind), 0);
    }

    // The kind a writer gets for a line of this kind.
    long Resolve(long kind) {
        DBorderLine line;
        line.SetBorder(kind);
        // Passing the database asks for the kind the writer can use; GetBorder() without an
        // argument would return the stored kind unchanged.
        return line.GetBorder(&db);
    }

    DRelationalDB db;
};

TEST_F(BorderLineDB, HoldsElevenKindsWithNoneAsDefaultAndAllSupported) {
    // The last ID is 10 because the eleven kinds are numbered from 0.
    EXPECT_EQ(db.GetLastID(), 10);
    EXPECT_EQ(db.GetDefault(), DBorderLine::NONE);
    // Depends on the kinds having consecutive values from NONE to DOUBLE.
    for (long kind = DBorderLine::NONE; kind <= DBorderLine::DOUBLE; ++kind) {
        SCOPED_TRACE(kind);
        ASSERT_NE(db.GetRelation(kind), nullptr);
        // While everything is supported no fallback is needed, so a kind resolves to itself.
        EXPECT_EQ(Resolve(kind), kind);
    }
}

// One expectation: the kind set on a line, and the kind the writer should get for it.
struct Fallback {
    long kind;
    long expected;
};

// THICK_DASH shows a full walk: 7 falls back to 3, then 2, then 1, the first supported kind. NONE
// isn't declared as supported here, yet it still comes out as NONE because that is the default.
TEST_F(BorderLineDB, WriterWithThinSingleAndDoubleOnly) {
    WriterSupports({DBorderLine::THIN_SINGLE, DBorderLine::DOUBLE});
    const Fallback cases[] = {
        {DBorderLine::NONE, DBorderLine::NONE},
        {DBorderLine::THIN_SINGLE, DBorderLine::THIN_SINGLE},
        {DBorderLine::THIN_DOT, DBorderLine::THIN_SINGLE},
        {DBorderLine::THIN_DASH, DBorderLine::THIN_SINGLE},
        {DBorderLine::THIN_DOT_DASH, DBorderLine::THIN_SINGLE},
        {DBorderLine::THICK_SINGLE, DBorderLine::THIN_SINGLE},
        {DBorderLine::THICK_DOT, DBorderLine::THIN_SINGLE},
        {DBorderLine::THICK_DASH, DBorderLine::THIN_SINGLE},
        {DBorderLine::THICK_DOT_DASH, DBorderLine::THIN_SINGLE},
        {DBorderLine::EXTRA_THICK, DBorderLine::DOUBLE},  // through its cousin
        {DBorderLine::DOUBLE, DBorderLine::DOUBLE},
        {11, DBorderLine::NONE},  // outside the table
        {-1, DBorderLine::NONE},
    };
    for (const Fallback& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(Resolve(c.kind), c.expected);
        // Asking twice checks that an answer kept from the first lookup agrees with the one that
        // was worked out.
        EXPECT_EQ(Resolve(c.kind), c.expected) << "a remembered answer differs";
    }
}

// In IDs the walk is 8, 4, 3, 2, 1. Supporting a single kind per round forces the lookup to pass
// all the steps before it: with just 2 supported, 8 has to go through 4 and 3.
TEST_F(BorderLineDB, ThickDotDashWalksDownTheThinChain) {
    // Each step of THICK_DOT_DASH -> THIN_DOT_DASH -> THIN_DASH -> THIN_DOT -> THIN_SINGLE.
    const long chain[] = {DBorderLine::THIN_DOT_DASH, DBorderLine::THIN_DASH, DBorderLine::THIN_DOT,
                          DBorderLine::THIN_SINGLE};
    for (long supported : chain) {
        SCOPED_TRACE(supported);
        // The same database serves all rounds, so a remembered answer must not outlive a change of
        // support: kind 8 gives 4 in the first round and has to give 3 in the second.
        WriterSupports({supported});
        EXPECT_EQ(Resolve(DBorderLine::THICK_DOT_DASH), supported);
    }
}

// Fallback links lead one way. THIN_DASH falls back to THIN_DOT, but THIN_DOT goes on to
// THIN_SINGLE and never up to THIN_DASH. Likewise THICK_SINGLE doesn't reach EXTRA_THICK, although
// EXTRA_THICK names it as its relative.
TEST_F(BorderLineDB, WriterWithThinDashAndExtraThickOnly) {
    WriterSupports({DBorderLine::THIN_DASH, DBorderLine::EXTRA_THICK});
    const Fallback cases[] = {
        {DBorderLine::THICK_DOT_DASH, DBorderLine::THIN_DASH},
        {DBorderLine::THICK_DASH, DBorderLine::THIN_DASH},
        {DBorderLine::DOUBLE, DBorderLine::EXTRA_THICK},  // cousin before relative
        // Nothing on the way is supported: the default answers.
        {DBorderLine::THICK_SINGLE, DBorderLine::NONE},
        {DBorderLine::THIN_DOT, DBorderLine::NONE},
    };
    for (const Fallback& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(Resolve(c.kind), c.expected);
    }
}

// Checks the stored links themselves, while the tests above check the answers that come from
// following them.
TEST_F(BorderLineDB, EveryFallbackMatchesTheLineTable) {
    struct Row {
        long id;
        long relative;
        std::vector<long> cousins;
    };
    // Columns are ID, relative and cousins. A relative of -1 ends the chain, as for 0 and 1. The
    // only cousins are 9 and 10, and they name each other.
    const Row rows[] = {
        {0, -1, {}}, {1, -1, {}}, {2, 1, {}}, {3, 2, {}}, {4, 3, {}},  {5, 1, {}},
        {6, 2, {}},  {7, 3, {}},  {8, 4, {}}, {9, 5, {10}}, {10, 5, {9}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const DRelation* relation = db.GetRelation(row.id);
        // Must stop the test on null, because the relation is dereferenced next.
        ASSERT_NE(relation, nullptr);
        EXPECT_EQ(relation->GetRelative(), row.relative);
        // Turned into a vector so that one comparison covers number, values and order. A count of
        // 0 gives an empty range.
        const std::vector<long> cousins(relation->GetCousins(), relation->GetCousins() + relation->GetNumCousins());
        EXPECT_EQ(cousins, row.cousins);
    }
}

TEST(BorderLineDBInput, NullDatabaseIsRefused) {
    EXPECT_EQ(DBorderLine::SetUpRelationalDB(nullptr), SSR_NULL_ARG);
    DBorderLine line;
    line.SetBorder(DBorderLine::DOUBLE);
    // An explicit null database is an error that yields -1, whereas the call without an argument
    // returns the stored kind. The two calls are not interchangeable.
    EXPECT_EQ(line.GetBorder(nullptr), -1);
    EXPECT_EQ(line.GetBorder(), DBorderLine::DOUBLE);
}

// ---------------------------------------------------------------------------------------------
// Lines

TEST(BorderLine, StartsAsNoneWithoutColourAndStoresAnyKind) {
    DBorderLine line;
    EXPECT_EQ(line.GetBorder(), DBorderLine::NONE);
    EXPECT_FALSE(line.HasBorder());
    EXPECT_EQ(line.GetColor(), nullptr);
    // SetBorder does no range check: 11 lies past DOUBLE, the last kind, but is stored and counts
    // as a border. It is the lookup through the database that turns it into NONE.
    EXPECT_EQ(line.SetBorder(11), SS_OK);
    EXPECT_EQ(line.GetBorder(), 11);
    EXPECT_TRUE(line.HasBorder());
}

// Null is accepted with SS_OK but doesn't clear anything: the line is still blue after the last
// call. Assigning a line without colour does remove it, as CopiesOwnTheirColour shows.
TEST(BorderLine, SetColorCopiesAndNullChangesNothing) {
    DBorderLine line;
    EXPECT_EQ(line.SetColor(nullptr), SS_OK);
    EXPECT_EQ(line.GetColor(), nullptr);
    DColor red = RgbColor(kRed);
    EXPECT_EQ(line.SetColor(&red), SS_OK);
    ASSERT_NE(line.GetColor(), nullptr);
    EXPECT_NE(line.GetColor(), &red);
    // Kept to show that a second SetColor writes into the same object, so a pointer from GetColor
    // stays usable across a colour change.
    DColor* owned = line.GetColor();
    DColor blue = RgbColor(kBlue);
    line.SetColor(&blue);
    EXPECT_EQ(line.GetColor(), owned) << "the owned colour is reused";
    EXPECT_EQ(line.GetColor()->GetRGB(nullptr), kBlue);
    line.SetColor(nullptr);
    EXPECT_EQ(line.GetColor()->GetRGB(nullptr), kBlue);
}

// How a line of a kind is coloured in an equality case.
enum ColorKind { NO_COLOR, RED, BLUE, UNDEFINED_COLOR };

// NO_COLOR and UNDEFINED_COLOR differ: the first leaves GetColor() null, the second gives the line
// a colour object in which no value was ever set.
DBorderLine MakeLine(long kind, ColorKind colorKind) {
    DBorderLine line;
    line.SetBorder(kind);
    DColor color;
    if (colorKind == RED) color.SetRGB(kRed, nullptr);
    if (colorKind == BLUE) color.SetRGB(kBlue, nullptr);
    if (colorKind != NO_COLOR) line.SetColor(&color);
    return line;
}

// Equality is not symmetric, so the order of the two lines matters. Red against undefined is
// equal, but undefined against red is not; that is why such pairs appear in both orders in the
// table.
TEST(BorderLine, EqualityByKindThenReceiversColour) {
    struct Case {
        long kindA;
        ColorKind colorA;
        long kindB;
        ColorKind colorB;
        bool equal;
    };
    const Case cases[] = {
        {DBorderLine::THIN_SINGLE, NO_COLOR, DBorderLine::THIN_SINGLE, NO_COLOR, true},
        {DBorderLine::THIN_SINGLE, NO_COLOR, DBorderLine::DOUBLE, NO_COLOR, false},
        {DBorderLine::THIN_SINGLE, RED, DBorderLine::THIN_SINGLE, RED, true},
        {DBorderLine::THIN_SINGLE, RED, DBorderLine::DOUBLE, RED, false},
        {DBorderLine::THIN_SINGLE, RED, DBorderLine::THIN_SINGLE, BLUE, false},
        {DBorderLine::THIN_SINGLE, RED, DBorderLine::THIN_SINGLE, NO_COLOR, false},
        {DBorderLine::THIN_SINGLE, NO_COLOR, DBorderLine::THIN_SINGLE, RED, false},
        // The colour comparison is decided by the other colour's kind: an undefined colour
        // has no RGB value, so reader indexes (both none) are compared.
        {DBorderLine::THIN_SINGLE, RED, DBorderLine::THIN_SINGLE, UNDEFINED_COLOR, true},
        {DBorderLine::THIN_SINGLE, UNDEFINED_COLOR, DBorderLine::THIN_SINGLE, RED, false},
    };
    for (const Case& c : cases) {
        // The colour kinds print as numbers here, so RED shows up as 1 in a failure message.
        SCOPED_TRACE(testing::Message() << c.kindA << "/" << c.colorA << " vs " << c.kindB << "/" << c.colorB);
        DBorderLine a = MakeLine(c.kindA, c.colorA);
        DBorderLine b = MakeLine(c.kindB, c.colorB);
        EXPECT_EQ(a.IsEqual(&b), c.equal);
    }
    DBorderLine line = MakeLine(DBorderLine::DOUBLE, RED);
    EXPECT_TRUE(line.IsEqual(&line));
    // Null is a valid argument and simply compares as unequal.
    EXPECT_FALSE(line.IsEqual(nullptr));
}

TEST(BorderLine, CopiesOwnTheirColour) {
    DBorderLine source = MakeLine(DBorderLine::THICK_DASH, RED);

    std::unique_ptr<DBorderLine> clone(source.Clone());
    DBorderLine constructed(source);
    // Starts with another kind and a colour of its own, so the assignment has old contents to
    // replace.
    DBorderLine assigned = MakeLine(DBorderLine::THIN_DOT, BLUE);
    assigned = source;
    // Clone, copy constructor and assignment have to give the same result: equal values, but a
    // separate colour object.
    for (DBorderLine* copy : {clone.get(), &constructed, &assigned}) {
        EXPECT_EQ(copy->GetBorder(), DBorderLine::THICK_DASH);
        ASSERT_NE(copy->GetColor(), nullptr);
        EXPECT_NE(copy->GetColor(), source.GetColor());
        EXPECT_EQ(copy->GetColor()->GetRGB(nullptr), kRed);
        EXPECT_TRUE(copy->IsEqual(&source));
    }
    // Recolouring the clone and finding the source still red proves that the two don't share a
    // colour.
    clone->GetColor()->SetRGB(kBlue, nullptr);
    EXPECT_EQ(source.GetColor()->GetRGB(nullptr), kRed);

    // Assigning a line without colour leaves none.
    DBorderLine plain;
    assigned = plain;
    EXPECT_EQ(assigned.GetColor(), nullptr);
    DBorderLine& same = assigned;
    assigned = same;
    EXPECT_EQ(assigned.GetBorder(), DBorderLine::NONE);
}

// ---------------------------------------------------------------------------------------------
// Border records

TEST(Border, SidesAreCreatedOnRequestAndDecideHasBorders) {
    // Asking for a side creates it with kind NONE. Such a side doesn't count for HasBorders until
    // it gets a kind to draw, and GetBorderColor needs a drawn side that also has a colour.
    DBorder border;
    EXPECT_FALSE(border.HasBorders());
    EXPECT_EQ(border.GetBorderColor(), nullptr);

    DBorderLine* top = border.GetTopBorder();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(border.GetTopBorder(), top) << "the side is created once";
    EXPECT_EQ(top->GetBorder(), DBorderLine::NONE);
    EXPECT_FALSE(border.HasBorders());

    top->SetBorder(DBorderLine::THIN_SINGLE);
    EXPECT_TRUE(border.HasBorders());
    EXPECT_EQ(border.GetBorderColor(), nullptr) << "the drawn side has no colour";
    DColor red = RgbColor(kRed);
    top->SetColor(&red);
    // Compares pointers: the result is the side's own colour object, not a copy, so changing it
    // changes the side.
    EXPECT_EQ(border.GetBorderColor(), top->GetColor());
}

// Left is red but has kind NONE, so it is passed over. Right and bottom are both drawn, and blue
// wins because right is looked at before bottom.
TEST(Border, BorderColorComesFromTheFirstDrawnSide) {
    DBorder border;
    DColor red = RgbColor(kRed);
    DColor blue = RgbColor(kBlue);
    border.GetLeftBorder()->SetColor(&red);  // NONE: not drawn
    border.GetRightBorder()->SetBorder(DBorderLine::DOUBLE);
    border.GetRightBorder()->SetColor(&blue);
    border.GetBottomBorder()->SetBorder(DBorderLine::THIN_SINGLE);
    border.GetBottomBorder()->SetColor(&red);
    ASSERT_NE(border.GetBorderColor(), nullptr);
    EXPECT_EQ(border.GetBorderColor(), border.GetRightBorder()->GetColor());
    EXPECT_EQ(border.GetBorderColor()->GetRGB(nullptr), kBlue);
}

// Calling a side getter just to read it changes the record: the side now exists, and the border no
// longer equals one that lacks it. Code that compares or merges borders must not touch sides
// beforehand.
TEST(Border, CreatedNoneSideDiffersFromAbsentSide) {
    DBorder withLeft;
    // Called for its side effect; the returned line isn't needed.
    withLeft.GetLeftBorder();
    DBorder without;
    EXPECT_FALSE(withLeft.IsEqual(&without));
    EXPECT_FALSE(without.IsEqual(&withLeft));
    DBorder alsoWithLeft;
    alsoWithLeft.GetLeftBorder();
    EXPECT_TRUE(withLeft.IsEqual(&alsoWithLeft));
    EXPECT_TRUE(without.IsEqual(&without));
    EXPECT_FALSE(without.IsEqual(nullptr));
}

TEST(Border, EqualityComparesEverySideAndItsColour) {
    // Each of the four sides in turn differs in kind, then in colour.
    using Getter = DBorderLine* (DBorder::*)();
    // Pointers to the getters let one loop body run for all four sides.
    const Getter sides[] = {&DBorder::GetLeftBorder, &DBorder::GetRightBorder, &DBorder::GetTopBorder,
                            &DBorder::GetBottomBorder};
    DColor red = RgbColor(kRed);
    DColor blue = RgbColor(kBlue);
    for (Getter side : sides) {
        // New records for each side, so a change made for one side can't affect the check of the
        // next.
        DBorder a;
        DBorder b;
        for (Getter each : sides) {
            (a.*each)()->SetBorder(DBorderLine::THIN_SINGLE);
            (b.*each)()->SetBorder(DBorderLine::THIN_SINGLE);
            (a.*each)()->SetColor(&red);
            (b.*each)()->SetColor(&red);
        }
        // Establishes that the pair is equal first; otherwise the two checks below could pass for
        // an unrelated reason.
        EXPECT_TRUE(a.IsEqual(&b));
        (b.*side)()->SetColor(&blue);
        EXPECT_FALSE(a.IsEqual(&b));
        (b.*side)()->SetColor(&red);
        (b.*side)()->SetBorder(DBorderLine::DOUBLE);
        // The colour went back to red before the kind was changed, so only the kind can cause this
        // difference.
        EXPECT_FALSE(a.IsEqual(&b));
    }
}

// IsEqual accepts other kinds of format record, and has to answer false rather than read them as a
// border.
TEST(Border, IsNeverEqualToAnotherKindOfRecord) {
    DBorder border;
    DCellAttr attr;
    EXPECT_FALSE(border.IsEqual(&attr));
}

TEST(Border, CopyReplacesTheSidesAndRefusesNull) {
    DBorder source;
    source.GetTopBorder()->SetBorder(DBorderLine::THICK_SINGLE);
    source.AddID(7);
    DBorder target;
    target.GetLeftBorder()->SetBorder(DBorderLine::DOUBLE);
    target.AddID(2);

    // A null source and a record of another type are refused with the same code. The checks that
    // follow show the target keeps its side and its ID 2, and doesn't pick up ID 9.
    EXPECT_EQ(target.Copy(nullptr), SSR_NULL_ARG);
    DCellAttr other;
    other.AddID(9);
    EXPECT_EQ(target.Copy(&other), SSR_NULL_ARG);
    EXPECT_TRUE(target.HasBorders());
    EXPECT_TRUE(target.HasID(2));
    EXPECT_FALSE(target.HasID(9));

    // Copy replaces rather than merges: the target's own left side and ID 2 are gone, and the
    // source's top side and ID 7 take their place.
    EXPECT_EQ(target.Copy(&source), SS_OK);
    EXPECT_TRUE(target.IsEqual(&source));
    // Checked both ways because line equality depends on which side is the receiver.
    EXPECT_TRUE(source.IsEqual(&target));
    EXPECT_TRUE(target.HasID(7));
    EXPECT_FALSE(target.HasID(2));
    EXPECT_NE(target.GetTopBorder(), source.GetTopBorder());

    // Copying onto itself must not clear the sides before reading them.
    EXPECT_EQ(target.Copy(&target), SS_OK);
    EXPECT_EQ(target.GetTopBorder()->GetBorder(), DBorderLine::THICK_SINGLE);
}

TEST(Border, CopiesNeverShareSidesOrColours) {
    DBorder source;
    DColor red = RgbColor(kRed);
    source.GetLeftBorder()->SetBorder(DBorderLine::THIN_DOT);
    source.GetLeftBorder()->SetColor(&red);
    source.GetBottomBorder()->SetBorder(DBorderLine::DOUBLE);
    source.AddID(4);

    // Clone hands over a new object that the caller has to delete, hence the unique_ptr.
    std::unique_ptr<DBorder> clone(source.Clone());
    DBorder constructed(source);
    DBorder assigned;
    // The source has no right side, so this one has to vanish in the assignment; the comparison
    // with the reference record below would fail if it stayed.
    assigned.GetRightBorder()->SetBorder(DBorderLine::THIN_SINGLE);
    assigned = source;
    for (DBorder* copy : {clone.get(), &constructed, &assigned}) {
        // Compared before any getter is called, since a getter for a missing side would create it
        // and spoil the comparison.
        EXPECT_TRUE(copy->IsEqual(&source));
        EXPECT_TRUE(source.IsEqual(copy));
        EXPECT_TRUE(copy->HasID(4));
        EXPECT_NE(copy->GetLeftBorder(), source.GetLeftBorder());
        EXPECT_NE(copy->GetLeftBorder()->GetColor(), source.GetLeftBorder()->GetColor());
        EXPECT_NE(copy->GetBottomBorder(), source.GetBottomBorder());
    }
    // The absent sides stayed absent in the copies (asking now would create them).
    DBorder reference;
    reference.GetLeftBorder()->SetBorder(DBorderLine::THIN_DOT);
    reference.GetLeftBorder()->SetColor(&red);
    reference.GetBottomBorder()->SetBorder(DBorderLine::DOUBLE);
    // The reference has no IDs while the assigned record carries ID 4, so this also shows that IDs
    // play no part in equality.
    EXPECT_TRUE(assigned.IsEqual(&reference)) << "assignment dropped the right side of the target";

    clone->GetLeftBorder()->SetBorder(DBorderLine::NONE);
    EXPECT_EQ(source.GetLeftBorder()->GetBorder(), DBorderLine::THIN_DOT);
}

// True when the palette entry of an indexed reader colour with this RGB value has exactly one
// use left: one release then gives the entry up.
bool LastUseOfIndexedEntry(DColorPalette& palette, long rgb) {
    return palette.DeleteColor(rgb) == SSR_COLOR_DELETED;
}

// Every coloured side or line holds a use of the palette entry. Copies must add uses, and
// overwriting or destroying must give them back. A leaked use would keep the final release from
// deleting the entry; a use released too often would have removed the entry earlier.
TEST(BorderPalette, CopiesAndDestructionKeepUseCountsBalanced) {
    DColorPalette palette;
    ASSERT_EQ(palette.SetColorAtIndex(2, static_cast<long>(kRed)), SS_OK);
    palette.AddColor(static_cast<long>(kRed));  // one use that outlives the records
    {
        // Everything that takes further uses lives in this block, so all of it has been destroyed
        // by the time the count is checked.
        DColor red;
        red.SetRGB(kRed, &palette);
        DBorder border;
        border.GetLeftBorder()->SetBorder(DBorderLine::THIN_SINGLE);
        border.GetLeftBorder()->SetColor(&red);
        // The top side stays at kind NONE, so colours on sides that aren't drawn are covered as
        // well.
        border.GetTopBorder()->SetColor(&red);
        std::unique_ptr<DBorder> clone(border.Clone());
        DBorder constructed(border);
        DBorder assigned;
        // Gives the target a coloured side that the source lacks, so the assignment has a use to
        // release. The second assignment then replaces sides that are already coloured.
        assigned.GetRightBorder()->SetColor(&red);
        assigned = border;
        assigned = constructed;
        DBorder copied;
        copied.Copy(&border);
        copied.Copy(clone.get());
        DBorderLine line(*border.GetLeftBorder());
        line = *clone->GetTopBorder();
        std::unique_ptr<DBorderLine> lineClone(line.Clone());
    }
    EXPECT_TRUE(LastUseOfIndexedEntry(palette, static_cast<long>(kRed)));
}

// ---------------------------------------------------------------------------------------------
// Borders in a format list

TEST(BorderList, DeduplicatesWithTheStoredRecordAsReceiver) {
    // The list compares a stored record with the new one, stored record first. As line equality
    // isn't symmetric, the order of adding decides whether two borders merge.
    DFormatList list;
    DColor red = RgbColor(kRed);
    DColor undefined;

    DBorder redLeft;
    redLeft.GetLeftBorder()->SetBorder(DBorderLine::THIN_SINGLE);
    redLeft.GetLeftBorder()->SetColor(&red);
    redLeft.AddID(1);
    DFormat* stored = list.AddFormat(&redLeft);
    ASSERT_NE(stored, nullptr);
    // The list keeps a record of its own, so redLeft stays with the caller.
    EXPECT_NE(stored, &redLeft);

    // Stored red line against a candidate whose colour is undefined: equal, merged.
    DBorder undefinedLeft;
    undefinedLeft.GetLeftBorder()->SetBorder(DBorderLine::THIN_SINGLE);
    undefinedLeft.GetLeftBorder()->SetColor(&undefined);
    undefinedLeft.AddID(2);
    // A match returns the stored record and adds no new one: the count stays at 1, and ID 2 now
    // leads to index 0, next to ID 1.
    EXPECT_EQ(list.AddFormat(&undefinedLeft), stored);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetIndexByID(2), 0);

    // Once the undefined colour is stored first, the red candidate no longer matches it.
    DFormatList other;
    other.AddFormat(&undefinedLeft);
    // The same two borders in the opposite order: here the undefined colour is the receiver, which
    // doesn't equal red, so both records are kept.
    EXPECT_NE(other.AddFormat(&redLeft), other.GetFormatByIndex(0));
    EXPECT_EQ(other.GetCount(), 2);

    // A candidate that only asked for its right side is another border.
    DBorder plain;
    plain.GetLeftBorder()->SetBorder(DBorderLine::THIN_SINGLE);
    plain.GetLeftBorder()->SetColor(&red);
    // Creates a right side of kind NONE. It draws nothing, but it is enough to make the record
    // differ from the stored one, whose left side is the same.
    plain.GetRightBorder();
    plain.AddID(3);
    EXPECT_NE(list.AddFormat(&plain), stored);
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(BorderList, ListDumpNestsTheLinesThreeBlanksDeep) {
    DFormatList list;
    DBorder border;
    border.GetTopBorder()->SetBorder(DBorderLine::THICK_DASH);
    border.AddID(6);
    list.AddFormat(&border);
    // At depth 0 the index line and the record frame stand one blank in, the side headings two,
    // and the contents of an existing line three. An absent side puts its message at the heading's
    // level instead.
    EXPECT_EQ(sstest::DumpOf(list, 0),
              " Format Index : (0) \n"
              " <<** BORDER DATA **>>\n"
              "  Left Border :\n"
              "  ** Left Border Object is Undefined\n"
              "  Right Border :\n"
              "  ** Right Border Object is Undefined\n"
              "  Top Border :\n"
              "   Type : THICK_DASH\n"
              "   **Border Color Object is Undefined\n"
              "  Bottom Border :\n"
              "  ** Bottom Border Object is Undefined\n"
              "  List of IDs : 6, \n"
              " <<**********************>>\n"
              "\n");
}

// ---------------------------------------------------------------------------------------------
// Dumps

TEST(BorderLineDump, KindsAndColour) {
    struct Case {
        long kind;
        const char* name;
    };
    const Case cases[] = {
        {0, "NONE"},           {1, "THIN_SINGLE"},    {2, "THIN_DOT"},
        {3, "THIN_DASH"},      {4, "THIN_DOT_DASH"},  {5, "THICK_SINGLE"},
        {6, "THICK_DOT"},      {7, "THICK_DASH"},     {8, "THICK_DOT_DASH"},
        {9, "EXTRA_THICK"},    {10, "DOUBLE"},
        {11, "!!!ERROR - border contains an illegal value!!!"},
        {-1, "!!!ERROR - border contains an illegal value!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        DBorderLine line;
        line.SetBorder(c.kind);
        // A line dump has no frame and writes its fields one blank deeper than the given depth, so
        // depth 1 gives two blanks.
        EXPECT_EQ(sstest::DumpOf(line, 1),
                  std::string("  Type : ") + c.name + "\n  **Border Color Object is Undefined\n");
    }
    DBorderLine coloured = MakeLine(DBorderLine::DOUBLE, RED);
    // The colour was set without a palette, so it has an RGB value but no index.
    EXPECT_EQ(sstest::DumpOf(coloured, 0), " Type : DOUBLE\n Border Color : 0xff0000  , Idx : UNDEFINED\n");
}

// The dump of the record built by DumpedBorder(), at the given depth.
std::string ExpectedBorderDump(long depth) {
    // p, q and r indent the frame, the side headings and the line contents. For depth 3 they are
    // 3, 4 and 5 blanks long.
    const std::string p(depth, ' ');
    const std::string q = p + " ";
    const std::string r = q + " ";
    return p + "<<** BORDER DATA **>>\n" +
           q + "Left Border :\n" +
           r + "Type : THIN_SINGLE\n" +
           r + "Border Color : 0xff0000  , Idx : UNDEFINED\n" +
           q + "Right Border :\n" +
           r + "Type : !!!ERROR - border contains an illegal value!!!\n" +
           r + "**Border Color Object is Undefined\n" +
           q + "Top Border :\n" +
           q + "** Top Border Object is Undefined\n" +
           q + "Bottom Border :\n" +
           r + "Type : NONE\n" +
           r + "**Border Color Object is Undefined\n" +
           q + "List of IDs : 3, 7, \n" +
           p + "<<**********************>>\n";
}

// The four sides cover four states: left drawn and coloured, right with an illegal kind, top never
// created, bottom created but left at NONE.
TEST(BorderDump, EverySideKindAndState) {
    DBorder border;
    DColor red = RgbColor(kRed);
    border.GetLeftBorder()->SetBorder(DBorderLine::THIN_SINGLE);
    border.GetLeftBorder()->SetColor(&red);
    border.GetRightBorder()->SetBorder(11);
    // Only creates the side, so the dump shows a NONE line here instead of the undefined message.
    border.GetBottomBorder();
    // Added as 7 then 3, but expected as "3, 7" in the dump: the IDs come out in ascending order,
    // not in the order of adding.
    border.AddID(7);
    border.AddID(3);
    for (long depth : {0L, 1L, 3L}) {
        SCOPED_TRACE(depth);
        EXPECT_EQ(sstest::DumpOf(border, depth), ExpectedBorderDump(depth));
    }
}

TEST(BorderDump, EmptyBorder) {
    DBorder border;
    // Headings are printed even for sides that don't exist, and an empty ID list reads None.
    // Dumping must not create the missing sides, or they would show up as NONE lines.
    EXPECT_EQ(sstest::DumpOf(border, 0),
              "<<** BORDER DATA **>>\n"
              " Left Border :\n"
              " ** Left Border Object is Undefined\n"
              " Right Border :\n"
              " ** Right Border Object is Undefined\n"
              " Top Border :\n"
              " ** Top Border Object is Undefined\n"
              " Bottom Border :\n"
              " ** Bottom Border Object is Undefined\n"
              " List of IDs : None\n"
              "<<**********************>>\n");
}

}  // namespace
