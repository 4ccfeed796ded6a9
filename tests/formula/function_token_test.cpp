// Function tokens: slots, validation, the reverse Polish walk, deep copy, negation and
// constant folding.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FormulaTestUtil.h"
#include "SSStatus.h"
#include "TestUtil.h"
#include "formula/DFunctionToken.h"
#include "formula/DStringToken.h"
#include "formula/DValueToken.h"

using namespace ftest;

namespace {

// Exposes the adopting setter that streams use.
class AdoptingFunction : public DFunctionToken {
public:
    using DFunctionToken::SetArgNoClone;
};

// A token holds 0 to 1024 slots, and a count outside that range is refused before any slot
// changes. Each accepted count is checked through its status and through the text of the tree,
// where "_" stands for an empty slot.
TEST(FunctionSlots, SetNumArgsEnforcesTheLimitAndReportsResizing)
{
    DFunctionToken f;
    EXPECT_EQ(f.SetNumArgs(1025), SSR_BAD_COUNT);
    EXPECT_EQ(f.SetNumArgs(-1), SSR_BAD_COUNT);
    EXPECT_EQ(f.GetNumArgs(), 0);
    // Going from no slots to three answers SS_OK. SSR_ARGS_RESIZED is seen below where a count
    // that was already above zero changes, as in 3 to 2 and 2 to 4.
    EXPECT_EQ(f.SetNumArgs(3), SS_OK);
    EXPECT_EQ(f.SetNumArgs(3), SSR_ARGS_UNCHANGED);
    // Each Int temporary dies at the end of its statement, so the 10 and 11 shown later must come
    // from clones that SetArg made.
    for (long i = 0; i < 3; ++i)
        f.SetArg(i, Int(static_cast<short>(i + 10)).get());
    // The refusal is repeated with filled slots because a failed call must keep the three existing
    // arguments.
    EXPECT_EQ(f.SetNumArgs(1025), SSR_BAD_COUNT);
    EXPECT_EQ(f.GetNumArgs(), 3);
    EXPECT_EQ(f.SetNumArgs(2), SSR_ARGS_RESIZED);  // the third argument is deleted
    EXPECT_EQ(Show(&f), "F0(10, 11)");
    // Growing keeps the arguments in front and appends null slots: 10 and 11 stay in slots 0 and
    // 1, while slots 2 and 3 are empty.
    EXPECT_EQ(f.SetNumArgs(4), SSR_ARGS_RESIZED);
    EXPECT_EQ(Show(&f), "F0(10, 11, _, _)");

    DFunctionToken wide;
    EXPECT_EQ(wide.SetNumArgs(1024), SS_OK);
    EXPECT_EQ(wide.GetNumArgs(), 1024);
}

TEST(FunctionSlots, SetArgGrowsTheSlotsAndMovesTheCursor)
{
    std::unique_ptr<DFunctionToken> f = Fn(KPL_SUM_FUNC, {Int(1).get(), Int(2).get()});
    std::unique_ptr<DValueToken> nine = Int(9);
    // Storing at index 5 of a two-slot function first grows it to six slots. Slots 2 to 4 stay
    // null, and the cursor ends on the slot just written.
    EXPECT_EQ(f->SetArg(5, nine.get()), SS_OK);
    EXPECT_EQ(f->GetNumArgs(), 6);
    EXPECT_EQ(f->GetCurrArgIndex(), 5);
    EXPECT_EQ(Show(f.get()), "SUM(1, 2, _, _, _, 9)");
    EXPECT_NE(f->GetArg(5), nine.get());  // a clone; the caller keeps its token
    EXPECT_EQ(f->GetArg(5)->GetParentToken(), f.get());

    EXPECT_EQ(f->SetArg(0, nullptr), SSR_NULL_ARG);
    EXPECT_EQ(f->SetArg(-1, nine.get()), SSR_INDEX_OUT_OF_RANGE);
    // Index 1024 would need 1025 slots, so it fails as a bad count and not as a bad index. Index
    // 1023 is the highest accepted one and brings the function to exactly 1024 slots.
    EXPECT_EQ(f->SetArg(1024, nine.get()), SSR_BAD_COUNT);
    EXPECT_EQ(Show(f.get()), "SUM(1, 2, _, _, _, 9)");
    EXPECT_EQ(f->SetArg(1023, nine.get()), SS_OK);
    EXPECT_EQ(f->GetNumArgs(), 1024);

    AdoptingFunction g;
    // The raw pointer has no other owner here. A refused SetArgNoClone must leave it alive because
    // the same pointer is passed again on the next call; once accepted, it sits in the slot
    // itself, not as a clone, and is no longer ours to delete.
    DToken* adopted = Int(4).release();
    EXPECT_EQ(g.SetArgNoClone(1024, adopted), SSR_BAD_COUNT);  // refused: still ours
    EXPECT_EQ(g.SetArgNoClone(1, adopted), SS_OK);
    EXPECT_EQ(g.GetArg(1), adopted);
    EXPECT_EQ(adopted->GetParentToken(), &g);
}

TEST(FunctionSlots, ReplaceArgLeavesTheOldArgumentToTheCaller)
{
    std::unique_ptr<DFunctionToken> f = Fn(KPL_SUM_FUNC, {Cell(0, 0).get(), Int(2).get()});
    // The old argument has to be taken before the call, since afterwards GetArg(0) returns the new
    // token and the old pointer could no longer be reached.
    std::unique_ptr<DToken> old(f->GetArg(0));  // we become responsible for it
    EXPECT_EQ(f->ReplaceArg(0, Int(7).get()), SS_OK);
    EXPECT_EQ(old->GetType(), KPL_CELL);  // still alive
    EXPECT_EQ(Show(f.get()), "SUM(7, 2)");
    EXPECT_EQ(f->GetArg(0)->GetParentToken(), f.get());
    EXPECT_EQ(f->GetCurrArgIndex(), 0);

    // Two slots make 2 the first bad index. ReplaceArg does not grow the function as SetArg does.
    EXPECT_EQ(f->ReplaceArg(2, Int(7).get()), SSR_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(f->ReplaceArg(-1, Int(7).get()), SSR_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(f->ReplaceArg(1, nullptr), SSR_NULL_ARG);
    EXPECT_EQ(Show(f.get()), "SUM(7, 2)");

    EXPECT_EQ(f->SetArg(0, Int(8).get()), SS_OK);  // SetArg deletes the 7 it replaces
    EXPECT_EQ(Show(f.get()), "SUM(8, 2)");
}

TEST(FunctionSlots, DeleteSwapAndAdjustArguments)
{
    std::unique_ptr<DFunctionToken> f =
        Fn(KPL_SUM_FUNC, {Int(1).get(), Cell(1, 1).get(), nullptr, Int(4).get()});
    EXPECT_EQ(f->DeleteArg(4), SSR_INDEX_OUT_OF_RANGE);
    // Deleting closes the gap and does not just empty the slot: {1, B2, _, 4} becomes {B2, _, 4},
    // so later arguments move down by one index.
    EXPECT_EQ(f->DeleteArg(0), SS_OK);
    EXPECT_EQ(Show(f.get()), "SUM(B2, _, 4)");
    EXPECT_EQ(f->SwapArgs(0, 2), SS_OK);
    EXPECT_EQ(Show(f.get()), "SUM(4, _, B2)");
    EXPECT_EQ(f->SwapArgs(0, 3), SSR_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(f->SwapArgs(-1, 0), SSR_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(f->AdjustArg(1, 2.0), SSR_INVALID_FORMULA);  // empty slot
    EXPECT_EQ(f->AdjustArg(3, 2.0), SSR_INVALID_FORMULA);  // no such slot
    // AdjustArg puts the adjusted token back into the slot. The number 4 absorbs the 2 and becomes
    // 6, whereas the cell B2 cannot absorb -1 and is wrapped as SUB(B2, 1f), with the sign moved
    // into the operator.
    EXPECT_EQ(f->AdjustArg(0, 2.0), SS_OK);
    EXPECT_EQ(f->AdjustArg(2, -1.0), SS_OK);
    EXPECT_EQ(Show(f.get()), "SUM(6, _, SUB(B2, 1f))");
    // The SUB wrapper is a new token, so its parent pointer must be set to the function that now
    // holds it.
    EXPECT_EQ(f->GetArg(2)->GetParentToken(), f.get());
    EXPECT_EQ(f->GetArg(5), nullptr);
    EXPECT_EQ(f->GetArg(-1), nullptr);
    EXPECT_EQ(f->DeleteArgs(), SS_OK);
    EXPECT_EQ(f->GetNumArgs(), 0);

    DFunctionToken none;
    // Equal indexes succeed without a range check, even on a function that has no slots at all.
    EXPECT_EQ(none.SwapArgs(7, 7), SS_OK);
}

TEST(FunctionValidation, ArgumentCountsAreCheckedThroughTheWholeSubtree)
{
    struct Case {
        const char* what;
        std::unique_ptr<DFunctionToken> token;
        long status;
    };
    std::vector<DToken*> many;
    // This token needs a loop to fill its slots, so it is built ahead of the table and moved in.
    // SUM has no upper count, which is why 300 arguments pass.
    std::unique_ptr<DFunctionToken> sum300 = Slots(KPL_SUM_FUNC, 300);
    for (long i = 0; i < 300; ++i)
        sum300->SetArg(i, Int(1).get());
    // OFFSET takes 3 to 5 arguments, ADD at most 2, PAREN exactly 1 and PI none. An empty slot
    // counts as an argument and is no error by itself. A SUM whose own count is fine still fails
    // when a token below it does, as with the one-argument OFFSET.
    Case cases[] = {
        {"OFFSET with 2 arguments", Fn(KPL_OFFSET_FUNC, {Cell(0, 0).get(), Int(1).get()}),
         SSR_INVALID_FORMULA},
        {"OFFSET with 3 arguments",
         Fn(KPL_OFFSET_FUNC, {Cell(0, 0).get(), Int(1).get(), Int(1).get()}), SS_OK},
        {"SUM with 300 arguments", std::move(sum300), SS_OK},
        {"ADD with 3 arguments", Fn(KPL_ADD, {Int(1).get(), Int(1).get(), Int(1).get()}),
         SSR_INVALID_FORMULA},
        {"PAREN without its argument", Slots(KPL_PAREN, 0), SSR_INVALID_FORMULA},
        {"PI with an argument", Fn(KPL_PI_FUNC, {Int(1).get()}), SSR_INVALID_FORMULA},
        {"SUM over a bad OFFSET",
         Fn(KPL_SUM_FUNC, {Fn(KPL_OFFSET_FUNC, {Int(1).get()}).get()}), SSR_INVALID_FORMULA},
        {"SUM with empty slots", Slots(KPL_SUM_FUNC, 3), SS_OK},
        {"SUM holding the invalid marker", Fn(KPL_SUM_FUNC, {Plain(KPL_INVALID_FUNC).get()}),
         SSR_INVALID_FORMULA},
        {"invalid marker type on a function token", Slots(KPL_INVALID_FUNC, 0),
         SSR_INVALID_FORMULA},
    };
    for (Case& c : cases) {
        // The text is compared before and after because Validate must leave the tree as it is,
        // including its empty slots.
        const std::string before = Show(c.token.get());
        EXPECT_EQ(c.token->Validate(), c.status) << c.what;
        EXPECT_EQ(Show(c.token.get()), before) << c.what;
    }
}

// Walks a tree from a reset state and returns the compact text of each token in order.
std::vector<std::string> Walk(DFunctionToken& f)
{
    std::vector<std::string> seen;
    // The position of a walk is kept in the tokens themselves, so a walk must start with a reset
    // or it would go on from where the last one ended.
    f.ResetCurrArgIndex();
    for (DToken* t = f.GetNextToken(); t != nullptr; t = f.GetNextToken()) {
        // A function is recorded by its operator name alone, because Show would print its whole
        // subtree again.
        seen.push_back(t->IsFunctionToken() ? ftest::OperatorName(t->GetType()) : Show(t));
        // The cap ends the loop at 21 tokens, so a walk that does not terminate shows up as a
        // failed comparison and does not hang the test.
        if (seen.size() > 20)
            break;
    }
    return seen;
}

TEST(FunctionWalk, YieldsArgumentsBeforeTheirFunction)
{
    // SUM(A1, 2 + 3)
    std::unique_ptr<DFunctionToken> sum =
        Fn(KPL_SUM_FUNC, {Cell(0, 0).get(), Fn(KPL_ADD, {Int(2).get(), Int(3).get()}).get()});
    // SUM yields A1, then goes down into ADD, which yields 2 and 3 before itself. The root comes
    // last, when all its slots are done, and the next call returns null.
    const std::vector<std::string> expected = {"A1", "2", "3", "ADD", "SUM"};
    EXPECT_EQ(Walk(*sum), expected);
    EXPECT_EQ(sum->GetNextToken(), nullptr);
    EXPECT_EQ(Walk(*sum), expected);  // a reset starts the walk again

    std::unique_ptr<DFunctionToken> pi = Slots(KPL_PI_FUNC, 0);
    EXPECT_EQ(Walk(*pi), std::vector<std::string>{"PI"});
    // The token has already been walked to its end when it is cloned into the outer function, yet
    // after the reset in Walk the clone still yields PI once.
    std::unique_ptr<DFunctionToken> outer = Fn(KPL_SUM_FUNC, {pi.get(), Int(1).get()});
    EXPECT_EQ(Walk(*outer), (std::vector<std::string>{"PI", "1", "SUM"}));
}

TEST(FunctionWalk, AnEmptySlotReceivesANoArgPlaceholder)
{
    std::unique_ptr<DFunctionToken> f =
        Fn(KPL_IF_FUNC, {Cell(0, 0).get(), nullptr, Slots(KPL_SUM_FUNC, 0).get()});
    static_cast<DFunctionToken*>(f->GetArg(2))->SetNumArgs(1);  // SUM with one empty slot
    // Empty slots are counted and the root is not: A1, the empty slot, SUM and the empty slot
    // below SUM make four.
    EXPECT_EQ(f->GetNumTokens(), 4);  // three slots and the one below SUM
    EXPECT_EQ(Walk(*f), (std::vector<std::string>{"A1", "\"*NO_ARG*\"", "\"*NO_ARG*\"", "SUM", "IF"}));
    // The walk changes the tree: the placeholder is stored in the slot as a string token with its
    // parent set. The token count stays at four because the empty slots were already counted.
    ASSERT_NE(f->GetArg(1), nullptr);
    EXPECT_EQ(f->GetArg(1)->GetType(), KPL_STRING);
    EXPECT_EQ(f->GetArg(1)->GetParentToken(), f.get());
    EXPECT_EQ(f->GetNumTokens(), 4);
}

TEST(FunctionWalk, AnUnresetTreeEndsTheWalkInsteadOfReadingOutsideItsSlots)
{
    std::unique_ptr<DFunctionToken> f = Slots(KPL_SUM_FUNC, 2);
    // A cursor of -1 lies before the two slots and 7 lies past them. Both must give null, without
    // an index into the slots.
    f->SetCurrArgIndex(-1);
    EXPECT_EQ(f->GetNextToken(), nullptr);
    f->SetCurrArgIndex(7);
    EXPECT_EQ(f->GetNextToken(), nullptr);
}

TEST(FunctionCopy, DeepCopyClonesArgumentsAndMarksMissingOnes)
{
    std::unique_ptr<DFunctionToken> src =
        Fn(KPL_SUM_FUNC, {Cell(0, 0).get(), nullptr, Fn(KPL_ADD, {Int(1).get(), Int(2).get()}).get()});
    src->SetReturnType(3);
    // The source cursor is set to -1 so that the 2 found in the copy cannot have come from it; 2
    // is the last of the three copied slots.
    src->SetCurrArgIndex(-1);

    DFunctionToken copy;
    // The target starts with five slots to show that a copy replaces the old slots and does not
    // merge into them.
    copy.SetNumArgs(5);
    EXPECT_EQ(copy.Copy(src.get()), SS_OK);
    EXPECT_EQ(copy.GetType(), KPL_SUM_FUNC);
    EXPECT_EQ(copy.GetReturnType(), 3);
    // The null slot of the source becomes a token of type 171, the invalid marker. The copy
    // therefore fails validation, although an empty slot alone would pass.
    EXPECT_EQ(Show(&copy), "SUM(A1, #171, ADD(1, 2))");
    EXPECT_EQ(copy.GetCurrArgIndex(), 2);
    for (long i = 0; i < 3; ++i) {
        EXPECT_NE(copy.GetArg(i), src->GetArg(i));
        EXPECT_EQ(copy.GetArg(i)->GetParentToken(), &copy);
    }
    EXPECT_EQ(copy.Validate(), SSR_INVALID_FORMULA);  // the missing argument shows
    // The cast selects the overload for function tokens. A null source is refused and the target
    // keeps its tree.
    EXPECT_EQ(copy.Copy(static_cast<const DFunctionToken*>(nullptr)), SSR_NULL_ARG);
    EXPECT_EQ(Show(&copy), "SUM(A1, #171, ADD(1, 2))");

    // Copying from a subtree of this very token.
    DFunctionToken* inner = static_cast<DFunctionToken*>(copy.GetArg(2));
    // The source belongs to the arguments that this call replaces, so its content must be taken
    // before they are released. The inner pointer must not be used afterwards.
    EXPECT_EQ(copy.Copy(inner), SS_OK);
    EXPECT_EQ(Show(&copy), "ADD(1, 2)");

    std::unique_ptr<DToken> clone(src->Clone());
    EXPECT_EQ(Show(clone.get()), "SUM(A1, #171, ADD(1, 2))");
    EXPECT_EQ(clone->GetParentToken(), nullptr);

    DFunctionToken assigned;
    assigned = *src;
    EXPECT_EQ(Show(&assigned), "SUM(A1, #171, ADD(1, 2))");
    DFunctionToken constructed(*src);
    EXPECT_EQ(Show(&constructed), "SUM(A1, #171, ADD(1, 2))");
    EXPECT_EQ(Show(src.get()), "SUM(A1, _, ADD(1, 2))");
}

TEST(FunctionRewrite, NegationBuildsANewTree)
{
    struct Case {
        std::unique_ptr<DFunctionToken> token;
        const char* negated;
    };
    // A difference or a two-operand sum is negated operand by operand: -(A1 - 5) becomes -A1 -
    // (-5). A unary minus is removed and leaves its operand, while another function is wrapped in
    // NEG.
    Case cases[] = {
        {Fn(KPL_SUB, {Cell(0, 0).get(), Int(5).get()}), "SUB(NEG(A1), -5)"},
        {Fn(KPL_ADD, {Cell(0, 0).get(), Cell(1, 0).get()}), "ADD(NEG(A1), NEG(B1))"},
        {Fn(KPL_ADD, {Int(1).get(), nullptr, Int(3).get()}), "ADD(-1, _, 3)"},
        {Fn(KPL_UMINUS, {Cell(0, 0).get()}), "A1"},
        {Fn(KPL_SUM_FUNC, {Cell(0, 0).get()}), "NEG(SUM(A1))"},
    };
    for (Case& c : cases) {
        const std::string before = Show(c.token.get());
        std::unique_ptr<DToken> negated(c.token->Negate());
        EXPECT_EQ(Show(negated.get()), c.negated) << before;
        EXPECT_EQ(Show(c.token.get()), before);
        EXPECT_EQ(negated->GetParentToken(), nullptr);
    }
    // A unary minus without an operand has nothing to return, so Negate answers null and a caller
    // has to allow for that.
    EXPECT_EQ(Slots(KPL_UMINUS, 0)->Negate(), nullptr);
}

TEST(FunctionRewrite, AddingAConstantFoldsIntoSumsAndDifferences)
{
    struct Case {
        const char* what;
        std::unique_ptr<DFunctionToken> token;
        double delta;
        const char* result;
    };
    // The delta goes into a numeric operand where there is one. In a difference the right operand
    // moves the other way: (A1 - 5) + 2 gives 5 - 2 = 3. An operand that reaches zero is dropped,
    // so a remaining left operand stands alone and a remaining right operand of SUB is wrapped in
    // NEG. Without a number, the whole token is wrapped in ADD or SUB with the delta's magnitude.
    Case cases[] = {
        {"(A1 + 5) + 2", Fn(KPL_ADD, {Cell(0, 0).get(), Int(5).get()}), 2.0, "ADD(A1, 7)"},
        {"(A1 - 5) + 2", Fn(KPL_SUB, {Cell(0, 0).get(), Int(5).get()}), 2.0, "SUB(A1, 3)"},
        {"(A1 - 5) + 5", Fn(KPL_SUB, {Cell(0, 0).get(), Int(5).get()}), 5.0, "A1"},
        {"(5 - A1) - 5", Fn(KPL_SUB, {Int(5).get(), Cell(0, 0).get()}), -5.0, "NEG(A1)"},
        {"(5 + A1) - 5", Fn(KPL_ADD, {Int(5).get(), Cell(0, 0).get()}), -5.0, "A1"},
        {"SUM(A1) - 1", Fn(KPL_SUM_FUNC, {Cell(0, 0).get()}), -1.0, "SUB(SUM(A1), 1f)"},
        {"SUM(A1) + 2.5", Fn(KPL_SUM_FUNC, {Cell(0, 0).get()}), 2.5, "ADD(SUM(A1), 2.5f)"},
        {"(A1 + B1) + 1", Fn(KPL_ADD, {Cell(0, 0).get(), Cell(1, 0).get()}), 1.0,
         "ADD(ADD(A1, B1), 1f)"},
        {"(1 + A1 + 2) + 1 folds into the last number",
         Fn(KPL_ADD, {Int(1).get(), Cell(0, 0).get(), Int(2).get()}), 1.0, "ADD(1, A1, 3)"},
        {"(A1 + B1 + 3) - 3 drops the number",
         Fn(KPL_ADD, {Cell(0, 0).get(), Cell(1, 0).get(), Int(3).get()}), -3.0, "ADD(A1, B1)"},
        {"(A1 + 5) + 0.5", Fn(KPL_ADD, {Cell(0, 0).get(), Int(5).get()}), 0.5, "ADD(A1, 5.5f)"},
        {"(5) - 5 leaves the zero", Fn(KPL_ADD, {Int(5).get()}), -5.0, "0"},
        {"(_ + 5) - 5 leaves the marked missing operand", Fn(KPL_ADD, {nullptr, Int(5).get()}),
         -5.0, "#171"},
        {"(A1 + 5) + 0", Fn(KPL_ADD, {Cell(0, 0).get(), Int(5).get()}), 0.0, "ADD(A1, 5)"},
    };
    for (Case& c : cases) {
        const std::string before = Show(c.token.get());
        std::unique_ptr<DToken> result(c.token->AdjustThis(c.delta));
        EXPECT_EQ(Show(result.get()), c.result) << c.what;
        EXPECT_EQ(result->GetParentToken(), nullptr) << c.what;
        // Even a delta of zero must give a separate token, because the result and the original
        // each have their own owner here.
        EXPECT_NE(result.get(), c.token.get());
        EXPECT_EQ(Show(c.token.get()), before) << c.what;
    }
}

TEST(FunctionDump, WritesArgumentsIndentedByATab)
{
    std::unique_ptr<DFunctionToken> f =
        Fn(KPL_SUM_FUNC, {Cell(0, 0).get(), nullptr, Fn(KPL_ADD, {Int(2).get(), Float(0.5).get()}).get()});
    // Each level adds one tab, and the closing bracket is indented like the arguments. A comma
    // follows each argument but the last, and the empty slot is written as *NO_ARG*.
    EXPECT_EQ(sstest::DumpOf(*f),
              "KPL_SUM_FUNC( \n"
              "\tKPL_CELL : A1, \n"
              "\t*NO_ARG*, \n"
              "\tKPL_ADD( \n"
              "\t\tKPL_INT : 2, \n"
              "\t\tKPL_FLOAT : 0.5\n"
              "\t\t)\n"
              "\t)");
    // The second parameter is an indent in spaces. A function without slots stays on one line.
    EXPECT_EQ(sstest::DumpOf(*Slots(KPL_PI_FUNC, 0), 1), " KPL_PI_FUNC( )");
}

}  // namespace
