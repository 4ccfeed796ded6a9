// Formula cells: the formula with its last computed result, copies and dumps.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "FormulaTestUtil.h"
#include "SSStatus.h"
#include "TestUtil.h"
#include "formula/DFormulaCell.h"
#include "formula/DFormulaStream.h"
#include "model/DCell.h"

using namespace ftest;

namespace {

// A cell at B3 with style 4 whose formula is A1 + 2.
class FormulaCellAtB3 : public ::testing::Test {
protected:
    // The formula is pushed in reverse Polish order: A1, then 2, then an ADD with two empty slots
    // that takes both off the stream. The local stream dies when SetUp returns, so the tests
    // depend on the cell keeping its own copy.
    void SetUp() override
    {
        // Coordinates count from 0, so column 1 and row 2 name B3.
        DCoord at;
        at.SetColumn(1);
        at.SetRow(2);
        cell.SetCellLocation(&at);
        cell.SetStyle(4);
        DFormulaStream f;
        f.PushToken(Cell(0, 0).get());
        f.PushToken(Int(2).get());
        f.PushFunctionToken(Slots(KPL_ADD, 2).get());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a cell
        // without its formula.
        ASSERT_EQ(cell.SetFormula(&f), 0);
    }

    // The dump of the cell part alone, as the formula cell nests it.
    std::string CellPart(long depth)
    {
        // Copying into a DCell slices off the formula and its result, which leaves just the base
        // part for the dump.
        DCell plain(cell);
        return sstest::DumpOf(plain, depth);
    }

    DFormulaCell cell;
};

// The steps share one cell and build on each other, so their order matters.
TEST_F(FormulaCellAtB3, ResultKinds)
{
    EXPECT_EQ(cell.GetType(), 4);
    EXPECT_EQ(cell.GetFloatValue(), 0.0);
    EXPECT_FALSE(cell.IsValueBOOLEAN() || cell.IsValueERR() || cell.IsValueNA() || cell.IsValueSTR());

    EXPECT_EQ(cell.SetValueBOOLEAN(), 0);
    EXPECT_EQ(cell.SetValue(1.0), 0);
    EXPECT_TRUE(cell.IsValueBOOLEAN());  // a logical result keeps its kind
    EXPECT_EQ(cell.SetValue(DString("done")), 0);
    EXPECT_TRUE(cell.IsValueSTR());
    EXPECT_FALSE(cell.IsValueBOOLEAN());
    EXPECT_EQ(std::string(cell.GetStringValue().GetString()), "done");
    // A number ends the text kind, whereas the 1.0 stored above left the logical kind in place.
    EXPECT_EQ(cell.SetValue(2.5), 0);
    EXPECT_FALSE(cell.IsValueSTR());
    EXPECT_EQ(cell.SetValueERR(), 0);
    EXPECT_TRUE(cell.IsValueERR());
    EXPECT_EQ(cell.SetValueNA(), 0);
    EXPECT_TRUE(cell.IsValueNA());
    EXPECT_EQ(cell.GetFloatValue(), 2.5);  // the number stays
}

TEST_F(FormulaCellAtB3, TheFormulaIsACopyOwnedByTheCell)
{
    // Kept to show at the end that SetFormula refills the cell's stream object instead of putting
    // another in its place.
    DFormulaStream* formula = cell.GetFormula();
    ASSERT_EQ(formula->GetNumTokens(), 1);
    EXPECT_EQ(Show(formula->GetLast()), "ADD(A1, 2)");

    EXPECT_EQ(cell.SetFormula(nullptr), SSR_NULL_ARG_ERR);
    EXPECT_EQ(Show(cell.GetFormula()->GetLast()), "ADD(A1, 2)");

    DFormulaStream other;
    other.PushToken(Text("x").get());
    EXPECT_EQ(cell.SetFormula(&other), 0);
    EXPECT_EQ(Show(cell.GetFormula()->GetLast()), "\"x\"");
    EXPECT_NE(cell.GetFormula()->GetLast(), other.GetLast());
    EXPECT_EQ(cell.GetFormula(), formula);
}

TEST_F(FormulaCellAtB3, CopiesTakeTheInvalidMarkerButNotTheFlag)
{
    cell.SetValue(3.0);
    // GetFormula hands out the cell's own stream, so this swaps the cell's formula for the marker
    // and also sets the invalid flag.
    cell.GetFormula()->InvalidateStream();

    std::unique_ptr<DCell> clone(cell.Clone());
    DFormulaCell* copy = dynamic_cast<DFormulaCell*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetFloatValue(), 3.0);
    EXPECT_EQ(copy->GetCellLocation()->GetColumn(), 1);
    EXPECT_EQ(Show(copy->GetFormula()->GetLast()), "#171");
    EXPECT_TRUE(copy->GetFormula()->IsValidStream());

