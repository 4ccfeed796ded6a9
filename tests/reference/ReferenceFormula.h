// The formula tree operations written the plain way, recursing once per level, on the
// public interface of the token classes: validation, counting, the reverse Polish walk,
// the tree dump, negation and a writer-check validation. Kept beside the library's
// explicit-stack versions to check them on small trees; same results, statuses, checks
// called in the same order and the same dump text.
#ifndef SSMODEL_TESTS_REFERENCE_REFERENCEFORMULA_H
#define SSMODEL_TESTS_REFERENCE_REFERENCEFORMULA_H

#include <fstream>
#include <memory>
#include <vector>

#include "SSStatus.h"
#include "formula/DFormulaStream.h"
#include "formula/DFunctionToken.h"
#include "formula/DStringToken.h"
#include "formula/DToken.h"
#include "formula/DValueToken.h"

namespace reference {

inline DFunctionToken* AsFunction(DToken* t)
{
    return t != nullptr && t->IsFunctionToken() ? static_cast<DFunctionToken*>(t) : nullptr;
}

inline DValueToken* AsValue(DToken* t)
{
    return t != nullptr && t->IsValueToken() ? dynamic_cast<DValueToken*>(t) : nullptr;
}

// Argument counts of the subtree and the invalid marker, pre-order.
inline long Validate(DToken* t)
{
    DFunctionToken* f = AsFunction(t);
    if (f == nullptr)
        return t->Validate();
    const long type = f->GetType();
    const std::pair<short, short> counts =
        type >= 0 && type < DToken::NUM_TOKEN_TYPES ? DToken::numberOfArgs[type] : std::make_pair<short, short>(0, 0);
    const long n = f->GetNumArgs();
    if (n < counts.first || (counts.second != -1 && n > counts.second))
        return SSR_INVALID_FORMULA;
    if (type == KPL_INVALID_FUNC)
        return SSR_INVALID_FORMULA;
    for (long i = 0; i < n; ++i) {
        DToken* arg = f->GetArg(i);
        if (arg == nullptr)
            continue;
        const long status = Validate(arg);
        if (SSReason(status) != 0)
            return status;
    }
    return SS_OK;
}

// One per slot plus those below function arguments.
inline long NumTokens(DFunctionToken* f)
{
    long count = f->GetNumArgs();
    for (long i = 0; i < f->GetNumArgs(); ++i)
        if (DFunctionToken* g = AsFunction(f->GetArg(i)))
            count += NumTokens(g);
    return count;
}

// The reverse Polish walk as types; an empty slot shows as a string token (its placeholder).
inline void Walk(DToken* t, std::vector<long>& types)
{
    if (DFunctionToken* f = AsFunction(t)) {
        for (long i = 0; i < f->GetNumArgs(); ++i) {
            DToken* arg = f->GetArg(i);
            if (arg == nullptr)
                types.push_back(KPL_STRING);
            else
                Walk(arg, types);
        }
    }
    types.push_back(t->GetType());
}

// The tree dump of a function token, as it is written at every depth.
inline void Dump(DToken* t, std::ofstream& out, long depth, char* indent)
{
    DFunctionToken* f = AsFunction(t);
    if (f == nullptr) {
        t->DumpData(out, depth, indent);
        return;
    }
    f->DToken::DumpData(out, depth, indent);
    if (f->GetNumArgs() == 0) {
        out << "( )";
        return;
    }
    out << "( \n";
    indent[depth] = '\t';
    indent[depth + 1] = '\0';
    for (long i = 0; i < f->GetNumArgs(); ++i) {
        if (f->GetArg(i) != nullptr)
            Dump(f->GetArg(i), out, depth + 1, indent);
        else
            out << indent << "*NO_ARG*";
        if (i + 1 < f->GetNumArgs())
            out << ", \n";
    }
    out << "\n" << indent << ")";
    indent[depth] = '\0';
}

// Stores t itself (adopted, not copied) in slot i of f.
struct Adopt : DFunctionToken {
    static void Into(DFunctionToken* f, long i, DToken* t) { (f->*(&Adopt::SetArgNoClone))(i, t); }
};

// The invalid marker, which a copy holds in place of an empty slot.
inline DToken* Marker()
{
    DToken* m = new DToken();
    m->SetType(KPL_INVALID_FUNC);
    return m;
}

// Minus t; `top` false for an operand of a sum being negated, which is negated as a copy.
inline DToken* Negate(DToken* t, bool top = true)
{
    DFunctionToken* f = AsFunction(t);
    if (f == nullptr || (f->GetType() != KPL_UMINUS && f->GetType() != KPL_ADD && f->GetType() != KPL_SUB))
        return t->Negate();
    if (f->GetType() == KPL_UMINUS) {
        if (f->GetNumArgs() == 0)
            return nullptr;
        DToken* operand = f->GetArg(0);
        return operand != nullptr ? operand->Clone() : (top ? nullptr : Marker());
    }
    DFunctionToken* negated = new DFunctionToken();
    negated->SetType(f->GetType());
    negated->SetReturnType(f->GetReturnType());
    negated->SetNumArgs(f->GetNumArgs());
    for (long i = 0; i < f->GetNumArgs(); ++i) {
        DToken* operand = f->GetArg(i);
        DToken* made = nullptr;
        if (i < 2) {
            if (operand == nullptr && top)
                continue;
            std::unique_ptr<DToken> marker(operand == nullptr ? Marker() : nullptr);
            made = Negate(operand != nullptr ? operand : marker.get(), false);
        } else {
            made = operand != nullptr ? operand->Clone() : Marker();
        }
        if (made != nullptr)
            Adopt::Into(negated, i, made);
    }
    return negated;
}

// Folds a sum or difference of a function and a number into the function.
inline void ReduceFunc(DToken** p)
{
    DFunctionToken* f = AsFunction(*p);
    if (f == nullptr || (f->GetType() != KPL_ADD && f->GetType() != KPL_SUB) || f->GetNumArgs() != 2)
        return;
    const bool subtract = f->GetType() == KPL_SUB;
    DToken* first = f->GetArg(0);
    DToken* second = f->GetArg(1);
    DToken* left = nullptr;
    DToken* right = nullptr;
    if (AsFunction(first) != nullptr && AsValue(second) != nullptr) {
        left = first->Clone();
        right = subtract ? second->Negate() : second->Clone();
    } else if (AsValue(first) != nullptr && AsFunction(second) != nullptr) {
        left = subtract ? second->Negate() : second->Clone();
        right = first->Clone();
    } else {
        return;
    }
    DValueToken* amount = AsValue(right);
    if (left == nullptr || amount == nullptr) {
        delete left;
        delete right;
        return;
    }
    DToken* result = left->AdjustThis(amount->GetFloatVal());
    delete left;
    delete right;
    delete f;
    *p = result;
}

// The tree at *p validated with check: the whole subtree at every token, then the check,
// then the arguments, folding constants where an argument was replaced.
inline long ValidateToken(DToken** p, DFormulaStream::CheckFunction check)
{
    DToken* const t = *p;
    if (t == nullptr)
        return SSR_INVALID_FORMULA;
    long status = Validate(t);
    if (SSReason(status) != 0)
        return status;
    status = check(p);
    if (SSReason(status) != 0)
        return status;
    if (*p == nullptr)
        return SSR_INVALID_FORMULA;
    DToken* n = *p;
    if (n != t) {
        if (DFunctionToken* wrapper = AsFunction(n)) {
            n = wrapper->GetArg(0);
            if (n == nullptr)
                return status;
        }
    }
    DFunctionToken* node = AsFunction(n);
    if (node == nullptr)
        return status;
    for (long i = 0; i < node->GetNumArgs(); ++i) {
        DToken* const held = node->GetArg(i);
        DToken* arg = held;
        const long argStatus = ValidateToken(&arg, check);
        if (arg != held) {
            // The checks used with this reference never take a token away.
            node->ReplaceArg(i, arg);
            delete arg;
            if (SSReason(argStatus) != 0)
                return argStatus;
            status = argStatus;
            ReduceFunc(p);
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

}  // namespace reference

#endif
