// Operand tokens: numbers, texts, references and arrays.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "FormulaTestUtil.h"
#include "SSStatus.h"
#include "TestUtil.h"
#include "formula/DArrayToken.h"
#include "formula/DLocationToken.h"
#include "formula/DStringToken.h"
#include "formula/DValueToken.h"
#include "model/DSSDimension.h"

using namespace ftest;

namespace {

TEST(ValueToken, IntegerAndFloatAccess)
{
    // A new token is the integer 0. The setter used decides the type, and both getters work for
    // either type.
    DValueToken v;
    EXPECT_EQ(v.GetType(), KPL_INT);
    EXPECT_EQ(v.GetFloatVal(), 0.0);
    EXPECT_EQ(v.SetShortVal(-5), SS_OK);
    EXPECT_EQ(v.GetFloatVal(), -5.0);
    EXPECT_EQ(v.GetType(), KPL_INT);
    EXPECT_EQ(v.SetFloatVal(70000.0), SS_OK);
    EXPECT_EQ(v.GetType(), KPL_FLOAT);
    // Reading a float as a short keeps the low sixteen bits: 70000 - 65536 = 4464.
    EXPECT_EQ(v.GetShortVal(), 4464);

    struct Case {
        double value;
        short low;
    };
    // The fraction is cut off toward zero first, then the low sixteen bits are read as a signed
    // number. So -3.7 gives -3, 32768 wraps to -32768, -70000 + 65536 gives -4464, and 3 * 65536 +
    // 5 gives 5. The value 1e300 must give 0 even though it is far beyond the integer types.
    const Case cases[] = {{-3.7, -3}, {3.99, 3}, {32767.0, 32767}, {32768.0, -32768},
                          {-70000.0, -4464}, {65536.0 * 3 + 5, 5}, {1e300, 0}};
    for (const Case& c : cases) {
        v.SetFloatVal(c.value);
        EXPECT_EQ(v.GetShortVal(), c.low) << c.value;
    }
}

TEST(ValueToken, AdjustingKeepsIntegersOnlyWhileTheyFitSixteenBits)
{
    struct Case {
        bool isFloat;
        double start;
        double delta;
        long type;
        double result;
    };
    // An integer stays an integer when the sum is whole and within -32768 to 32767, so -32767 - 1
    // keeps its type and 32767 + 1 does not. A float stays a float even when its result would fit,
    // as 70000 - 69990 = 10 shows.
    const Case cases[] = {
        {false, 32767, 1, KPL_FLOAT, 32768},   {false, 5, 0.5, KPL_FLOAT, 5.5},
        {false, 5, -2, KPL_INT, 3},            {false, -32768, -1, KPL_FLOAT, -32769},
        {false, 5, 70000, KPL_FLOAT, 70005},    {true, 70000, -69990, KPL_FLOAT, 10},
        {true, 2.5, 0.5, KPL_FLOAT, 3},        {false, -32767, -1, KPL_INT, -32768},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh token, because the type left by one adjustment would affect the
        // next.
        DValueToken v;
        if (c.isFloat)
            v.SetFloatVal(c.start);
        else
            v.SetShortVal(static_cast<short>(c.start));
        EXPECT_EQ(v.AdjustValue(c.delta), SS_OK);
        EXPECT_EQ(v.GetType(), c.type) << c.start << " + " << c.delta;
        EXPECT_EQ(v.GetFloatVal(), c.result) << c.start << " + " << c.delta;
    }
}

TEST(ValueToken, RewritesCopiesAndDump)
{
    std::unique_ptr<DValueToken> five = Int(5);
    // AdjustThis and Negate return new tokens that the caller owns and leave the 5 alone;
    // NegateValue further down changes the token in place.
    std::unique_ptr<DToken> up(five->AdjustThis(0.5));
    EXPECT_EQ(Show(up.get()), "5.5f");
    std::unique_ptr<DToken> same(five->AdjustThis(0.0));
    EXPECT_EQ(Show(same.get()), "5");
    std::unique_ptr<DToken> negated(five->Negate());
    EXPECT_EQ(Show(negated.get()), "-5");
    EXPECT_EQ(five->GetFloatVal(), 5.0);
    EXPECT_EQ(five->NegateValue(), SS_OK);
    EXPECT_EQ(Show(five.get()), "-5");

    DValueToken target;
    EXPECT_EQ(target.Copy(Float(2.25).get()), SS_OK);
    EXPECT_EQ(Show(&target), "2.25f");
    // A null source counts as success here and changes nothing, unlike the function token's Copy,
    // which reports SSR_NULL_ARG.
    EXPECT_EQ(target.Copy(nullptr), SS_OK);
    EXPECT_EQ(Show(&target), "2.25f");

    EXPECT_EQ(sstest::DumpOf(target), "KPL_FLOAT : 2.25");
    EXPECT_EQ(sstest::DumpOf(*Int(-12), 2), "  KPL_INT : -12");
}

TEST(StringToken, TextRewritesAndDump)
{
    std::unique_ptr<DStringToken> s = Text("abc");
    EXPECT_EQ(s->GetType(), KPL_STRING);
    EXPECT_EQ(std::string(s->GetString().GetString()), "abc");

    std::unique_ptr<DToken> same(s->AdjustThis(0.0));
    EXPECT_EQ(Show(same.get()), "\"abc\"");
    // A text cannot absorb a number, so the result is a new function around a clone. The sign of
    // the delta picks ADD or SUB, which keeps the constant positive: -3 becomes SUB with 3f. A
    // delta of zero gives a plain clone without a wrapper.
    std::unique_ptr<DToken> plus(s->AdjustThis(2.0));
    EXPECT_EQ(Show(plus.get()), "ADD(\"abc\", 2f)");
    std::unique_ptr<DToken> minus(s->AdjustThis(-3.0));
    EXPECT_EQ(Show(minus.get()), "SUB(\"abc\", 3f)");
    std::unique_ptr<DToken> negated(s->Negate());
    EXPECT_EQ(Show(negated.get()), "NEG(\"abc\")");

    EXPECT_EQ(sstest::DumpOf(*s), "KPL_STRING : abc");
}

TEST(StringToken, DumpConvertsTheTextToWindowsAnsiAndKeepsTheConversion)
{
    // The array ends in a zero because the string is built from the pointer alone, with no length
    // passed.
    const unsigned short wide[] = {'x', 'y', 0};
    DStringToken s;
    EXPECT_EQ(s.SetString(DString(wide)), SS_OK);
    EXPECT_EQ(s.GetString().GetType(), TYPE_UNICODE);
    // Dumping has a side effect: the stored string itself is converted, so its type is checked
    // once before and once after this line.
    EXPECT_EQ(sstest::DumpOf(s), "KPL_STRING : xy");
    EXPECT_EQ(s.GetString().GetType(), TYPE_WIN_ANSI);
    EXPECT_EQ(std::string(s.GetString().GetString()), "xy");
}

TEST(LocationToken, TypeFollowsWhatIsSet)
{
    struct Case {
        const char* what;
        long startSheet;
        bool withEnd;
        long endSheet;
        long type;
    };
    // A sheet of -1 means that no sheet is given. A lone cell becomes 3D through its own sheet,
    // but a block needs a sheet on both ends: 2 with -1 stays KPL_RANGE, while 2 with 2 is already
    // KPL_RANGE3D.
    const Case cases[] = {
        {"cell", -1, false, -1, KPL_CELL},
        {"cell with a sheet", 2, false, -1, KPL_CELL3D},
        {"block", -1, true, -1, KPL_RANGE},
        {"block on sheet 2", 2, true, 2, KPL_RANGE3D},
        {"block across sheets", 1, true, 3, KPL_RANGE3D},
        {"block with one sheet", 2, true, -1, KPL_RANGE},
    };
    for (const Case& c : cases) {
        DLocationToken t;
        EXPECT_EQ(t.GetType(), KPL_UNDEFINED);
        DLocationCoord a = Rel(0, 0, c.startSheet);
        EXPECT_EQ(t.SetStartCoord(&a), SS_OK);
        // The end is set after the start, so the type first becomes that of a cell and is then
        // worked out again from both ends.
        if (c.withEnd) {
            DLocationCoord b = Rel(1, 1, c.endSheet);
            EXPECT_EQ(t.SetEndCoord(&b), SS_OK);
        }
        EXPECT_EQ(t.GetType(), c.type) << c.what;
    }
}

TEST(LocationToken, EndsAreClonesKeptAsGiven)
{
    DLocationToken t;
    // Columns and rows count from zero, so (2, 4) is C5. Used as the start with A1 as the end, it
    // makes a reversed block.
    DLocationCoord c5 = Rel(2, 4);
    c5.SetColumnAbsolute();
    DLocationCoord a1 = Rel(0, 0);
    t.SetStartCoord(&c5);
    t.SetEndCoord(&a1);
    ASSERT_NE(t.GetStartCoord(), nullptr);
    EXPECT_NE(t.GetStartCoord(), &c5);
    EXPECT_EQ(t.GetStartCoord()->GetColumn(), 2);  // a reference is not reordered
    EXPECT_FALSE(t.GetStartCoord()->IsColumnRelative());
    EXPECT_EQ(t.GetEndCoord()->GetColumn(), 0);

    EXPECT_EQ(t.SetStartCoord(nullptr), SS_OK);  // changes nothing
    EXPECT_EQ(t.GetStartCoord()->GetColumn(), 2);

    // From here the type and the stored coordinates disagree: the token is a cell that still holds
    // an end. Code that wants to know whether this is a block has to look at the type, not at the
    // end pointer.
    EXPECT_EQ(t.SetEndCoord(nullptr), SS_OK);  // a cell again, the end stays
    EXPECT_EQ(t.GetType(), KPL_CELL);
    EXPECT_NE(t.GetEndCoord(), nullptr);

    DLocationCoord later = Rel(3, 3);
    t.SetStartCoord(&later);  // an end is present: the type is left alone
    EXPECT_EQ(t.GetType(), KPL_CELL);

    EXPECT_EQ(t.SetRangeIndex(7), SS_OK);
    EXPECT_EQ(t.GetType(), KPL_NAMED_RANGE);
    EXPECT_EQ(t.GetRangeIndex(), 7);
}

TEST(LocationToken, NamesASheetRatherThanSpanningSheets)
{
    DLocationToken t;
    DLocationCoord a = Rel(0, 0, 2);
    DLocationCoord b = Rel(1, 1, 2);
    t.SetStartCoord(&a);
    t.SetEndCoord(&b);
    // Both ends lie on sheet 2. The token is 3D because it names a sheet, while the block's own
    // test is false because start and end sheet are the same. The qualified call on the next line
    // bypasses the virtual override to reach that second answer.
    EXPECT_TRUE(t.Is3D());
    EXPECT_FALSE(t.DSSDimension::Is3D());
    DSSDimension& block = t;
    EXPECT_TRUE(block.Is3D());  // the override answers through the block too

    // With no coordinates set, the question must be answered with false and not by following a
    // null pointer.
    DLocationToken none;
    EXPECT_FALSE(none.Is3D());
}

TEST(LocationToken, MatchingMarksOnlyWhereTheEndsDisagree)
{
    struct Case {
        bool absolute;
        bool startColRel, startRowRel, endColRel, endRowRel;
        bool colRel, rowRelStart, rowRelEnd;
    };
    // Matching works on columns and rows separately and changes a pair where one end is relative
    // and the other absolute. In the first case the columns differ, so MatchAbsolute makes both
    // absolute, and the relative rows stay. In the last case MatchRelative makes both rows
    // relative but leaves the columns absolute, because they already agree.
    const Case cases[] = {
        // start column relative, end column absolute; rows agree (both relative)
        {true, true, true, false, true, false, true, true},
        {false, true, true, false, true, true, true, true},
        // columns agree (absolute); rows disagree
        {true, false, true, false, false, false, false, false},
        {false, false, true, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        DLocationCoord a = Rel(0, 0);
        DLocationCoord b = Rel(1, 1);
        if (!c.startColRel) a.SetColumnAbsolute();
        if (!c.startRowRel) a.SetRowAbsolute();
        if (!c.endColRel) b.SetColumnAbsolute();
        if (!c.endRowRel) b.SetRowAbsolute();
        DLocationToken t;
        t.SetStartCoord(&a);
        t.SetEndCoord(&b);
        EXPECT_EQ(c.absolute ? t.MatchAbsolute() : t.MatchRelative(), SS_OK);
        EXPECT_EQ(t.GetStartCoord()->IsColumnRelative(), c.colRel);
        EXPECT_EQ(t.GetEndCoord()->IsColumnRelative(), c.colRel);
        EXPECT_EQ(t.GetStartCoord()->IsRowRelative(), c.rowRelStart);
        EXPECT_EQ(t.GetEndCoord()->IsRowRelative(), c.rowRelEnd);
    }

    // A single cell has no end to compare with, so matching succeeds and leaves its relative
    // column alone.
    std::unique_ptr<DLocationToken> single = Cell(0, 0);
    EXPECT_EQ(single->MatchAbsolute(), SS_OK);
    EXPECT_TRUE(single->GetStartCoord()->IsColumnRelative());
}

TEST(LocationToken, CloneCopyAndRewrites)
{
    std::unique_ptr<DFunctionToken> holder = Slots(KPL_SUM_FUNC, 1);
    std::unique_ptr<DLocationToken> t = Block(0, 0, 1, 1);
    // This sets a parent pointer without placing the token in the holder's slot, so the holder
    // does not own it and each is released once.
    t->SetParentToken(holder.get());

    std::unique_ptr<DToken> clone(t->Clone());
    DLocationToken* c = dynamic_cast<DLocationToken*>(clone.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetType(), KPL_RANGE);
    EXPECT_EQ(c->GetParentToken(), nullptr);
    EXPECT_NE(c->GetStartCoord(), t->GetStartCoord());
    EXPECT_TRUE(c->GetEndCoord()->IsRowRelative());
    EXPECT_EQ(Show(c), "A1:B2");

    // Copy construction keeps the parent pointer, while Clone clears it. Both make their own
    // coordinates.
    DLocationToken copied(*t);
    EXPECT_EQ(copied.GetParentToken(), holder.get());
    EXPECT_EQ(Show(&copied), "A1:B2");
    DLocationToken assigned;
    // The target starts as a named range to show that assignment also replaces the type.
    assigned.SetRangeIndex(3);
    assigned = copied;
    EXPECT_EQ(Show(&assigned), "A1:B2");
    EXPECT_NE(assigned.GetStartCoord(), copied.GetStartCoord());

    DLocationToken typeOnly;
    // The cast selects the overload of the base class. The result is a range without a start
    // coordinate, so code that reads a location token must allow for a null start.
    typeOnly.Copy(static_cast<const DToken*>(t.get()));  // the token copy takes the type only
    EXPECT_EQ(typeOnly.GetType(), KPL_RANGE);
    EXPECT_EQ(typeOnly.GetStartCoord(), nullptr);

    std::unique_ptr<DToken> same(Cell(0, 0)->AdjustThis(0.0));
    EXPECT_EQ(Show(same.get()), "A1");
    std::unique_ptr<DToken> minus(Cell(0, 0)->AdjustThis(-3.0));
    EXPECT_EQ(Show(minus.get()), "SUB(A1, 3f)");
    std::unique_ptr<DToken> negated(Cell(0, 0)->Negate());
    EXPECT_EQ(Show(negated.get()), "NEG(A1)");
}

TEST(LocationToken, Dumps)
{
    EXPECT_EQ(sstest::DumpOf(*Block(0, 0, 1, 1)), "KPL_RANGE : A1...B2");

    // This coordinate is filled through the plain setters and not by Rel, and it dumps as
    // absolute: $C$5. Sheet 1 is written as the letter B, since sheets count from zero too.
    DLocationToken abs3d;
    DLocationCoord c;
    c.SetSheet(1);
    c.SetColumn(2);
    c.SetRow(4);
    abs3d.SetStartCoord(&c);
    EXPECT_EQ(sstest::DumpOf(abs3d, 1), " KPL_CELL3D : B:$C$5");

    DLocationToken named;
    named.SetRangeIndex(7);
    // A named range takes two lines. The second is indented one space deeper and ends with a line
    // break, unlike the cell and block dumps.
    EXPECT_EQ(sstest::DumpOf(named, 1), " KPL_NAMED_RANGE : \n  Range Index : 7\n");

    DLocationToken noStart;
    DLocationCoord b2 = Rel(1, 1);
    noStart.SetEndCoord(&b2);
    // A missing start does not stop the dump: an error text takes its place and the end is still
    // written. Setting the end alone was enough to make the type KPL_RANGE.
    EXPECT_EQ(sstest::DumpOf(noStart, 1),
              " KPL_RANGE :  ** Error !!! the first cell coordinate is not set!\n...B2");

    DSSDimension& asBlock = named;  // the block's dump is the token's
    EXPECT_EQ(sstest::DumpOf(asBlock), "KPL_NAMED_RANGE : \n Range Index : 7\n");
}

TEST(ArrayToken, ElementsSlotsAndCopies)
{
    DArrayToken a;
    EXPECT_EQ(a.GetType(), KPL_ARRAY);
    std::unique_ptr<DValueToken> one = Int(1);
    // Adding at index 5 of an empty array grows it to six elements, and the five before it stay
    // null. The array stores a clone, so the caller keeps its token.
    EXPECT_EQ(a.AddElement(one.get(), 5), 0);
    EXPECT_EQ(a.GetNumElements(), 6);
    for (long i = 0; i < 5; ++i)
        EXPECT_EQ(a.GetElement(i), nullptr);
    EXPECT_NE(a.GetElement(5), one.get());
    EXPECT_EQ(Show(a.GetElement(5)), "1");

    EXPECT_EQ(a.AddElement(Text("x").get(), 5), 0);  // replaces (and deletes) the 1
    EXPECT_EQ(Show(a.GetElement(5)), "\"x\"");
    EXPECT_EQ(a.AddElement(Int(2).get(), 0), 0);
    // Deleting empties the slot and does not close the gap, so the count stays at six. The
    // function token's DeleteArg moves the later arguments down instead.
    EXPECT_EQ(a.DeleteElement(0), 0);
    EXPECT_EQ(a.GetElement(0), nullptr);
    EXPECT_EQ(a.GetNumElements(), 6);

    EXPECT_EQ(a.AddElement(nullptr, 0), SSR_NULL_ARG);
    EXPECT_EQ(a.AddElement(one.get(), -1), SSR_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(a.DeleteElement(6), SSR_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(a.GetElement(6), nullptr);
    EXPECT_EQ(a.GetElement(-1), nullptr);
    EXPECT_EQ(a.GetNumElements(), 6);

    a.AddElement(Int(3).get(), 1);
    std::unique_ptr<DToken> clone(a.Clone());
    DArrayToken* c = dynamic_cast<DArrayToken*>(clone.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetNumElements(), 6);
    // An empty element stays null in a clone, whereas copying a function token puts an invalid
    // marker in an empty slot.
    EXPECT_EQ(c->GetElement(0), nullptr);
    EXPECT_NE(c->GetElement(1), a.GetElement(1));
    EXPECT_EQ(Show(c->GetElement(1)), "3");
    EXPECT_EQ(Show(c->GetElement(5)), "\"x\"");

    DArrayToken copied(a);
    EXPECT_EQ(copied.GetNumElements(), 6);
    DArrayToken assigned;
    // The target gets ten elements first, so the count of six after the assignment shows that the
    // old elements are gone and not overwritten in part.
    assigned.AddElement(one.get(), 9);
    assigned = a;
    EXPECT_EQ(assigned.GetNumElements(), 6);
    EXPECT_EQ(assigned.Copy(static_cast<const DArrayToken*>(nullptr)), SSR_NULL_ARG);
    EXPECT_EQ(assigned.GetNumElements(), 6);

    // An array answers a non-zero delta with a clone of itself and not with an ADD around it,
    // which the cast on the next line relies on.
    std::unique_ptr<DToken> adjusted(a.AdjustThis(1.0));
    EXPECT_EQ(static_cast<DArrayToken*>(adjusted.get())->GetNumElements(), 6);
    std::unique_ptr<DToken> negated(a.Negate());
    // Show has no text for an array and prints its type number, 9.
    EXPECT_EQ(Show(negated.get()), "NEG(#9)");

    // The array type has no name of its own in a dump, so the general text for illegal values
    // appears and the elements are not written.
    EXPECT_EQ(sstest::DumpOf(a), "!!!ERROR - token type is an illegal value!!!");
}

}  // namespace