    DFormulaCell target;
    target.Copy(&cell);
    EXPECT_EQ(Show(target.GetFormula()->GetLast()), "#171");
    target.Copy(nullptr);
    DCell plain;
    target.Copy(&plain);  // not a formula cell: nothing is copied
    EXPECT_EQ(target.GetFloatValue(), 3.0);
    EXPECT_EQ(target.GetStyle(), 4);

    DFormulaCell assigned;
    assigned = cell;
    EXPECT_EQ(assigned.GetFormula()->GetNumTokens(), 1);
    // Source and target are one object here; an assignment that emptied its target before reading
    // the source would lose the token counted below.
    DFormulaCell& same = assigned;
    assigned = same;  // self-assignment changes nothing
    EXPECT_EQ(assigned.GetFormula()->GetNumTokens(), 1);
}

TEST_F(FormulaCellAtB3, DumpShowsTheResultAndTheFormulaTokens)
{
    // The formula's tokens as the stream dumps them behind an indent of `pad`.
    auto tokensAt = [](const std::string& pad) {
        return pad + "KPL_ADD( \n" + pad + "\tKPL_CELL : A1, \n" + pad + "\tKPL_INT : 2\n" +
               pad + "\t)\n";
    };
    const std::string tokens = tokensAt("  ");
    EXPECT_EQ(sstest::DumpOf(cell),
              "<<********** Formula Cell Data **********>>\n" + CellPart(1) +
                  " Float Value: 0\n"
                  " Formula Stream: \n" +
                  tokens + "<<*************************************>>\n\n");

    struct Case {
        const char* what;
        void (*set)(DFormulaCell&);
        const char* lines;
    };
    // The cases run in turn on the same cell. The plain number has to come before the logical
    // ones, since a logical kind survives SetValue with a number and would turn the line into a
    // Bool Value.
    const Case cases[] = {
        {"number", [](DFormulaCell& c) { c.SetValue(2.5); }, " Float Value: 2.5\n"},
        {"false", [](DFormulaCell& c) { c.SetValue(0.0); c.SetValueBOOLEAN(); }, " Bool Value: FALSE\n"},
        {"true", [](DFormulaCell& c) { c.SetValue(1.0); c.SetValueBOOLEAN(); }, " Bool Value: TRUE\n"},
        {"odd logical", [](DFormulaCell& c) { c.SetValue(2.0); c.SetValueBOOLEAN(); },
         " Bool Value: 2UNEXPECTED BOOLEAN VALUE!!!!\n"},
        {"error", [](DFormulaCell& c) { c.SetValueERR(); }, " Value Type : ERR\n"},
        {"not available", [](DFormulaCell& c) { c.SetValueNA(); }, " Value Type : N/A\n"},
    };
    for (const Case& c : cases) {
        c.set(cell);
        // One level deeper, each line gains a space: the cell part moves from depth 1 to 2 and the
        // token indent from two spaces to three. The nested form also has a different heading and
        // no closing rule.
        EXPECT_EQ(sstest::DumpOf(cell, 1),
                  " Formula Cell Data:\n" + CellPart(2) + " " + std::string(c.lines) +
                      "  Formula Stream: \n" + tokensAt("   "))
            << c.what;
    }
}

TEST_F(FormulaCellAtB3, DumpOfATextResultIncludesTheStringDump)
{
    DString text("ok");
    cell.SetValue(text);
    // The string's own dump at depth 2 supplies the expected text, so this test fixes where that
    // dump appears and not how it looks.
    const std::string textDump = sstest::DumpOf(text, 2);
    EXPECT_EQ(sstest::DumpOf(cell),
              "<<********** Formula Cell Data **********>>\n" + CellPart(1) +
                  " Value Type : STRING\n"
                  " String Value: \n" +
                  textDump +
                  " Formula Stream: \n"
                  "  KPL_ADD( \n"
                  "  \tKPL_CELL : A1, \n"
                  "  \tKPL_INT : 2\n"
                  "  \t)\n"
                  "<<*************************************>>\n\n");
}

}  // namespace
