// Token streams and formula streams: building in reverse Polish order, validation with a
// writer's check, reduction, invalidation and the walk.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FormulaTestUtil.h"
#include "SSStatus.h"
#include "TestUtil.h"
#include "formula/DFormulaStream.h"
#include "formula/DTokenStream.h"

using namespace ftest;

namespace {

// ---- plain token streams ----

class ThreeTokens : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each Int is a temporary that dies at the end of its statement; the stream lives on with
        // its own clones.
        for (short v : {1, 2, 3})
            stream.PushToken(Int(v).get());
    }
    DTokenStream stream;
};

TEST_F(ThreeTokens, PushClonesAndPopHandsOverTheLastToken)
{
    std::unique_ptr<DValueToken> four = Int(4);
    DToken* pushed = stream.PushToken(four.get());
    EXPECT_NE(pushed, four.get());
    EXPECT_EQ(stream.GetLast(), pushed);
    EXPECT_EQ(stream.PushToken(nullptr), nullptr);
    EXPECT_EQ(stream.GetNumTokens(), 4);

    // PopToken gives up ownership, so the caller has to delete the token; the unique_ptr does that
    // here.
    std::unique_ptr<DToken> popped(stream.PopToken());
    EXPECT_EQ(popped.get(), pushed);
    // The 3 is popped first, and only then does reset delete the 4 held before.
    popped.reset(stream.PopToken());
    EXPECT_EQ(Show(popped.get()), "3");
    EXPECT_EQ(stream.GetNumTokens(), 2);
    // The cursor stands on the first token: the next one is the 2.
    EXPECT_EQ(Show(stream.GetNext()), "2");
}

TEST_F(ThreeTokens, CursorNavigation)
{
    EXPECT_EQ(Show(stream.GetFirst()), "1");
    // Stepping back from the first token yields null and leaves the cursor there, so the next step
    // still reaches the 2.
    EXPECT_EQ(stream.GetPrevious(), nullptr);
    EXPECT_EQ(Show(stream.GetNext()), "2");
    EXPECT_EQ(Show(stream.GetNext()), "3");
    EXPECT_EQ(stream.GetNext(), nullptr);  // now at the end position
    EXPECT_EQ(stream.GetNext(), nullptr);
    // The end position lies one past the last token, so one step back lands on the 3 and not on
    // the 2.
    EXPECT_EQ(Show(stream.GetPrevious()), "3");
    // GetLast moves the cursor onto the last token itself, so a step back from here gives the 2.
    EXPECT_EQ(Show(stream.GetLast()), "3");
    EXPECT_EQ(Show(stream.GetPrevious()), "2");

    DTokenStream empty;
    EXPECT_EQ(empty.GetFirst(), nullptr);
    EXPECT_EQ(empty.GetLast(), nullptr);
    EXPECT_EQ(empty.GetNext(), nullptr);
    EXPECT_EQ(empty.GetPrevious(), nullptr);
    EXPECT_EQ(empty.PopToken(), nullptr);
}

TEST_F(ThreeTokens, ReplaceTokenDeletesTheOldOneOnlyWhenItWasThere)
{
    // This call only puts the cursor on the first token; its result is overwritten by the next
    // line.
    DToken* second = stream.GetFirst();
    second = stream.GetNext();
    std::unique_ptr<DStringToken> text = Text("t");
    // After this call `second` points to a deleted token and must not be used again.
    EXPECT_EQ(stream.ReplaceToken(second, text.get()), SS_OK);  // the 2 is deleted
    stream.GetFirst();
    EXPECT_EQ(Show(stream.GetNext()), "\"t\"");
    EXPECT_NE(stream.GetLast(), text.get());

    std::unique_ptr<DValueToken> stranger = Int(9);
    EXPECT_EQ(stream.ReplaceToken(stranger.get(), text.get()), SSR_TOKEN_NOT_FOUND);
    // Reading the stranger again shows that it outlived the failed call; its unique_ptr still owns
    // it.
    EXPECT_EQ(Show(stranger.get()), "9");  // not deleted
    EXPECT_EQ(stream.ReplaceToken(nullptr, text.get()), SSR_NULL_ARG);
    EXPECT_EQ(stream.ReplaceToken(stream.GetFirst(), nullptr), SSR_NULL_ARG);
    EXPECT_EQ(stream.GetNumTokens(), 3);
}

