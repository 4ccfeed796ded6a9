// The library's explicit-stack tree operations against the plain recursive ones of
// tests/reference on random small trees (fixed seed): the same statuses, counts, walks,
// dumps, negations, copies, and writer checks called in the same order with the same
// resulting trees.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FormulaTestUtil.h"
#include "SSStatus.h"
#include "TestUtil.h"
#include "formula/DFormulaStream.h"
#include "reference/ReferenceFormula.h"

namespace {

using namespace ftest;

// Random trees of operators and functions, some with wrong argument counts, empty slots
// and invalid markers, over numbers (zero among them, so sums fold away), texts and cells.
class TreeMaker {
public:
    explicit TreeMaker(unsigned seed) : rng_(seed) {}

    std::unique_ptr<DToken> Make(int depth)
    {
        if (depth == 0 || Pick(4) == 0)
            return Leaf();
        static const long kTypes[] = {KPL_ADD, KPL_SUB, KPL_UMINUS, KPL_SUM_FUNC, KPL_PAREN, KPL_PI_FUNC, KPL_IF_FUNC};
        std::unique_ptr<DFunctionToken> f(new DFunctionToken());
        f->SetType(kTypes[Pick(7)]);
        const long n = f->GetType() == KPL_PAREN || f->GetType() == KPL_UMINUS ? 1 - (Pick(12) == 0) : Pick(4);
        f->SetNumArgs(n);
        for (long i = 0; i < n; ++i) {
            if (Pick(25) == 0)
                continue;  // an empty slot
            reference::Adopt::Into(f.get(), i, Make(depth - 1).release());  // empty slots stay empty
        }
        return f;
    }

private:
    long Pick(long n) { return std::uniform_int_distribution<long>(0, n - 1)(rng_); }

    std::unique_ptr<DToken> Leaf()
    {
        switch (Pick(9)) {
        case 0: return Text("t");
        case 1: return Cell(Pick(3), Pick(3));
        case 2: return Float(0.5 * static_cast<double>(Pick(5)) - 1.0);
        case 3:
            if (Pick(6) == 0)
                return Plain(KPL_INVALID_FUNC);
            return Plain(KPL_UNDEFINED);
        default: return Int(static_cast<short>(Pick(5) - 2));
        }
    }

