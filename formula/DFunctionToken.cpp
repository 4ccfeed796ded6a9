/*
 * Implements the inner node of a formula tree: a function or operator token that owns its argument
 * tokens, some of which may be absent. Validation, dumping and the postfix walk descend through
 * the arguments, while AdjustThis and Negate build new trees and leave this one unchanged. currArg
 * is both the slot last stored and the cursor of the walk, so ResetCurrArgIndex must run before a
 * walk with GetNextToken. The table of permitted argument counts is filled when the first function
 * token is constructed.
 */
#include "formula/DFunctionToken.h"

#include <cmath>
#include <utility>

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"
#include "formula/DStringToken.h"
#include "formula/DValueToken.h"
#include "formula/TokenRewrite.h"

using ssmodel_detail::AsFunctionToken;
using ssmodel_detail::AsValueToken;

DFunctionToken::DFunctionToken() : returnType(0), currArg(-1)
{
    // The flag is set before the table is filled, so a function token constructed during the
    // filling does not start it again.
    if (!numberOfArgsDefined) {
        numberOfArgsDefined = true;
        DefineNumOfArgs();
    }
}

DFunctionToken::DFunctionToken(const DFunctionToken& other) : DFunctionToken()
{
    Copy(&other);
}

DFunctionToken& DFunctionToken::operator=(const DFunctionToken& other)
{
    if (this != &other)
        Copy(&other);
    return *this;
}

DFunctionToken::~DFunctionToken() = default;

long DFunctionToken::Validate()
{
    long status = ValidateNumArgs();
    if (SSReason(status) != 0)
        return status;
    status = DToken::Validate();
    if (SSReason(status) != 0)
        return status;
    for (const std::unique_ptr<DToken>& arg : args) {
        // An absent argument is no error here, though it still counts towards the number of
        // arguments.
        if (!arg)
            continue;
        status = arg->Validate();
        if (SSReason(status) != 0)
            return status;
    }
    return SS_OK;
}

DToken* DFunctionToken::AdjustThis(double delta) const
{
    DFunctionToken* sum = static_cast<DFunctionToken*>(Clone());
    if (delta == 0.0)
        return sum;

    const long type = GetType();
    if (type == KPL_ADD || type == KPL_SUB) {
        for (long i = sum->GetNumArgs() - 1; i >= 0; --i) {
            DValueToken* value = AsValueToken(sum->GetArg(i));
            if (value == nullptr)
                continue;
            // In a difference the second operand counts negatively, so delta is turned round for
            // it: x - 5 shifted by 2 becomes x - 3. The search runs from the last argument and
            // stops at the first constant it finds.
            value->AdjustValue((type == KPL_SUB && i == 1) ? -delta : delta);
            if (value->GetFloatVal() != 0.0)
                return sum;

            // The constant vanished: drop it from the sum.
            if (sum->GetNumArgs() > 2) {
                sum->DeleteArg(i);
                return sum;
            }
            DToken* rest = nullptr;
            if (sum->GetNumArgs() == 2) {
                // 1 - i is the other of the two slots. Releasing it lets the operand outlive sum:
                // x - 2 shifted by 2 returns plain x.
                rest = sum->ReleaseArg(1 - i);
                if (rest != nullptr && i == 0 && type == KPL_SUB) {
                    // 0 - x is -x
                    DToken* negated = rest->Negate();
                    delete rest;
                    rest = negated;
                }
            }
            if (rest == nullptr)  // no other operand: the sum is the zero constant itself
                rest = sum->ReleaseArg(i);
            delete sum;
            // The parent link still points to the deleted sum and must be cut before the token is
            // handed out.
            rest->SetParentToken(nullptr);
            return rest;
        }
    }

    // No constant can absorb delta, so the clone becomes the first operand of a new sum or
    // difference. The amount is kept positive: x shifted by -3 gives x - 3, not x + -3.
    DFunctionToken* wrapped = new DFunctionToken();
    wrapped->SetType(delta > 0.0 ? KPL_ADD : KPL_SUB);
    wrapped->SetReturnType(0);
    wrapped->SetNumArgs(2);
    wrapped->SetArgNoClone(0, sum);
    // SetArg stores a clone, so this token can live on the stack.
    DValueToken amount;
    amount.SetFloatVal(std::fabs(delta));
    wrapped->SetArg(1, &amount);
    return wrapped;
}

DToken* DFunctionToken::Negate() const
{
    const long type = GetType();
    if (type == KPL_UMINUS) {
        // Negating -x gives a clone of x. A minus without operand gives null, so callers must be
        // ready for that.
        const DToken* operand = args.empty() ? nullptr : args[0].get();
        return operand != nullptr ? operand->Clone() : nullptr;
    }
    if (type == KPL_ADD || type == KPL_SUB) {
        DFunctionToken* negated = static_cast<DFunctionToken*>(Clone());
        // The operator stays and both operands are negated: a - b becomes (-a) - (-b).
        for (long i = 0; i < 2 && i < negated->GetNumArgs(); ++i) {
            // The test reads this token's slot, not the copy's, because Clone has filled an empty
            // slot there with the invalid marker.
            if (!args[i]) {  // an absent operand stays absent
                negated->args[i].reset();
                continue;
            }
            DToken* operand = negated->args[i].get();
            DToken* minus = operand->Negate();
            negated->args[i].reset(minus);
            if (minus != nullptr)
                minus->SetParentToken(negated);
        }
        return negated;
    }
    return DToken::Negate();
}

