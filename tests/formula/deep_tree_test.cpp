// Formula trees a million levels deep, built through the stream as a reader builds them:
// validated, copied, flattened, dumped and destroyed with the default stack. Under the
// sanitizers every frame is larger, so any recursion per level would overflow here.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "FormulaTestUtil.h"
#include "SSStatus.h"
#include "TestUtil.h"
#include "formula/DFormulaStream.h"
#include "formula/DFunctionToken.h"
#include "formula/DLocationToken.h"
#include "model/DCoord.h"
#include "model/DLocationCoord.h"
#include "model/DWorkbook.h"
#include "model/DWorksheet.h"
#include "model/DWorksheetList.h"

namespace {

using namespace ftest;

const long kLevels = 1000000;

// An absolute reference to column B, row `row` of `sheet`.
std::unique_ptr<DLocationToken> SheetCell(long sheet, long row)
{
    std::unique_ptr<DLocationToken> t(new DLocationToken());
    DLocationCoord c;
    c.SetSheet(sheet);
    c.SetColumn(1);
    c.SetRow(row);
    t->SetStartCoord(&c);
    t->SetType(KPL_CELL3D);
    return t;
}

// B3 on sheet 1 + 1 + 1 + ... with kLevels additions: a left-deep chain, as `A1+1+1...` reads.
void PushChain(DFormulaStream& f)
{
    f.PushToken(SheetCell(1, 2).get());
    std::unique_ptr<DValueToken> one = Int(1);
    std::unique_ptr<DFunctionToken> add = Slots(KPL_ADD, 2);
    for (long i = 0; i < kLevels; ++i) {
        f.PushToken(one.get());
        f.PushFunctionToken(add.get());
    }
}

// SUM(2, (SUM(2, (... (B3 on sheet 1) ...)))) with kLevels levels alternating SUM and
// parentheses: a right-deep nesting, each level holding the next as its last argument.
void PushNesting(DFormulaStream& f)
{
    std::unique_ptr<DValueToken> two = Int(2);
    for (long i = 0; i < kLevels / 2; ++i)
        f.PushToken(two.get());
    f.PushToken(SheetCell(1, 2).get());
    std::unique_ptr<DFunctionToken> paren = Slots(KPL_PAREN, 1);
    std::unique_ptr<DFunctionToken> sum = Slots(KPL_SUM_FUNC, 2);
    for (long i = 0; i < kLevels / 2; ++i) {
        f.PushFunctionToken(paren.get());
        f.PushFunctionToken(sum.get());
    }
}

// The writer checks of the cases below, as plain functions with a little state.
long visits = 0;
long rejectType = -1;
long Accepting(DToken**)
{
    ++visits;
    return 0;
}
long Rejecting(DToken** t)
{
    ++visits;
    return (*t)->GetType() == rejectType ? SSR_INVALID_FORMULA : 0;
}
// Replaces every KPL_INT by a KPL_FLOAT of the same value, disposing of the old token, and
// moves every reference onto one sheet of the workbook, as a one-sheet writer does.
DWorkbook* flatBook = nullptr;
long ReplacingAndFlattening(DToken** t)
{
    ++visits;
    if ((*t)->IsLocationToken()) {
        DCoord cell;
        cell.SetSheet(0);
        cell.SetColumn(0);
        cell.SetRow(0);
        flatBook->ConvertLocationTo2D(*static_cast<DLocationToken*>(*t), cell);
    }
    if ((*t)->GetType() != KPL_INT)
        return 0;
    DValueToken* old = static_cast<DValueToken*>(*t);
    DValueToken* replacement = new DValueToken();
    replacement->SetFloatVal(old->GetFloatVal());
    delete old;
    *t = replacement;
    return 0;
}

// The walk of a stream as types, compared with another stream's walk token by token.
bool SameWalk(DFormulaStream& a, DFormulaStream& b, long& count)
{
    count = 0;
    for (;;) {
        DToken* x = a.GetNextToken();
        DToken* y = b.GetNextToken();
        if (x == nullptr || y == nullptr)
            return x == y;
        if (x->GetType() != y->GetType() || x == y)
            return false;
        ++count;
    }
}

struct Shape {
    const char* name;
    void (*push)(DFormulaStream&);
    long tokens;         // tokens in the tree
    long bottomVisit;    // the place of the bottom reference in pre-order, from 1
    const char* first;   // the first two lines of the tree dump
    const char* second;
    const char* tail;    // the end of the walk dump
};

// Each case builds its own tree, so that the cases run side by side.
class DeepTree : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override
    {
        GetParam().push(f);
        ASSERT_EQ(f.GetNumTokens(), 1);
        ASSERT_TRUE(f.GetLast()->IsFunctionToken());
    }
    DFunctionToken* Root() { return static_cast<DFunctionToken*>(f.GetLast()); }

