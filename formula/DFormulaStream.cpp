/*
 * Builds a formula tree from tokens pushed in postfix order, then walks, checks and copies it.
 * Operands go in first; PushFunctionToken pops as many as its function takes and pushes the
 * resulting subtree, so a complete formula ends as one root token. GetNextToken reads the tree
 * back in postfix order and keeps its place in walkPosition, which pushes, pops, copies and
 * Validate reset. Validate runs the caller's check down the tree, lets it replace tokens, and
 * folds constants through ReduceFunc where an argument was replaced.
 */
#include "formula/DFormulaStream.h"

#include "SSStatus.h"
#include "formula/DValueToken.h"
#include "formula/TokenRewrite.h"

using ssmodel_detail::AsFunctionToken;
using ssmodel_detail::AsValueToken;

namespace {

DToken* NewInvalidMarker()
{
    DToken* marker = new DToken();
    marker->SetType(KPL_INVALID_FUNC);
    return marker;
}

}  // namespace

DFormulaStream::DFormulaStream() : walkPosition(nullptr), valid(true) {}

DFormulaStream::DFormulaStream(const DFormulaStream& other)
    : DTokenStream(), walkPosition(nullptr), valid(true)
{
    Copy(&other);
}

DFormulaStream& DFormulaStream::operator=(const DFormulaStream& other)
{
    Copy(&other);
    return *this;
}

DFormulaStream::~DFormulaStream() = default;

DToken* DFormulaStream::PushToken(const DToken* t)
{
    if (!valid)
        return nullptr;
    walkPosition = nullptr;
    return DTokenStream::PushToken(t);
}

DToken* DFormulaStream::PopToken()
{
    if (!valid)
        return nullptr;
    walkPosition = nullptr;
    return DTokenStream::PopToken();
}

DFunctionToken* DFormulaStream::PushFunctionToken(DFunctionToken* f)
{
    if (f == nullptr)
        return nullptr;
    DFunctionToken* c = static_cast<DFunctionToken*>(f->Clone());
    const long n = c->GetNumArgs();
    // The first of the n operands pushed becomes argument 0.
    for (long i = 0; i < n; ++i) {
        // Operands come off in reverse: with 3 arguments the first pop fills argument 2 and the
        // last fills argument 0. When the stream runs out, the clone keeps what it had in that
        // slot, which for an empty one is the invalid marker DFunctionToken::Copy puts there.
        DToken* operand = PopToken();
        if (operand != nullptr)
            c->SetArgNoClone(n - 1 - i, operand);
    }
    PushTokenNoClone(c);
    walkPosition = nullptr;
    return c;
}

DToken* DFormulaStream::GetNextToken()
{
    DToken* root = GetLast();
    if (root == nullptr)
        return nullptr;
    DFunctionToken* f = AsFunctionToken(root);
    // No walk is under way, so the cursors of the whole tree return to their first argument;
    // otherwise they would stay where the last walk left them. For 1 + 2 the calls then return 1,
    // 2, the plus and null, and a further call starts over.
    if (walkPosition == nullptr && f != nullptr)
        f->ResetCurrArgIndex();
    if (walkPosition == root) {  // the root came last: this walk is over
        walkPosition = nullptr;
        return nullptr;
    }
    if (f == nullptr) {
        walkPosition = root;
        return root;
    }
    walkPosition = f->GetNextToken();
    return walkPosition;
}

long DFormulaStream::Validate(CheckFunction check)
{
    // A complete formula has exactly one root. This turns away an empty stream and leftover
    // operands, and ensures that GetLast has a token to return.
    if (GetNumTokens() != 1)
        return SSR_TOKEN_NOT_FOUND;
    DToken* inStream = GetLast();
    if (inStream->GetType() == KPL_INVALID_FUNC)
        return SSR_INVALID_FORMULA;
    if (check == nullptr)  // a caller error: the formula stays as it is
        return SSR_NULL_ARG;

    DToken* root = inStream;
    long status = ValidateToken(&root, check);
    // A failure below the root gives up the whole formula, not just the failing token: the tree
    // becomes one invalid marker and status becomes SSR_INVALID_FORMULA.
    if (SSReason(status) != 0)
        status = InvalidateStream(&root);
    if (root != inStream) {
        const long replaced = Replace(inStream, root);
        if (replaced != SS_OK)
            status = replaced;
    }
    walkPosition = nullptr;
    return SSReason(status) == 0 ? 0 : status;
}

