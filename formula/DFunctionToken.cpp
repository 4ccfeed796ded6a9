#include "formula/DFunctionToken.h"

#include <cmath>
#include <cstring>
#include <string>
#include <typeinfo>
#include <utility>

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"
#include "formula/DStringToken.h"
#include "formula/DValueToken.h"
#include "formula/TokenRewrite.h"

using ssmodel_detail::AsFunctionToken;
using ssmodel_detail::AsValueToken;

namespace {

// Levels of a function token's dump that indent further; deeper levels keep the
// indentation of the last one, so a dump stays linear in the size of the tree.
const long kMaxDumpIndentLevels = 32;

// True when t is exactly a DFunctionToken: its subtree can be walked here without
// calling an override of a derived class.
bool IsPlainFunction(const DToken* t)
{
    return t != nullptr && typeid(*t) == typeid(DFunctionToken);
}

DToken* NewInvalidMarker()
{
    DToken* marker = new DToken();
    marker->SetType(KPL_INVALID_FUNC);
    return marker;
}

}  // namespace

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

DFunctionToken::~DFunctionToken()
{
    // Subtrees are taken apart here, one token at a time, so that deleting a tree of any
    // depth needs no deeper stack: each function token below is emptied before it is
    // deleted.
    bool nested = false;
    for (const std::unique_ptr<DToken>& arg : args)
        if (arg && arg->IsFunctionToken())
            nested = true;
    if (!nested)
        return;
    std::vector<std::unique_ptr<DToken>> pending = std::move(args);
    while (!pending.empty()) {
        std::unique_ptr<DToken> t = std::move(pending.back());
        pending.pop_back();
        if (IsPlainFunction(t.get())) {
            DFunctionToken* f = static_cast<DFunctionToken*>(t.get());
            for (std::unique_ptr<DToken>& arg : f->args)
                if (arg)
                    pending.push_back(std::move(arg));
            f->args.clear();
        }
    }
}