    DFormulaStream f;
};

TEST_P(DeepTree, IsCountedCopiedWalkedAndDestroyed)
{
    EXPECT_EQ(Root()->GetNumTokens() + 1, GetParam().tokens);
    std::unique_ptr<DFormulaStream> copy(f.Clone());
    long walked = 0;
    EXPECT_TRUE(SameWalk(f, *copy, walked));  // distinct tokens of the same types
    EXPECT_EQ(walked, GetParam().tokens);
    copy.reset();  // the copy's destruction, with the default stack
}

TEST_P(DeepTree, ValidationChecksEveryTokenOnce)
{
    visits = 0;
    EXPECT_EQ(f.Validate(Accepting), 0);
    EXPECT_EQ(visits, GetParam().tokens);

    // A wrong argument count half way down fails before any check runs.
    DFunctionToken* deep = Root();
    for (long i = 0; i < kLevels / 2; ++i) {
        DToken* last = deep->GetArg(deep->GetNumArgs() - 1);
        deep = static_cast<DFunctionToken*>(last->IsFunctionToken() ? last : deep->GetArg(0));
    }
    deep->SetType(KPL_PI_FUNC);  // takes no arguments
    visits = 0;
    EXPECT_EQ(f.Validate(Accepting), SSR_INVALID_FORMULA);
    EXPECT_EQ(visits, 0);
    ASSERT_EQ(f.GetNumTokens(), 1);
    EXPECT_EQ(f.GetLast()->GetType(), KPL_INVALID_FUNC);
}

TEST_P(DeepTree, ARejectedTokenAtTheBottomInvalidatesTheFormula)
{
    visits = 0;
    rejectType = KPL_CELL3D;
    EXPECT_EQ(f.Validate(Rejecting), SSR_INVALID_FORMULA);
    EXPECT_EQ(visits, GetParam().bottomVisit);  // every token up to it in pre-order
    ASSERT_EQ(f.GetNumTokens(), 1);
    EXPECT_EQ(f.GetLast()->GetType(), KPL_INVALID_FUNC);
}

TEST_P(DeepTree, ReplacingAndFlatteningChecksRewriteTheTree)
{
    // Every integer becomes a float (a chain of sums folds as it goes) and the reference
    // on sheet 1 moves below sheet 0's rows and the separator, as a one-sheet writer does.
    DWorkbook book;
    for (long rows : {10L, 5L}) {
        DWorksheet* sheet = book.GetWorksheetList()->NewWorksheet();
        sheet->SetMaxRow(rows);
        sheet->SetMaxCol(3);
    }
    flatBook = &book;
    visits = 0;
    EXPECT_EQ(f.Validate(ReplacingAndFlattening), 0);
    flatBook = nullptr;
    long ints = 0, floats = 0, others = 0;
    DLocationToken* moved = nullptr;
    for (DToken* t = f.GetNextToken(); t != nullptr; t = f.GetNextToken()) {
        ++(t->GetType() == KPL_INT ? ints : t->GetType() == KPL_FLOAT ? floats : others);
        if (t->IsLocationToken())
            moved = static_cast<DLocationToken*>(t);
    }
    EXPECT_EQ(ints, 0);
    EXPECT_GT(floats, 0);
    EXPECT_GE(visits, ints + floats + others);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetStartCoord()->GetRow(), 2 + 10 + DWorkbook::NUM_ROWS_SHEET_SEPERATOR);
}