TEST_F(ThreeTokens, CopiesHoldClonesAndTheDumpWritesOneTokenPerLine)
{
    DTokenStream copy(stream);
    DTokenStream assigned;
    // The old token gives the assignment something to discard: the count of 3 below would be 4 if
    // it stayed.
    assigned.PushToken(Text("old").get());
    assigned = stream;
    DTokenStream copied;
    EXPECT_EQ(copied.Copy(&stream), SS_OK);
    // A null source and the stream itself are both accepted and must leave the three tokens alone.
    EXPECT_EQ(copied.Copy(nullptr), SS_OK);
    EXPECT_EQ(copied.Copy(&copied), SS_OK);
    for (DTokenStream* s : {&copy, &assigned, &copied}) {
        EXPECT_EQ(s->GetNumTokens(), 3);
        EXPECT_NE(s->GetFirst(), stream.GetFirst());
        EXPECT_EQ(sstest::DumpOf(*s, 1), " KPL_INT : 1\n KPL_INT : 2\n KPL_INT : 3\n");
    }
}

// ---- building formulas ----

// Pushes 1 + SUM(A1, 2) in reverse Polish order.
void PushOnePlusSum(DFormulaStream& f)
{
    f.PushToken(Int(1).get());
    f.PushToken(Cell(0, 0).get());
    f.PushToken(Int(2).get());
    std::unique_ptr<DFunctionToken> sum = Slots(KPL_SUM_FUNC, 2);
    // The two slots make SUM take the last two tokens, A1 and 2. The 1 stays below it, which gives
    // the count of 2 checked next.
    DFunctionToken* inStream = f.PushFunctionToken(sum.get());
    EXPECT_NE(inStream, sum.get());
    EXPECT_EQ(Show(sum.get()), "SUM(_, _)");  // the caller keeps its token as it was
    EXPECT_EQ(f.GetNumTokens(), 2);
    EXPECT_EQ(Show(f.GetFirst()), "1");
    EXPECT_EQ(Show(f.GetLast()), "SUM(A1, 2)");
    // ADD then takes the 1 and the SUM, so the stream ends as a single tree.
    EXPECT_EQ(f.PushFunctionToken(Slots(KPL_ADD, 2).get())->GetType(), KPL_ADD);
}

// The tokens of one walk, as compact texts; function tokens by name and argument count.
std::vector<std::string> WalkOf(DFormulaStream& f)
{
    std::vector<std::string> seen;
    // The null that ends a walk also rewinds it. Stopping at the first null therefore leaves the
    // stream ready for another full walk.
    for (DToken* t = f.GetNextToken(); t != nullptr; t = f.GetNextToken()) {
        if (t->IsFunctionToken())
            seen.push_back(OperatorName(t->GetType()) + "/" +
                           std::to_string(static_cast<DFunctionToken*>(t)->GetNumArgs()));
        else
            seen.push_back(Show(t));
        // A walk that never came to its null would hang the suite; the cap ends it after 51
        // entries, and the comparison in the caller then fails.
        if (seen.size() > 50)
            break;
    }
    return seen;
}

TEST(FormulaBuilding, FunctionTokensTakeTheirArgumentsOffTheStream)
{
    DFormulaStream f;
    PushOnePlusSum(f);
    ASSERT_EQ(f.GetNumTokens(), 1);
    DToken* root = f.GetLast();
    EXPECT_EQ(Show(root), "ADD(1, SUM(A1, 2))");
    DFunctionToken* add = static_cast<DFunctionToken*>(root);
    // Arguments point to the function that holds them and the root points to nothing. The writer
    // checks below use a null parent to recognise the root.
    EXPECT_EQ(add->GetArg(1)->GetParentToken(), add);
    EXPECT_EQ(add->GetParentToken(), nullptr);

    // Arguments come before their function, so the walk repeats the order in which the tokens were
    // pushed.
    const std::vector<std::string> expected = {"1", "A1", "2", "SUM/2", "ADD/2"};
    EXPECT_EQ(WalkOf(f), expected);
    EXPECT_EQ(WalkOf(f), expected);  // each walk ends with one null, the next starts over
    EXPECT_EQ(sstest::CaptureDump([&](std::ofstream& out, long depth, char* indent) {
                  f.DumpPolishStream(out, depth, indent);
              }),
              "KPL_INT : 1, KPL_CELL : A1, KPL_INT : 2, KPL_SUM_FUNC : 2, KPL_ADD : 2");
}