    std::mt19937 rng_;
};

// The types the checks were given, in order, and the checks of the comparison.
std::vector<long> seen;

long Accept(DToken** t)
{
    seen.push_back((*t)->GetType());
    return 0;
}

long RejectTexts(DToken** t)
{
    seen.push_back((*t)->GetType());
    return (*t)->GetType() == KPL_STRING ? SSR_INVALID_FORMULA : 0;
}

long IntsToFloats(DToken** t)
{
    seen.push_back((*t)->GetType());
    if ((*t)->GetType() != KPL_INT)
        return 0;
    DValueToken* replacement = new DValueToken();
    replacement->SetFloatVal(static_cast<DValueToken*>(*t)->GetFloatVal() + 1.0);
    delete *t;
    *t = replacement;
    return 0;
}

// Wraps sums and cells in parentheses holding a copy; the walk goes on below the copy.
long WrapSumsAndCells(DToken** t)
{
    seen.push_back((*t)->GetType());
    if ((*t)->GetType() != KPL_SUM_FUNC && (*t)->GetType() != KPL_CELL)
        return 0;
    DFunctionToken* paren = new DFunctionToken();
    paren->SetType(KPL_PAREN);
    paren->SetNumArgs(1);
    paren->SetArg(0, *t);
    delete *t;
    *t = paren;
    return 0;
}

// A copy that keeps empty slots empty (Clone turns them into invalid markers).
DToken* CopyKeepingEmpty(DToken* t)
{
    if (!t->IsFunctionToken())
        return t->Clone();
    DFunctionToken* f = static_cast<DFunctionToken*>(t);
    DFunctionToken* copy = new DFunctionToken();
    copy->SetType(f->GetType());
    copy->SetNumArgs(f->GetNumArgs());
    for (long i = 0; i < f->GetNumArgs(); ++i)
        if (f->GetArg(i) != nullptr)
            reference::Adopt::Into(copy, i, CopyKeepingEmpty(f->GetArg(i)));
    return copy;
}

// A stream that adopts a tree as it is.
struct AdoptingStream : DFormulaStream {
    using DFormulaStream::PushTokenNoClone;
};

std::string Shown(DToken* t)
{
    return Show(t);
}

std::string DumpText(const std::function<void(std::ofstream&, long, char*)>& dump)
{
    return sstest::CaptureDump(dump, 2);
}

TEST(ReferenceFormula, RandomTreesAgreeWithTheRecursiveOperations)
{
    TreeMaker maker(20270102);
    // Trees first where a check's replacement holds what the tree did not: a copy of an
    // empty slot is the invalid marker, which is validated where the walk reaches it.
    std::vector<std::unique_ptr<DToken>> fixed;
    fixed.push_back(Fn(KPL_SUM_FUNC, {Cell(0, 0).get(), nullptr}));
    fixed.push_back(Fn(KPL_SUM_FUNC, {Int(1).get(), nullptr}));
    fixed.push_back(Fn(KPL_ADD, {Int(1).get(), nullptr}));
    reference::Adopt::Into(static_cast<DFunctionToken*>(fixed.back().get()), 1,
                           Fn(KPL_SUM_FUNC, {nullptr, Int(1).get()}).release());
    long valid = 0;
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(round);
        std::unique_ptr<DToken> tree =
            round < static_cast<int>(fixed.size()) ? std::move(fixed[round]) : maker.Make(1 + round % 7);
        DFunctionToken* f = tree->IsFunctionToken() ? static_cast<DFunctionToken*>(tree.get()) : nullptr;
        const std::string before = Shown(tree.get());

        EXPECT_EQ(tree->Validate(), reference::Validate(tree.get()));
        if (f != nullptr) {
            EXPECT_EQ(f->GetNumTokens(), reference::NumTokens(f));
        }

        // Negation and copies leave the tree alone and agree with the plain versions.
        std::unique_ptr<DToken> negated(tree->Negate());
        std::unique_ptr<DToken> expectedNegated(reference::Negate(tree.get()));
        EXPECT_EQ(Shown(negated.get()), Shown(expectedNegated.get())) << before;
        std::unique_ptr<DToken> copy(tree->Clone());
        std::string marked = before;
        for (size_t at = marked.find('_'); at != std::string::npos; at = marked.find('_'))
            marked.replace(at, 1, "#171");
        EXPECT_EQ(Shown(copy.get()), marked);
        EXPECT_EQ(Shown(tree.get()), before);

        // The tree dump, byte for byte, at depth 2.
        EXPECT_EQ(DumpText([&](std::ofstream& out, long d, char* in) { tree->DumpData(out, d, in); }),
                  DumpText([&](std::ofstream& out, long d, char* in) { reference::Dump(tree.get(), out, d, in); }));

        // The walk of a stream and of the function token itself.
        std::vector<long> expectedWalk;
        reference::Walk(copy.get(), expectedWalk);
        DFormulaStream stream;
        stream.PushToken(copy.get());
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<long> walk;
            for (DToken* t = stream.GetNextToken(); t != nullptr; t = stream.GetNextToken())
                walk.push_back(t->GetType());
            EXPECT_EQ(walk, expectedWalk);
        }
        if (f != nullptr) {  // on a copy: the walk fills empty slots with placeholders
            std::unique_ptr<DToken> walked(CopyKeepingEmpty(f));
            DFunctionToken* g = static_cast<DFunctionToken*>(walked.get());
            std::vector<long> expectedRaw;
            reference::Walk(g, expectedRaw);
            std::vector<long> raw;
            g->ResetCurrArgIndex();
            for (DToken* t = g->GetNextToken(); t != nullptr && raw.size() <= expectedRaw.size(); t = g->GetNextToken())
                raw.push_back(t->GetType());
            EXPECT_EQ(raw, expectedRaw);
        }

        // Each writer check: the same calls, status and resulting formula.
        for (DFormulaStream::CheckFunction check : {Accept, RejectTexts, IntsToFloats, WrapSumsAndCells}) {
            AdoptingStream s;
            s.PushTokenNoClone(CopyKeepingEmpty(tree.get()));
            seen.clear();
            const long status = s.Validate(check);
            const std::vector<long> calls = seen;
            const std::string result = Shown(s.GetLast());

            DToken* root = CopyKeepingEmpty(tree.get());
            seen.clear();
            long expected = SSR_INVALID_FORMULA;
            if (root->GetType() != KPL_INVALID_FUNC)
                expected = reference::ValidateToken(&root, check);
            std::string expectedResult = "#171";
            if (SSReason(expected) == 0) {
                expected = 0;
                expectedResult = Shown(root);
                ++valid;
            } else {
                expected = SSR_INVALID_FORMULA;
            }
            delete root;
            EXPECT_EQ(status, expected);
            EXPECT_EQ(calls, seen);
            EXPECT_EQ(result, expectedResult);
        }
    }
    EXPECT_GT(valid, 1000);  // enough trees pass validation for the checks to matter
}

}  // namespace
