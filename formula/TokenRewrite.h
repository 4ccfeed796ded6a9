// Internal helpers shared by the token classes for rewriting formula trees.
#ifndef SSMODEL_FORMULA_TOKENREWRITE_H
#define SSMODEL_FORMULA_TOKENREWRITE_H

class DToken;
class DValueToken;
class DFunctionToken;

namespace ssmodel_detail {

// delta 0: a clone of t. Otherwise a new KPL_ADD (delta > 0) or KPL_SUB (delta < 0)
// function token holding a clone of t and a KPL_FLOAT value token of |delta|.
DToken* AddConstant(const DToken& t, double delta);

// t as a value token when it is one (type KPL_INT or KPL_FLOAT and of that class),
// else null.
DValueToken* AsValueToken(DToken* t);
const DValueToken* AsValueToken(const DToken* t);

// t as a function token when it is one, else null.
DFunctionToken* AsFunctionToken(DToken* t);
const DFunctionToken* AsFunctionToken(const DToken* t);

}  // namespace ssmodel_detail

#endif