long DFunctionToken::Validate()
{
    // Pre-order over the subtree with an explicit stack; the first failure is the result.
    std::vector<DToken*> pending;
    pending.push_back(this);
    while (!pending.empty()) {
        DToken* t = pending.back();
        pending.pop_back();
        if (t != this && !IsPlainFunction(t)) {
            const long status = t->Validate();
            if (SSReason(status) != 0)
                return status;
            continue;
        }
        DFunctionToken* f = static_cast<DFunctionToken*>(t);
        long status = f->ValidateNumArgs();
        if (SSReason(status) != 0)
            return status;
        status = f->DToken::Validate();
        if (SSReason(status) != 0)
            return status;
        for (size_t i = f->args.size(); i-- > 0;)
            if (f->args[i])
                pending.push_back(f->args[i].get());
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
        const DToken* operand = args.empty() ? nullptr : args[0].get();
        return operand != nullptr ? operand->Clone() : nullptr;
    }
    if (type != KPL_ADD && type != KPL_SUB)
        return DToken::Negate();

    // Minus a sum is the sum of its negated first two operands. The operands below the
    // top are negated as copies, in which an empty slot reads as the invalid marker; the
    // subtrees are negated with an explicit stack so a long chain needs no deeper stack.
    struct Pending {
        const DToken* source;           // the operand to negate (null: an empty slot)
        std::unique_ptr<DToken>* slot;  // where its negation goes
        DFunctionToken* holder;         // the token holding that slot
    };
    std::vector<Pending> pending;
    DFunctionToken* result = nullptr;
    DToken marker;
    marker.SetType(KPL_INVALID_FUNC);

    // A shell of sum f: type, return type and cursor as a copy has them, operands past
    // the second copied, the first two queued for negation (top: empty ones stay empty).
    auto shell = [&](const DFunctionToken* f, bool top) {
        DFunctionToken* negated = new DFunctionToken();
        negated->SetType(f->GetType());
        negated->returnType = f->returnType;
        negated->currArg = f->args.empty() ? f->currArg : static_cast<long>(f->args.size()) - 1;
        negated->args.resize(f->args.size());
        for (size_t i = 0; i < f->args.size(); ++i) {
            const DToken* operand = f->args[i].get();
            if (i < 2) {
                if (operand == nullptr && top)
                    continue;  // an absent operand stays absent
                pending.push_back({operand != nullptr ? operand : &marker, &negated->args[i], negated});
                continue;
            }
            negated->args[i].reset(operand != nullptr ? operand->Clone() : NewInvalidMarker());
            negated->args[i]->SetParentToken(negated);
        }
        return negated;
    };

    result = shell(this, true);
    while (!pending.empty()) {
        const Pending item = pending.back();
        pending.pop_back();
        DToken* minus = nullptr;
        const DFunctionToken* f = IsPlainFunction(item.source)
                                      ? static_cast<const DFunctionToken*>(item.source)
                                      : nullptr;
        if (f != nullptr && f->GetType() == KPL_UMINUS) {
            if (!f->args.empty())
                minus = f->args[0] ? f->args[0]->Clone() : NewInvalidMarker();
        } else if (f != nullptr && (f->GetType() == KPL_ADD || f->GetType() == KPL_SUB)) {
            minus = shell(f, false);
        } else {
            minus = item.source->Negate();
        }
        item.slot->reset(minus);
        if (minus != nullptr)
            minus->SetParentToken(item.holder);
    }
    return result;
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

    // Lines end without a flush each, the whole dump is flushed at its end.
    // The nested levels are written from a private indent: the caller's first `depth`
    // characters, then one tab per level down to kMaxDumpIndentLevels. Function tokens
    // below are walked with an explicit stack, so any depth is written with constant stack.
    std::string own(static_cast<size_t>(depth) + kMaxDumpIndentLevels + 4, '\0');
    std::memcpy(&own[0], indent, static_cast<size_t>(depth));
    char* buffer = &own[0];
    auto enter = [&](long level) {  // indent of `level` levels below this token
        const long tabs = level < kMaxDumpIndentLevels ? level : kMaxDumpIndentLevels;
        buffer[depth + tabs - 1] = '\t';
        buffer[depth + tabs] = '\0';
        return depth + tabs;
    };

    struct Frame {
        DFunctionToken* f;
        size_t next;  // the next argument to write
        long level;   // levels below this token of f's arguments
    };
    std::vector<Frame> frames;
    out << "( ";
    out << '\n';
    frames.push_back({this, 0, 1});
    long at = enter(1);
    while (!frames.empty()) {
        Frame& top = frames.back();
        DFunctionToken* f = top.f;
        if (top.next == f->args.size()) {
            out << '\n';
            out << buffer << ")";
            const long level = top.level;
            frames.pop_back();
            if (frames.empty())
                break;
            at = enter(level - 1);
            if (frames.back().next < frames.back().f->args.size()) {
                out << ", ";
                out << '\n';
            }
            continue;
        }
        const size_t i = top.next++;
        const long level = top.level;
        DToken* arg = f->args[i].get();
        const bool last = top.next == f->args.size();
        if (IsPlainFunction(arg)) {
            DFunctionToken* g = static_cast<DFunctionToken*>(arg);
            g->DToken::DumpData(out, at, buffer);
            if (!g->args.empty()) {
                out << "( ";
                out << '\n';
                frames.push_back({g, 0, level + 1});
                at = enter(level + 1);
                continue;
            }
            out << "( )";
        } else if (arg != nullptr) {
            arg->DumpData(out, at, buffer);
        } else {
            out << buffer << "*NO_ARG*";
        }
        if (!last) {
            out << ", ";
            out << '\n';
        }
    }
    out.flush();  // as after every line of a dump
    // The caller's indent ends where it did, as after a nested dump.
    indent[depth] = '\0';
    indent[depth + 1] = '\0';
}