long DFormulaStream::ValidateToken(DToken** p, CheckFunction check)
{
    if (p == nullptr)
        return SSR_NULL_ARG;
    DToken* const t = *p;
    if (t == nullptr)
        return SSR_INVALID_FORMULA;
    if (check == nullptr)
        return SSR_NULL_ARG;

    // For a function token this covers the whole subtree, so check runs after the argument counts
    // below have passed.
    long status = t->Validate();
    if (SSReason(status) != 0)
        return status;
    // check may replace the token in *p and dispose of the old one. From here on t serves for
    // pointer comparison only and must not be dereferenced.
    status = check(p);
    if (SSReason(status) != 0)
        return status;
    if (*p == nullptr)  // the check took the token away without a replacement
        return SSR_INVALID_FORMULA;

    DToken* n = *p;
    if (n != t) {
        // A replacement function token wraps what was checked: go on below its first
        // argument.
        DFunctionToken* wrapper = AsFunctionToken(n);
        if (wrapper != nullptr) {
            n = wrapper->GetArg(0);
            if (n == nullptr)
                return status;
        }
    }
    DFunctionToken* node = AsFunctionToken(n);
    if (node == nullptr)
        return status;

    for (long i = 0; i < node->GetNumArgs(); ++i) {
        DToken* const held = node->GetArg(i);
        DToken* arg = held;
        const long argStatus = ValidateToken(&arg, check);
        if (arg != held) {
            // Whoever replaced the argument disposed of the one in the slot: install the
            // replacement before anything else, so the tree never keeps a stale pointer.
            if (arg != nullptr) {
                // ReplaceArg stores a clone and lets go of the old pointer without deleting it, so
                // arg itself still has to be deleted here.
                node->ReplaceArg(i, arg);
                delete arg;
            } else {
                (void)node->ReleaseArg(i);
            }
            if (SSReason(argStatus) != 0)
                return argStatus;
            status = argStatus;
            ReduceFunc(p);
            // ReduceFunc may have deleted the token in *p, which can be node itself, so the loop
            // must not go on once *p differs from t.
            if (*p != t)
                return status;
            continue;
        }
        if (SSReason(argStatus) != 0)
            return argStatus;
        status = argStatus;
    }
    return status;
}

// This form empties the stream and makes later PushToken and PopToken calls return null. The
// overload taking a pointer swaps a single token for the marker and leaves valid alone.
long DFormulaStream::InvalidateStream()
{
    ClearStream();
    PushTokenNoClone(NewInvalidMarker());
    valid = false;
    walkPosition = nullptr;
    return SS_OK;
}

bool DFormulaStream::IsValidStream()
{
    return valid;
}

void DFormulaStream::Copy(const DFormulaStream* src)
{
    if (src == nullptr || src == this)
        return;
    DTokenStream::Copy(src);
    // The old position pointed into the tokens just replaced.
    walkPosition = nullptr;
}

DFormulaStream* DFormulaStream::Clone() const
{
    DFormulaStream* copy = new DFormulaStream();
    copy->Copy(this);
    return copy;
}

void DFormulaStream::DumpPolishStream(std::ofstream& out, long depth, char* indent)
{
    walkPosition = nullptr;  // the dump shows the whole formula
    bool first = true;
    for (DToken* t = GetNextToken(); t != nullptr; t = GetNextToken()) {
        if (!first)
            out << ", ";
        first = false;
        DFunctionToken* f = AsFunctionToken(t);
        if (f != nullptr) {
            // The qualified call prints the function's own token without its arguments, which the
            // walk has already delivered.
            f->DToken::DumpData(out, depth, indent);
            out << " : " << f->GetNumArgs();
        } else {
            t->DumpData(out, depth, indent);
        }
    }
}

long DFormulaStream::InvalidateStream(DToken** p)
{
    if (p != nullptr) {
        delete *p;
        *p = NewInvalidMarker();
    }
    return SSR_INVALID_FORMULA;
}

// Folds a two-operand sum or difference of a function and a constant by shifting the function with
// AdjustThis: (A + 3) + 5 becomes A + 8. In 5 - f the function is negated and then shifted by 5.
// Other shapes are left as they are, with status 0.
long DFormulaStream::ReduceFunc(DToken** p)
{
    if (p == nullptr || *p == nullptr)
        return SSR_INVALID_FORMULA;
    DFunctionToken* f = AsFunctionToken(*p);
    if (f == nullptr || (f->GetType() != KPL_ADD && f->GetType() != KPL_SUB) ||
        f->GetNumArgs() != 2)
        return 0;
    const bool subtract = f->GetType() == KPL_SUB;
    DToken* first = f->GetArg(0);
    DToken* second = f->GetArg(1);

    DToken* left = nullptr;
    DToken* right = nullptr;
    if (AsFunctionToken(first) != nullptr && AsValueToken(second) != nullptr) {
        left = first->Clone();
        right = subtract ? second->Negate() : second->Clone();
    } else if (AsValueToken(first) != nullptr && AsFunctionToken(second) != nullptr) {
        left = subtract ? second->Negate() : second->Clone();
        right = first->Clone();
    } else {
        return 0;
    }
    const DValueToken* amount = AsValueToken(right);
    if (left == nullptr || amount == nullptr) {  // nothing to fold into
        delete left;
        delete right;
        return 0;
    }
    DToken* result = left->AdjustThis(amount->GetFloatVal());
    delete left;
    delete right;
    // This also deletes first and second, which f owns; result was built from clones and does not
    // depend on them.
    delete f;
    *p = result;
    return 0;
}