TEST(FormulaBuilding, MissingOperandsLeaveInvalidMarkersInTheSlots)
{
    DFormulaStream f;
    f.PushToken(Int(1).get());
    // Slots are filled from the last to the first: the 1 goes into the second slot, then the
    // stream is empty and the first slot gets the marker.
    f.PushFunctionToken(Slots(KPL_SUM_FUNC, 2).get());
    EXPECT_EQ(Show(f.GetLast()), "SUM(#171, 1)");
    EXPECT_EQ(f.PushFunctionToken(nullptr), nullptr);
    EXPECT_EQ(f.GetNumTokens(), 1);
}

TEST(FormulaBuilding, ASingleOperandIsWalkedOnce)
{
    DFormulaStream f;
    // On an empty stream the walk ends at once, and the push that follows is still seen from its
    // start.
    EXPECT_EQ(f.GetNextToken(), nullptr);
    f.PushToken(Text("only").get());
    EXPECT_EQ(WalkOf(f), std::vector<std::string>{"\"only\""});
    EXPECT_EQ(WalkOf(f), std::vector<std::string>{"\"only\""});
}

// ---- writer checks ----

long Accept(DToken**)
{
    return SS_OK;
}

// Zero and SS_OK both have to count as acceptance; AcceptedFormulasReportZeroAndStayAsTheyWere
// runs the same formula through both.
long AcceptWithZero(DToken**)
{
    return 0;
}

// Returns the bare status code, where RejectSums passes it through SSAsError. Validation has to
// treat both forms as a refusal.
long RejectCells(DToken** p)
{
    return (*p)->GetType() == KPL_CELL ? SSR_INVALID_FORMULA : SS_OK;
}

long RejectSums(DToken** p)
{
    return (*p)->GetType() == KPL_SUM_FUNC ? SSAsError(SSR_INVALID_FORMULA) : SS_OK;
}

// A writer without the CONCAT function writes the operator instead: replaces the token.
long ConcatFunctionAsOperator(DToken** p)
{
    if ((*p)->GetType() == KPL_CONCAT_FUNC) {
        // The clone must be taken before the delete, as it carries the arguments over. A check
        // that replaces a token deletes the old one itself and leaves the new one in *p.
        DToken* replacement = (*p)->Clone();
        replacement->SetType(KPL_CONCAT);
        delete *p;
        *p = replacement;
    }
    return SS_OK;
}

// A writer without named ranges writes the cell B3 in their place.
long NamedRangeAsCell(DToken** p)
{
    if ((*p)->GetType() == KPL_NAMED_RANGE) {
        // The old token is freed here, and release hands the new cell to whoever owns the tree.
        delete *p;
        *p = Cell(1, 2).release();
    }
    return SS_OK;
}

// A writer that builds every argument that is a function afresh in its own terms.
long RebuildInnerFunctions(DToken** p)
{
    // A token without a parent is the root, which this check leaves as it is.
    if ((*p)->IsFunctionToken() && (*p)->GetParentToken() != nullptr) {
        // The rebuilt function is equal to the old one but lives at a new address, so a pointer to
        // the old token kept across the check would dangle.
        DToken* rebuilt = (*p)->Clone();
        delete *p;
        *p = rebuilt;
    }
    return SS_OK;
}

// Rebuilds inner functions as above and rejects cell references.
long RebuildAndRejectCells(DToken** p)
{
    // The rebuild may have put another token into *p, so the type is read through p afterwards and
    // not from a pointer saved before.
    long status = RebuildInnerFunctions(p);
    return (*p)->GetType() == KPL_CELL ? SSR_INVALID_FORMULA : status;
}

