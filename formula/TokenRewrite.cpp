/*
 * Builds sums around formula tokens and narrows token pointers to their concrete class.
 */
#include "formula/TokenRewrite.h"

#include <cmath>

#include "formula/DFunctionToken.h"
#include "formula/DToken.h"
#include "formula/DValueToken.h"

namespace ssmodel_detail {

DToken* AddConstant(const DToken& t, double delta)
{
    if (delta == 0.0)
        return t.Clone();
    DFunctionToken* sum = new DFunctionToken();
    // The sign goes into the operator, so a delta of -3 becomes a subtraction of 3.
    sum->SetType(delta > 0.0 ? KPL_ADD : KPL_SUB);
    sum->SetReturnType(0);
    sum->SetNumArgs(2);
    sum->SetArg(0, &t);
    DValueToken amount;
    amount.SetFloatVal(std::fabs(delta));
    // The amount is a local that ends with this function, so the tree depends on SetArg keeping
    // its own copy.
    sum->SetArg(1, &amount);
    return sum;
}

DValueToken* AsValueToken(DToken* t)
{
    // Both tests matter: a plain DToken can carry the type KPL_INT, and then the cast gives null.
    return (t != nullptr && t->IsValueToken()) ? dynamic_cast<DValueToken*>(t) : nullptr;
}

const DValueToken* AsValueToken(const DToken* t)
{
    return (t != nullptr && t->IsValueToken()) ? dynamic_cast<const DValueToken*>(t) : nullptr;
}

DFunctionToken* AsFunctionToken(DToken* t)
{
    return (t != nullptr && t->IsFunctionToken()) ? dynamic_cast<DFunctionToken*>(t) : nullptr;
}

const DFunctionToken* AsFunctionToken(const DToken* t)
{
    return (t != nullptr && t->IsFunctionToken()) ? dynamic_cast<const DFunctionToken*>(t)
                                                  : nullptr;
}

}  // namespace ssmodel_detail