bool DFunctionToken::IsFunctionToken() const
{
    return true;
}

DToken* DFunctionToken::Clone() const
{
    DFunctionToken* copy = new DFunctionToken();
    copy->Copy(this);
    return copy;
}

void DFunctionToken::DumpData(std::ofstream& out, long depth, char* indent)
{
    DToken::DumpData(out, depth, indent);
    if (args.empty()) {
        out << "( )";
        return;
    }
    out << "( ";
    ssmodel_detail::EndLine(out);
    // indent is one buffer shared by the whole dump. This level writes positions depth and depth +
    // 1 and each nested function one further, so the caller must provide room for the deepest
    // nesting.
    indent[depth] = '\t';
    indent[depth + 1] = '\0';
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i])
            args[i]->DumpData(out, depth + 1, indent);
        else
            out << indent << "*NO_ARG*";
        if (i + 1 < args.size()) {
            out << ", ";
            ssmodel_detail::EndLine(out);
        }
    }
    ssmodel_detail::EndLine(out);
    out << indent << ")";
    // Cuts the indent back to the caller's depth.
    indent[depth] = '\0';
}

long DFunctionToken::Copy(const DFunctionToken* src)
{
    if (src == nullptr)
        return SSR_NULL_ARG;
    if (src == this)
        return SS_OK;

    // Clone the source's arguments before letting go of our own, so that copying from
    // a token inside this subtree stays sound.
    std::vector<std::unique_ptr<DToken>> copies;
    copies.reserve(src->args.size());
    for (const std::unique_ptr<DToken>& arg : src->args) {
        if (arg) {
            copies.emplace_back(arg->Clone());
        } else {
            // A missing argument becomes the invalid marker, so the copy fails validation.
            std::unique_ptr<DToken> marker(new DToken());
            marker->SetType(KPL_INVALID_FUNC);
            copies.push_back(std::move(marker));
        }
    }
    // These are read before args is replaced, since that step may destroy src.
    const long type = src->GetType();
    const long srcReturnType = src->returnType;
    const long srcCurrArg = src->currArg;

    args = std::move(copies);
    for (const std::unique_ptr<DToken>& arg : args)
        arg->SetParentToken(this);
    SetType(type);
    returnType = srcReturnType;
    // Storing each argument leaves the cursor on the last slot.
    currArg = args.empty() ? srcCurrArg : static_cast<long>(args.size()) - 1;
    return SS_OK;
}

long DFunctionToken::SetReturnType(long t)
{
    returnType = t;
    return SS_OK;
}

long DFunctionToken::GetReturnType() const
{
    return returnType;
}

long DFunctionToken::SetNumArgs(long n)
{
    if (n < 0 || n > MAX_ARGS)
        return SSR_BAD_COUNT;
    if (args.empty()) {
        args.resize(static_cast<size_t>(n));
        return SS_OK;
    }
    if (n == GetNumArgs())
        return SSR_ARGS_UNCHANGED;
    // Shrinking deletes the arguments from n on; growing adds empty slots.
    AdjustArgArray(n);
    return SSR_ARGS_RESIZED;
}

long DFunctionToken::GetNumArgs() const
{
    return static_cast<long>(args.size());
}

long DFunctionToken::SetArg(long i, const DToken* t)
{
    if (t == nullptr)
        return SSR_NULL_ARG;
    if (i < 0)
        return SSR_INDEX_OUT_OF_RANGE;
    // The index is checked before cloning because SetArgNoClone does not take over a token it
    // rejects, and the clone would then have no owner.
    if (i >= MAX_ARGS)
        return SSR_BAD_COUNT;
    return SetArgNoClone(i, t->Clone());
}

long DFunctionToken::SetArgNoClone(long i, DToken* t)
{
    if (t == nullptr)
        return SSR_NULL_ARG;
    if (i < 0)
        return SSR_INDEX_OUT_OF_RANGE;
    if (i >= GetNumArgs()) {
        if (i + 1 > MAX_ARGS)
            return SSR_BAD_COUNT;
        // Storing past the end opens empty slots in between: with 1 argument, i = 3 gives 4 slots,
        // with 1 and 2 empty.
        AdjustArgArray(i + 1);
    }
    // Resetting the slot with the pointer it already holds would delete the very token being
    // stored.
    if (args[i].get() != t)
        args[i].reset(t);
    t->SetParentToken(this);
    currArg = i;
    return SS_OK;
}