// Replaces every SUM by a new AVG and rejects the replacement at once.
long ReplaceSumThenReject(DToken** p)
{
    if ((*p)->GetType() != KPL_SUM_FUNC)
        return SS_OK;
    DToken* replacement = (*p)->Clone();
    replacement->SetType(KPL_AVG_FUNC);
    delete *p;
    *p = replacement;
    // By now the old token is deleted and *p holds the AVG. The caller has to go on from *p even
    // though the status is a refusal.
    return SSR_INVALID_FORMULA;
}

// Wraps the checked root in parentheses: the new root holds a copy of the old one.
long WrapRootInParens(DToken** p)
{
    // Inner tokens are skipped, and so is a PAREN root; without that second test, a check of the
    // new root would wrap it again.
    if ((*p)->GetParentToken() != nullptr || (*p)->GetType() == KPL_PAREN)
        return SS_OK;
    DFunctionToken* paren = new DFunctionToken();
    paren->SetType(KPL_PAREN);
    paren->SetNumArgs(1);
    // SetArg stores a clone, so the old root still belongs to this function and has to be deleted
    // below.
    paren->SetArg(0, *p);
    delete *p;
    *p = paren;
    return SS_OK;
}

// Takes the checked cell away without a replacement.
long DropCells(DToken** p)
{
    if ((*p)->GetType() == KPL_CELL) {
        // Null is left in *p with an accepting status, so validation must look at the pointer as
        // well as the status.
        delete *p;
        *p = nullptr;
    }
    return SS_OK;
}

// Builds a stream holding the single tree t.
void Hold(DFormulaStream& f, const DToken* t)
{
    // PushToken is given a whole tree, whose arguments are already in place, so it counts as one
    // token. The assertion below returns from this helper only; the calling test goes on.
    f.PushToken(t);
    ASSERT_EQ(f.GetNumTokens(), 1);
}

// Validation needs exactly one tree. With none or with two it reports the missing token, and it
// does not put the marker in their place.
TEST(FormulaValidation, StreamsThatAreNotOneTreeAreRefusedUnchanged)
{
    DFormulaStream empty;
    EXPECT_EQ(empty.Validate(Accept), SSR_TOKEN_NOT_FOUND);
    EXPECT_EQ(empty.GetNumTokens(), 0);

    DFormulaStream two;
    two.PushToken(Int(1).get());
    two.PushToken(Cell(0, 0).get());
    EXPECT_EQ(two.Validate(Accept), SSR_TOKEN_NOT_FOUND);
    EXPECT_EQ(two.GetNumTokens(), 2);
    EXPECT_EQ(Show(two.GetFirst()), "1");
    EXPECT_EQ(Show(two.GetLast()), "A1");
    EXPECT_TRUE(two.IsValidStream());
}

TEST(FormulaValidation, AcceptedFormulasReportZeroAndStayAsTheyWere)
{
    for (DFormulaStream::CheckFunction check : {Accept, AcceptWithZero}) {
        DFormulaStream f;
        PushOnePlusSum(f);
        DToken* root = f.GetLast();
        EXPECT_EQ(f.Validate(check), 0);
        // Pointer equality shows that an accepted formula is kept, not rebuilt into an equal one.
        EXPECT_EQ(f.GetLast(), root);
        EXPECT_EQ(Show(root), "ADD(1, SUM(A1, 2))");
    }
}