TEST_P(DeepTree, DumpsToAFile)
{
    const Shape& shape = GetParam();
    sstest::TempDir dir;
    const std::string path = (dir.Path() / "dump.txt").string();
    {
        std::ofstream out(path);
        char indent[64] = "";
        f.DumpData(out, 0, indent);
        out << "\n";
        f.DumpPolishStream(out, 0, indent);
        out << "\n";
        EXPECT_EQ(indent[0], '\0');
    }
    std::ifstream in(path);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, shape.first);
    EXPECT_EQ(second, shape.second);
    std::string line, polish;
    long lines = 2;
    while (std::getline(in, line)) {
        if (line.size() > 1000)
            polish = line;
        ++lines;
    }
    EXPECT_GT(lines, kLevels);
    const std::string tail = shape.tail;
    ASSERT_GE(polish.size(), tail.size());
    EXPECT_EQ(polish.substr(polish.size() - tail.size()), tail);
}

INSTANTIATE_TEST_SUITE_P(Formulas, DeepTree,
                         ::testing::Values(Shape{"chain", PushChain, 2 * kLevels + 1, kLevels + 1, "KPL_ADD( ",
                                                 "\tKPL_ADD( ", "KPL_INT : 1, KPL_ADD : 2"},
                                           Shape{"nesting", PushNesting, kLevels / 2 + kLevels + 1,
                                                 kLevels / 2 + kLevels + 1, "KPL_SUM_FUNC( ",
                                                 "\tKPL_INT : 2, ", "KPL_PAREN : 1, KPL_SUM_FUNC : 2"}),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

// A chain of a million alternating minus signs and differences, taken out of its stream:
// negated, adjusted, validated and deleted as a lone token.
TEST(DeepTreeOwnership, ALoneChainIsNegatedAdjustedAndDestroyed)
{
    DFormulaStream s;
    s.PushToken(Int(1).get());
    std::unique_ptr<DFunctionToken> minus = Slots(KPL_UMINUS, 1);
    std::unique_ptr<DFunctionToken> sub = Slots(KPL_SUB, 2);
    for (long i = 0; i < kLevels; ++i) {
        if (i % 2 == 0) {
            s.PushFunctionToken(minus.get());
        } else {
            s.PushToken(Int(3).get());
            s.PushFunctionToken(sub.get());
        }
    }
    std::unique_ptr<DToken> owned(s.PopToken());
    ASSERT_NE(owned, nullptr);
    DFunctionToken* chain = static_cast<DFunctionToken*>(owned.get());
    ASSERT_EQ(chain->GetType(), KPL_SUB);
    EXPECT_EQ(chain->Validate(), SS_OK);
    const long count = chain->GetNumTokens();
    EXPECT_EQ(count, kLevels + kLevels / 2);

    // -(-(x) - 3) is x + -3 written as a difference of x's copy and -3: one level less.
    std::unique_ptr<DToken> negated(chain->Negate());
    ASSERT_NE(negated, nullptr);
    DFunctionToken* n = static_cast<DFunctionToken*>(negated.get());
    EXPECT_EQ(n->GetType(), KPL_SUB);
    EXPECT_EQ(n->GetNumTokens(), count - 1);
    EXPECT_EQ(Show(n->GetArg(1)), "-3");
    EXPECT_EQ(n->GetArg(0)->GetType(), KPL_SUB);

    // (... - 3) + 2.5 folds into the constant.
    std::unique_ptr<DToken> sum(chain->AdjustThis(2.5));
    DFunctionToken* a = static_cast<DFunctionToken*>(sum.get());
    EXPECT_EQ(a->GetNumTokens(), count);
    EXPECT_EQ(Show(a->GetArg(1)), "0.5f");
}

}  // namespace
