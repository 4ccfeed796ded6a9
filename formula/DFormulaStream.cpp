#include "formula/DFormulaStream.h"

#include <deque>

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
    walkPosition = ResumeWalkAt(f)->GetNextToken();
    return walkPosition;
}

DFunctionToken* DFormulaStream::ResumeWalkAt(DFunctionToken* root)
{
    // The cursors lead from the root down to the function token that gave the previous
    // token, or to its holder once that function token is complete: the next step starts
    // there, so a whole walk is linear in the tree whatever its depth. Any sign that the
    // tree changed under the walk falls back to following the cursors from the root.
    if (walkPosition == nullptr)
        return root;
    DFunctionToken* gave = AsFunctionToken(walkPosition->GetParentToken());
    if (gave == nullptr)
        return root;
    const long n = gave->GetNumArgs();
    const long at = gave->GetCurrArgIndex();
    if (at < 1 || at > n || gave->GetArg(at - 1) != walkPosition)
        return root;
    if (at < n || gave == root)
        return gave;
    DFunctionToken* holder = AsFunctionToken(gave->GetParentToken());
    if (holder == nullptr)
        return root;
    const long slot = holder->GetCurrArgIndex();
    if (slot < 0 || slot >= holder->GetNumArgs() || holder->GetArg(slot) != gave)
        return root;
    return holder;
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
    if (*p == nullptr)
        return SSR_INVALID_FORMULA;
    if (check == nullptr)
        return SSR_NULL_ARG;

    // One frame per token on the path from *p down to the token being checked, kept on an
    // explicit stack so that a tree of any depth is validated with constant stack. A
    // subtree is validated whole once, where the walk enters it; its tokens are then only
    // checked, so the work is linear in the tree. What a check puts in place of a token
    // is validated whole again where the walk enters it.
    struct Frame {
        DToken** p;            // the slot being validated (&arg below the top)
        DToken* arg;           // below the top: the frame's copy of its holder's slot
        DToken* held;          // what the holder's slot held when the frame began
        DToken* t;             // *p on entry
        DFunctionToken* node;  // the token whose arguments are validated, once entered
        long i;                // the next argument of node
        long status;
        bool entered;
        bool trusted;          // validated whole above and not replaced since
        bool childrenTrusted;
    };
    std::deque<Frame> frames;  // a deque keeps every frame in place while others come and go
    frames.push_back(Frame{p, nullptr, nullptr, nullptr, nullptr, 0, 0, false, false, false});
    for (;;) {
        Frame& fr = frames.back();
        long status = 0;
        if (!fr.entered) {
            fr.entered = true;
            fr.t = *fr.p;
            bool ended = false;
            if (fr.t == nullptr) {
                status = SSR_INVALID_FORMULA;
                ended = true;
            }
            if (!ended && !fr.trusted) {
                status = fr.t->Validate();
                ended = SSReason(status) != 0;
            }
            if (!ended) {
                status = check(fr.p);
                ended = SSReason(status) != 0;
            }
            if (!ended && *fr.p == nullptr) {  // taken away without a replacement
                status = SSR_INVALID_FORMULA;
                ended = true;
            }
            if (!ended) {
                DToken* n = *fr.p;
                const bool replaced = n != fr.t;
                if (replaced) {
                    // A replacement function token wraps what was checked: go on below
                    // its first argument.
                    DFunctionToken* wrapper = AsFunctionToken(n);
                    if (wrapper != nullptr)
                        n = wrapper->GetArg(0);
                }
                fr.node = AsFunctionToken(n);
                fr.status = status;
                fr.childrenTrusted = !replaced;
                ended = fr.node == nullptr;
            }
            if (!ended)
                continue;
        } else if (fr.i < fr.node->GetNumArgs()) {
            DToken* const slot = fr.node->GetArg(fr.i);
            const bool trusted = fr.childrenTrusted;
            frames.push_back(Frame{nullptr, slot, slot, nullptr, nullptr, 0, 0, false, trusted, false});
            frames.back().p = &frames.back().arg;
            continue;
        } else {
            status = fr.status;
        }

        // The frame on top ended with `status`; hand it to its holder, which may end too.
        for (;;) {
            if (frames.size() == 1)
                return status;
            DToken* const arg = frames.back().arg;
            DToken* const held = frames.back().held;
            frames.pop_back();
            Frame& holder = frames.back();
            if (arg != held) {
                // Whoever replaced the argument disposed of the one in the slot: install
                // the replacement before anything else, so the tree never keeps a stale
                // pointer.
                if (arg != nullptr) {
                    holder.node->ReplaceArg(holder.i, arg);
                    delete arg;
                } else {
                    (void)holder.node->ReleaseArg(holder.i);
                }
                if (SSReason(status) != 0)
                    continue;
                holder.status = status;
                ReduceFunc(holder.p);
                if (*holder.p != holder.t)
                    continue;
            } else {
                if (SSReason(status) != 0)
                    continue;
                holder.status = status;
            }
            ++holder.i;
            break;
        }
    }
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

long DFormulaStream::Replace(const DToken* old, DToken* replacement)
{
    walkPosition = nullptr;  // a walk under way starts again
    return DTokenStream::Replace(old, replacement);
}

long DFormulaStream::ClearStream()
{
    walkPosition = nullptr;
    return DTokenStream::ClearStream();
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