TEST(FormulaValidation, FailedFormulasBecomeTheInvalidMarker)
{
    struct Case {
        const char* what;
        std::unique_ptr<DToken> formula;
        DFormulaStream::CheckFunction check;
    };
    // SUM allows 0 arguments or more, so the first case fails through its empty slot and not its
    // count. OFFSET needs 3 to 5 and gets 1. The remaining cases fail through their check, at the
    // root, in an argument or after a replacement, except the last, where the marker itself is
    // refused although the check accepts.
    Case cases[] = {
        {"SUM with a missing argument", Fn(KPL_SUM_FUNC, {nullptr, Int(1).get()}), Accept},
        {"OFFSET with too few arguments", Fn(KPL_OFFSET_FUNC, {Cell(0, 0).get()}), Accept},
        {"an inner argument rejected", Fn(KPL_ADD, {Int(1).get(), Fn(KPL_SUM_FUNC, {Cell(0, 0).get()}).get()}),
         RejectCells},
        {"the root rejected", Fn(KPL_SUM_FUNC, {Cell(0, 0).get()}), RejectSums},
        {"a rejected argument below a rebuilt function",
         Fn(KPL_ADD, {Fn(KPL_SUM_FUNC, {Fn(KPL_SUM_FUNC, {Int(1).get(), Cell(0, 0).get()}).get()}).get(),
                      Int(2).get()}),
         RebuildAndRejectCells},
        {"a replacement rejected at once",
         Fn(KPL_ADD, {Int(1).get(), Fn(KPL_SUM_FUNC, {Int(2).get()}).get()}), ReplaceSumThenReject},
        {"the root replaced and rejected", Fn(KPL_SUM_FUNC, {Int(2).get()}), ReplaceSumThenReject},
        {"a cell taken away", Fn(KPL_SUM_FUNC, {Cell(0, 0).get()}), DropCells},
        {"a lone cell taken away", Cell(0, 0), DropCells},
        {"a lone invalid marker", Plain(KPL_INVALID_FUNC), Accept},
    };
    for (Case& c : cases) {
        DFormulaStream f;
        Hold(f, c.formula.get());
        EXPECT_EQ(f.Validate(c.check), SSR_INVALID_FORMULA) << c.what;
        ASSERT_EQ(f.GetNumTokens(), 1) << c.what;
        EXPECT_EQ(Show(f.GetLast()), "#171") << c.what;
        // A failed validation puts in the marker without setting the invalid flag, unlike
        // InvalidateStream, which does both.
        EXPECT_TRUE(f.IsValidStream()) << c.what;
        EXPECT_EQ(f.Validate(Accept), SSR_INVALID_FORMULA) << c.what;  // refused at once now
        EXPECT_EQ(Show(f.GetLast()), "#171") << c.what;
    }
}

TEST(FormulaValidation, ChecksThatReplaceTokensLeaveTheirReplacementsInTheTree)
{
    struct Case {
        const char* what;
        std::unique_ptr<DToken> formula;
        DFormulaStream::CheckFunction check;
        const char* after;
    };
    // RebuildInnerFunctions changes no value, so differences in its cases come from the reduction.
    // In (A1 + 2) + 3 the constants join to 5; in 7 - (A1 + 2) they give 7 - 2 = 5 and A1 is
    // negated. SUM(A1) - 5 keeps its shape, but its 5 returns as a KPL_FLOAT. A product over a
    // sum, or a sum without a constant, stays as it is.
    Case cases[] = {
        {"the root replaced by a function",
         Fn(KPL_CONCAT_FUNC, {Text("a").get(), Text("b").get()}), ConcatFunctionAsOperator,
         "CONCAT(\"a\", \"b\")"},
        {"an inner argument replaced",
         Fn(KPL_SUM_FUNC, {Int(2).get(), Fn(KPL_CONCAT_FUNC, {Text("a").get()}).get()}),
         ConcatFunctionAsOperator, "SUM(2, CONCAT(\"a\"))"},
        {"an inner operand replaced", [] {
             // A local token is enough here because Fn puts a clone of it into the SUM.
             DLocationToken named;
             named.SetRangeIndex(7);
             return std::unique_ptr<DToken>(Fn(KPL_SUM_FUNC, {&named, Int(2).get()}).release());
         }(),
         NamedRangeAsCell, "SUM(B3, 2)"},
        {"a lone operand replaced", [] {
             // This token is the whole formula and is returned itself, so it has to live on the
             // heap.
             std::unique_ptr<DLocationToken> named(new DLocationToken());
             named->SetRangeIndex(7);
             return std::unique_ptr<DToken>(named.release());
         }(),
         NamedRangeAsCell, "B3"},
        {"the root wrapped", Fn(KPL_SUM_FUNC, {Cell(0, 0).get()}), WrapRootInParens,
         "PAREN(SUM(A1))"},
        {"(A1 + 2) + 3 reduced", Fn(KPL_ADD, {Fn(KPL_ADD, {Cell(0, 0).get(), Int(2).get()}).get(), Int(3).get()}),
         RebuildInnerFunctions, "ADD(A1, 5)"},
        {"7 - (A1 + 2) reduced", Fn(KPL_SUB, {Int(7).get(), Fn(KPL_ADD, {Cell(0, 0).get(), Int(2).get()}).get()}),
         RebuildInnerFunctions, "ADD(NEG(A1), 5)"},
        {"SUM(A1) - 5 rebuilt", Fn(KPL_SUB, {Fn(KPL_SUM_FUNC, {Cell(0, 0).get()}).get(), Int(5).get()}),
         RebuildInnerFunctions, "SUB(SUM(A1), 5f)"},
        {"(A1 + 2) * 3 not reduced", Fn(KPL_MUL, {Fn(KPL_ADD, {Cell(0, 0).get(), Int(2).get()}).get(), Int(3).get()}),
         RebuildInnerFunctions, "MUL(ADD(A1, 2), 3)"},
        {"SUM(A1) + B1 not reduced", Fn(KPL_ADD, {Fn(KPL_SUM_FUNC, {Cell(0, 0).get()}).get(), Cell(1, 0).get()}),
         RebuildInnerFunctions, "ADD(SUM(A1), B1)"},
    };
    for (Case& c : cases) {
        DFormulaStream f;
        Hold(f, c.formula.get());
        EXPECT_EQ(f.Validate(c.check), 0) << c.what;
        ASSERT_EQ(f.GetNumTokens(), 1) << c.what;
        EXPECT_EQ(Show(f.GetLast()), c.after) << c.what;
        // The replacement now stands at the root, so it must not point to a parent.
        EXPECT_EQ(f.GetLast()->GetParentToken(), nullptr) << c.what;
        // The walk visits the tree after the check has deleted tokens from it, so it must reach
        // the replacements and not the old addresses.
        std::vector<std::string> walk = WalkOf(f);
        EXPECT_FALSE(walk.empty()) << c.what;
    }
}