// Unlike SetArg, this does not grow the list or delete the old argument. ValidateToken relies on
// that, as the old argument is already disposed of when it calls this.
long DFunctionToken::ReplaceArg(long i, const DToken* t)
{
    if (t == nullptr)
        return SSR_NULL_ARG;
    if (i < 0 || i >= GetNumArgs())
        return SSR_INDEX_OUT_OF_RANGE;
    DToken* copy = t->Clone();
    // The replaced argument is the caller's from now on.
    (void)args[i].release();
    args[i].reset(copy);
    copy->SetParentToken(this);
    currArg = i;
    return SS_OK;
}

long DFunctionToken::DeleteArg(long i)
{
    if (i < 0 || i >= GetNumArgs())
        return SSR_INDEX_OUT_OF_RANGE;
    // Later arguments move down by one, while currArg keeps its value.
    args.erase(args.begin() + i);
    return SS_OK;
}

long DFunctionToken::DeleteArgs()
{
    args.clear();
    args.shrink_to_fit();
    return SS_OK;
}

long DFunctionToken::SwapArgs(long i, long j)
{
    if (i == j)
        return SS_OK;
    if (i < 0 || i >= GetNumArgs() || j < 0 || j >= GetNumArgs())
        return SSR_INDEX_OUT_OF_RANGE;
    std::swap(args[i], args[j]);
    return SS_OK;
}

DToken* DFunctionToken::GetArg(long i)
{
    if (i < 0 || i >= GetNumArgs())
        return nullptr;
    return args[i].get();
}

long DFunctionToken::AdjustArg(long i, double d)
{
    DToken* arg = GetArg(i);
    if (arg == nullptr)
        return SSR_INVALID_FORMULA;
    DToken* adjusted = arg->AdjustThis(d);
    // The old argument must live until AdjustThis has built the new token from it; this reset then
    // deletes it.
    args[i].reset(adjusted);
    adjusted->SetParentToken(this);
    return SS_OK;
}

long DFunctionToken::GetCurrArgIndex() const
{
    return currArg;
}

long DFunctionToken::SetCurrArgIndex(long i)
{
    currArg = i;
    return SS_OK;
}

long DFunctionToken::ResetCurrArgIndex()
{
    currArg = 0;
    // Nested functions are reset too, since GetNextToken compares their cursor with their argument
    // count to see whether they are finished.
    for (const std::unique_ptr<DToken>& arg : args) {
        DFunctionToken* f = AsFunctionToken(arg.get());
        if (f != nullptr)
            f->ResetCurrArgIndex();
    }
    return SS_OK;
}

DToken* DFunctionToken::GetNextToken()
{
    const long n = GetNumArgs();
    // The cursor runs over the arguments from 0 to n - 1, stands at n when this token itself is
    // due, and at n + 1 when the walk is over. For f(a, g(b)) the calls return a, b, g, f and then
    // null.
    if (currArg == n) {  // a function follows its arguments
        currArg = n + 1;
        return this;
    }
    if (currArg > n || currArg < 0)
        return nullptr;

    std::unique_ptr<DToken>& slot = args[currArg];
    // The walk changes the tree: an absent argument is filled for good with a placeholder string
    // token, so that a token can be returned for its place.
    if (!slot) {
        DStringToken* placeholder = new DStringToken();
        placeholder->SetString(DString("*NO_ARG*"));
        placeholder->SetParentToken(this);
        slot.reset(placeholder);
    }
    DFunctionToken* f = AsFunctionToken(slot.get());
    // A nested function with arguments left continues its own walk. Once they are used up, or when
    // it has none, this token returns it like a plain argument and moves on.
    if (f != nullptr && f->currArg < f->GetNumArgs())
        return f->GetNextToken();
    ++currArg;
    return slot.get();
}

long DFunctionToken::GetNumTokens() const
{
    // Counts the slots below this token, empty ones included, but not the token itself: f(a, g(b))
    // gives 2 + 1 = 3.
    long count = GetNumArgs();
    for (const std::unique_ptr<DToken>& arg : args) {
        const DFunctionToken* f = AsFunctionToken(arg.get());
        if (f != nullptr)
            count += f->GetNumTokens();
    }
    return count;
}

long DFunctionToken::ValidateNumArgs()
{
    const std::pair<short, short>& counts = GetNumberOfArgsPair(GetType());
    const long n = GetNumArgs();
    // An upper count of -1 means no limit, so the pair (1, -1) accepts one argument or more.
    if (n < counts.first || (counts.second != -1 && n > counts.second))
        return SSR_INVALID_FORMULA;
    return SS_OK;
}

void DFunctionToken::AdjustArgArray(long n)
{
    args.resize(static_cast<size_t>(n));
}

DToken* DFunctionToken::ReleaseArg(long i)
{
    if (i < 0 || i >= GetNumArgs())
        return nullptr;
    // The slot remains, empty, and the caller owns the token, whose parent link still points here
    // until the caller changes it.
    return args[i].release();
}