long DFunctionToken::Copy(const DFunctionToken* src)
{
    if (src == nullptr)
        return SSR_NULL_ARG;
    if (src == this)
        return SS_OK;

    // Fills `copy` with copies of `from`'s arguments (an empty slot becomes the invalid
    // marker, so the copy fails validation). Function arguments get empty copies queued in
    // `pending`, so that a tree of any depth is copied with constant stack.
    std::vector<std::pair<const DFunctionToken*, DFunctionToken*>> pending;
    auto fill = [&pending](std::vector<std::unique_ptr<DToken>>& copy, const DFunctionToken* from,
                           DFunctionToken* owner) {
        copy.reserve(from->args.size());
        for (const std::unique_ptr<DToken>& arg : from->args) {
            if (!arg) {
                copy.emplace_back(NewInvalidMarker());
            } else if (IsPlainFunction(arg.get())) {
                DFunctionToken* shell = new DFunctionToken();
                copy.emplace_back(shell);
                pending.emplace_back(static_cast<const DFunctionToken*>(arg.get()), shell);
            } else {
                copy.emplace_back(arg->Clone());
            }
            copy.back()->SetParentToken(owner);
        }
    };
    auto finish = [](DFunctionToken* to, const DFunctionToken* from) {
        to->SetType(from->GetType());
        to->returnType = from->returnType;
        // Storing each argument leaves the cursor on the last slot.
        to->currArg = to->args.empty() ? from->currArg : static_cast<long>(to->args.size()) - 1;
    };

    // Copy the source's arguments before letting go of our own, so that copying from a
    // token inside this subtree stays sound.
    std::vector<std::unique_ptr<DToken>> copies;
    fill(copies, src, this);
    while (!pending.empty()) {
        const std::pair<const DFunctionToken*, DFunctionToken*> item = pending.back();
        pending.pop_back();
        fill(item.second->args, item.first, item.second);
        finish(item.second, item.first);
    }
    const long type = src->GetType();
    const long srcReturnType = src->returnType;
    const long srcCurrArg = src->currArg;

    args = std::move(copies);
    SetType(type);
    returnType = srcReturnType;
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
    std::vector<DFunctionToken*> pending(1, this);
    while (!pending.empty()) {
        DFunctionToken* f = pending.back();
        pending.pop_back();
        f->currArg = 0;
        for (const std::unique_ptr<DToken>& arg : f->args) {
            DFunctionToken* g = AsFunctionToken(arg.get());
            if (g != nullptr)
                pending.push_back(g);
        }
    }
    return SS_OK;
}

DToken* DFunctionToken::GetNextToken()
{
    // Follows the cursors down to the function token whose argument comes next.
    DFunctionToken* node = this;
    for (;;) {
        const long n = node->GetNumArgs();
        if (node->currArg == n) {  // a function follows its arguments
            node->currArg = n + 1;
            return node;
        }
        if (node->currArg > n || node->currArg < 0)
            return nullptr;

        std::unique_ptr<DToken>& slot = node->args[node->currArg];
        if (!slot) {
            DStringToken* placeholder = new DStringToken();
            placeholder->SetString(DString("*NO_ARG*"));
            placeholder->SetParentToken(node);
            slot.reset(placeholder);
        }
        DFunctionToken* f = AsFunctionToken(slot.get());
        if (f != nullptr && f->currArg < f->GetNumArgs()) {
            node = f;
            continue;
        }
        ++node->currArg;
        return slot.get();
    }
}

long DFunctionToken::GetNumTokens() const
{
    long count = 0;
    std::vector<const DFunctionToken*> pending(1, this);
    while (!pending.empty()) {
        const DFunctionToken* f = pending.back();
        pending.pop_back();
        count += f->GetNumArgs();
        for (const std::unique_ptr<DToken>& arg : f->args) {
            const DFunctionToken* g = AsFunctionToken(arg.get());
            if (g != nullptr)
                pending.push_back(g);
        }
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