TEST(FormulaValidation, ValidateTokenReportsBadInputAndLeavesTheTreeIntact)
{
    DFormulaStream f;
    std::unique_ptr<DFunctionToken> sum = Fn(KPL_SUM_FUNC, {Cell(0, 0).get(), nullptr});
    // ValidateToken may put another token into p, while `sum` goes on owning the first one. That
    // works here because Accept replaces nothing.
    DToken* p = sum.get();
    EXPECT_EQ(f.ValidateToken(&p, Accept), SSR_INVALID_FORMULA);  // the empty slot
    EXPECT_EQ(p, sum.get());
    EXPECT_EQ(Show(sum.get()), "SUM(A1, _)");
    EXPECT_EQ(f.ValidateToken(&p, nullptr), SSR_NULL_ARG);
    EXPECT_EQ(f.ValidateToken(nullptr, Accept), SSR_NULL_ARG);
    // A pointer to a null token is an invalid formula; a null pointer in its place, as above, is a
    // bad argument.
    DToken* none = nullptr;
    EXPECT_EQ(f.ValidateToken(&none, Accept), SSR_INVALID_FORMULA);

    DFormulaStream held;
    PushOnePlusSum(held);
    EXPECT_EQ(held.Validate(nullptr), SSR_NULL_ARG);  // a missing check changes nothing
    EXPECT_EQ(Show(held.GetLast()), "ADD(1, SUM(A1, 2))");
}

TEST(FormulaValidation, AWalkAfterValidationStartsAtTheBeginning)
{
    DFormulaStream f;
    PushOnePlusSum(f);
    // These two steps leave the walk standing on A1. If validation did not rewind it, the walk
    // below would begin with the 2.
    EXPECT_EQ(Show(f.GetNextToken()), "1");
    EXPECT_EQ(Show(f.GetNextToken()), "A1");
    EXPECT_EQ(f.Validate(Accept), 0);
    EXPECT_EQ(WalkOf(f), (std::vector<std::string>{"1", "A1", "2", "SUM/2", "ADD/2"}));
}

// ---- invalidation and copies ----

