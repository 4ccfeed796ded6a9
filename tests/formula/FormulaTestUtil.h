// Builders and a compact printer for formula trees, shared by the formula suites.
#ifndef SSMODEL_TESTS_FORMULA_FORMULATESTUTIL_H
#define SSMODEL_TESTS_FORMULA_FORMULATESTUTIL_H

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

#include "formula/DFunctionToken.h"
#include "formula/DLocationToken.h"
#include "formula/DStringToken.h"
#include "formula/DToken.h"
#include "formula/DValueToken.h"
#include "model/DLocationCoord.h"

namespace ftest {

// A relative coordinate (no $ marks) on the current sheet, or on `sheet`.
inline DLocationCoord Rel(long column, long row, long sheet = -1)
{
    DLocationCoord c;
    c.SetSheet(sheet);
    c.SetColumn(column);
    c.SetRow(row);
    c.SetColumnRelative();
    c.SetRowRelative();
    return c;
}

// A reference to one cell given by column and row (0-based), both relative.
inline std::unique_ptr<DLocationToken> Cell(long column, long row)
{
    std::unique_ptr<DLocationToken> t(new DLocationToken());
    DLocationCoord c = Rel(column, row);
    t->SetStartCoord(&c);
    return t;
}

// A reference to a block on the current sheet, both ends relative.
inline std::unique_ptr<DLocationToken> Block(long c1, long r1, long c2, long r2)
{
    std::unique_ptr<DLocationToken> t(new DLocationToken());
    DLocationCoord a = Rel(c1, r1);
    DLocationCoord b = Rel(c2, r2);
    t->SetStartCoord(&a);
    t->SetEndCoord(&b);
    return t;
}

inline std::unique_ptr<DValueToken> Int(short v)
{
    std::unique_ptr<DValueToken> t(new DValueToken());
    t->SetShortVal(v);
    return t;
}

inline std::unique_ptr<DValueToken> Float(double v)
{
    std::unique_ptr<DValueToken> t(new DValueToken());
    t->SetFloatVal(v);
    return t;
}

inline std::unique_ptr<DStringToken> Text(const char* s)
{
    std::unique_ptr<DStringToken> t(new DStringToken());
    t->SetString(DString(s));
    return t;
}

inline std::unique_ptr<DToken> Plain(long type)
{
    std::unique_ptr<DToken> t(new DToken());
    t->SetType(type);
    return t;
}

// A function token of `type` holding clones of `args` in order.
inline std::unique_ptr<DFunctionToken> Fn(long type, std::initializer_list<const DToken*> args)
{
    std::unique_ptr<DFunctionToken> f(new DFunctionToken());
    f->SetType(type);
    f->SetNumArgs(static_cast<long>(args.size()));
    long i = 0;
    for (const DToken* a : args) {
        if (a != nullptr)
            f->SetArg(i, a);
        ++i;
    }
    return f;
}

// A function token of `type` with n empty slots, as a reader prepares it for a stream.
inline std::unique_ptr<DFunctionToken> Slots(long type, long n)
{
    std::unique_ptr<DFunctionToken> f(new DFunctionToken());
    f->SetType(type);
    f->SetNumArgs(n);
    return f;
}

inline std::string OperatorName(long type)
{
    switch (type) {
    case KPL_UMINUS: return "NEG";
    case KPL_ADD: return "ADD";
    case KPL_SUB: return "SUB";
    case KPL_MUL: return "MUL";
    case KPL_GT: return "GT";
    case KPL_CONCAT: return "CONCAT";
    case KPL_PAREN: return "PAREN";
    case KPL_SUM_FUNC: return "SUM";
    case KPL_IF_FUNC: return "IF";
    case KPL_AVG_FUNC: return "AVG";
    case KPL_CONCAT_FUNC: return "CONCATF";
    case KPL_OFFSET_FUNC: return "OFFSET";
    case KPL_PI_FUNC: return "PI";
    default: return "F" + std::to_string(type);
    }
}

inline std::string Letters(long column)
{
    std::string s;
    for (long c = column; c >= 0; c = c / 26 - 1)
        s.insert(s.begin(), static_cast<char>('A' + c % 26));
    return s;
}

inline std::string CoordText(const DCoord* c)
{
    return Letters(c->GetColumn()) + std::to_string(c->GetRow() + 1);
}

// A compact text of a tree: ADD(A1, 5), SUB(SUM(A1), 5f), "text", #171 for plain tokens,
// _ for an empty slot; a KPL_FLOAT value carries an f.
inline std::string Show(DToken* t)
{
    if (t == nullptr)
        return "_";
    std::ostringstream s;
    if (t->IsFunctionToken()) {
        DFunctionToken* f = static_cast<DFunctionToken*>(t);
        s << OperatorName(f->GetType()) << "(";
        for (long i = 0; i < f->GetNumArgs(); ++i)
            s << (i ? ", " : "") << Show(f->GetArg(i));
        s << ")";
    } else if (DValueToken* v = dynamic_cast<DValueToken*>(t)) {
        s << v->GetFloatVal() << (v->GetType() == KPL_FLOAT ? "f" : "");
    } else if (DStringToken* str = dynamic_cast<DStringToken*>(t)) {
        s << '"' << str->GetString().GetString() << '"';
    } else if (DLocationToken* loc = dynamic_cast<DLocationToken*>(t)) {
        if (loc->GetType() == KPL_NAMED_RANGE)
            s << "@" << loc->GetRangeIndex();
        else {
            s << (loc->GetStart() ? CoordText(loc->GetStart()) : "?");
            if (loc->GetEnd())
                s << ":" << CoordText(loc->GetEnd());
        }
    } else {
        s << "#" << t->GetType();
    }
    return s.str();
}

}  // namespace ftest

#endif