TEST(FormulaInvalidation, AnInvalidatedStreamHoldsTheMarkerAndRefusesChanges)
{
    DFormulaStream f;
    PushOnePlusSum(f);
    EXPECT_EQ(f.InvalidateStream(), SS_OK);
    EXPECT_FALSE(f.IsValidStream());
    ASSERT_EQ(f.GetNumTokens(), 1);
    EXPECT_EQ(Show(f.GetLast()), "#171");
    // A refused push returns null, as a push of null does, so the result alone does not tell the
    // two apart.
    EXPECT_EQ(f.PushToken(Int(1).get()), nullptr);
    EXPECT_EQ(f.PopToken(), nullptr);
    EXPECT_EQ(f.GetNumTokens(), 1);
    EXPECT_EQ(f.Validate(Accept), SSR_INVALID_FORMULA);
    // The marker is an ordinary token to the walk, so an invalidated formula can still be read
    // out.
    EXPECT_EQ(WalkOf(f), std::vector<std::string>{"#171"});

    DFormulaStream valid;
    PushOnePlusSum(valid);
    // Assignment drops the marker first and then pushes clones, which the flag refuses. The flag
    // is not taken from the valid source either, so the target stays invalid.
    f = valid;  // pushing is refused: the copy leaves the stream empty
    EXPECT_EQ(f.GetNumTokens(), 0);
    EXPECT_FALSE(f.IsValidStream());

    // A newly constructed stream starts valid even when its source is not.
    DFormulaStream fromInvalid(f);
    EXPECT_TRUE(fromInvalid.IsValidStream());
}

TEST(FormulaInvalidation, CopiesAndClonesTakeTheTokensButNotTheFlag)
{
    DFormulaStream invalid;
    invalid.InvalidateStream();
    std::unique_ptr<DFormulaStream> clone(invalid.Clone());
    // The flag and the marker are separate: the clone holds #171 but reports itself valid, so
    // IsValidStream alone does not show that a formula is usable.
    EXPECT_TRUE(clone->IsValidStream());
    EXPECT_EQ(Show(clone->GetLast()), "#171");

    DFormulaStream f;
    PushOnePlusSum(f);
    DFormulaStream copy(f);
    EXPECT_NE(copy.GetLast(), f.GetLast());
    EXPECT_EQ(Show(copy.GetLast()), "ADD(1, SUM(A1, 2))");
    DFormulaStream target;
    target.Copy(&f);
    // Copying from null is ignored, so the tree copied just before is still there.
    target.Copy(static_cast<const DFormulaStream*>(nullptr));
    EXPECT_EQ(Show(target.GetLast()), "ADD(1, SUM(A1, 2))");
}

// ---- a reader's round trip ----

TEST(FormulaRoundTrip, TokensPushedInReversePolishOrderComeBackInThatOrder)
{
    // IF(A1 > 2, "yes", SUM(B1:C3, -1.5, PI()))
    struct Step {
        std::unique_ptr<DToken> token;
        const char* seen;
    };
    // The stream grows to five tokens after PI, which has no slots and takes nothing. SUM takes
    // the block, -1.5 and PI and leaves three: GT, "yes" and itself. IF takes those and leaves
    // one.
    Step steps[] = {
        {Cell(0, 0), "A1"},
        {Int(2), "2"},
        {Slots(KPL_GT, 2), "GT/2"},
        {Text("yes"), "\"yes\""},
        {Block(1, 0, 2, 2), "B1:C3"},
        {Float(-1.5), "-1.5f"},
        {Slots(KPL_PI_FUNC, 0), "PI/0"},
        {Slots(KPL_SUM_FUNC, 3), "SUM/3"},
        {Slots(KPL_IF_FUNC, 3), "IF/3"},
    };
    DFormulaStream f;
    std::vector<std::string> pushed;
    for (Step& s : steps) {
        // Function tokens have to go through PushFunctionToken, which fills their slots from the
        // stream; operands are just appended.
        if (s.token->IsFunctionToken())
            f.PushFunctionToken(static_cast<DFunctionToken*>(s.token.get()));
        else
            f.PushToken(s.token.get());
        pushed.push_back(s.seen);
    }
    ASSERT_EQ(f.GetNumTokens(), 1);
    EXPECT_EQ(f.Validate(Accept), 0);
    // The walk gives back the pushed order, function tokens included, so a writer can emit the
    // formula as a reader took it in.
    EXPECT_EQ(WalkOf(f), pushed);
    EXPECT_EQ(Show(f.GetLast()), "IF(GT(A1, 2), \"yes\", SUM(B1:C3, -1.5f, PI()))");
}

}  // namespace
