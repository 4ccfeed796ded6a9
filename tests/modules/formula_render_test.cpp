// The renderer's walk of token trees: random trees give the same text and result as a
// recursive walk written the obvious way, in both grammars; chains and nestings a million
// levels deep render with the default stack.
#include "formula/FormulaContext.h"
#include "formula/FormulaParser.h"
#include "formula/FormulaRenderer.h"
#include "formula/FunctionTable.h"

#include "SSStatus.h"
#include "formula/DArrayToken.h"
#include "formula/DFormulaStream.h"
#include "formula/DFunctionToken.h"
#include "formula/DLocationToken.h"
#include "formula/DStringToken.h"
#include "formula/DToken.h"
#include "formula/DValueToken.h"
#include "model/DLocationCoord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

using namespace ssmod;

namespace {

// ---- the walk as a recursion, one call per level

const struct {
    long type;
    const char* text;
    int precedence;
} kBinary[] = {
    {KPL_ADD, "+", 3}, {KPL_SUB, "-", 3}, {KPL_MUL, "*", 4},  {KPL_DIV, "/", 4}, {KPL_POWER, "^", 5},
    {KPL_EQ, "=", 1},  {KPL_NE, "<>", 1}, {KPL_LE, "<=", 1},  {KPL_GE, ">=", 1}, {KPL_LT, "<", 1},
    {KPL_GT, ">", 1},  {KPL_CONCAT, "&", 2},
};
const int kUnary = 6, kAtom = 7;

int Precedence(DToken* t) {
    if (t == nullptr) return kAtom;
    if (t->GetType() == KPL_UMINUS || t->GetType() == KPL_UPLUS) return kUnary;
    for (const auto& b : kBinary)
        if (b.type == t->GetType()) return b.precedence;
    return kAtom;
}

// Operators, calls and arrays walked recursively; every other token (numbers, strings,
// references) is rendered alone by the renderer under test, whose leaf text the formula
// tables pin.
class RecursiveWalk {
public:
    RecursiveWalk(const FormulaContext* ctx, FormulaGrammar grammar, const FormulaPosition& pos)
        : leaves_(ctx, grammar), pos_(pos), odf_(grammar == FormulaGrammar::OPENFORMULA) {}

    long Render(DToken* root, std::string& out) {
        out.clear();
        if (root == nullptr || root->GetType() == KPL_INVALID_FUNC) return SSR_INVALID_FORMULA;
        ok_ = true;
        Token(root, out);
        return ok_ ? 0 : SSR_INVALID_FORMULA;
    }

private:
    void Token(DToken* t, std::string& out) {
        if (t == nullptr || t->GetType() == KPL_INVALID_FUNC) return;
        if (t->GetType() == KPL_ARRAY) {
            auto* a = static_cast<DArrayToken*>(t);
            out.push_back('{');
            for (long i = 0; i < a->GetNumElements(); ++i) {
                if (i) out.push_back(odf_ ? ';' : ',');
                Token(a->GetElement(i), out);
            }
            out.push_back('}');
        } else if (t->IsFunctionToken()) {
            Function(static_cast<DFunctionToken*>(t), out);
        } else {
            std::string leaf;
            if (leaves_.RenderToken(t, pos_, leaf) != 0) ok_ = false;
            out += leaf;
        }
    }
    void Wrapped(DToken* t, bool wrap, std::string& out) {
        if (wrap) out.push_back('(');
        Token(t, out);
        if (wrap) out.push_back(')');
    }
    void Function(DFunctionToken* f, std::string& out) {
        long type = f->GetType();
        long n = f->GetNumArgs();
        for (const auto& b : kBinary) {
            if (b.type != type) continue;
            if (n != 2) {
                ok_ = false;
                return;
            }
            Wrapped(f->GetArg(0), Precedence(f->GetArg(0)) < b.precedence, out);
            out += b.text;
            Wrapped(f->GetArg(1), Precedence(f->GetArg(1)) <= b.precedence, out);
            return;
        }
        if (type == KPL_UMINUS || type == KPL_UPLUS || type == KPL_PAREN) {
            if (n != 1) {
                ok_ = false;
                return;
            }
            if (type != KPL_PAREN) out.push_back(type == KPL_UMINUS ? '-' : '+');
            Wrapped(f->GetArg(0), type == KPL_PAREN || Precedence(f->GetArg(0)) < kUnary, out);
            return;
        }
        if (n == 0 && (type == KPL_TRUE_FUNC || type == KPL_FALSE_FUNC)) {
            out += type == KPL_TRUE_FUNC ? "TRUE" : "FALSE";
            if (odf_) out += "()";
            return;
        }
        if (n == 0 && type == KPL_ERR_FUNC) {
            out += "#VALUE!";
            return;
        }
        const char* name = FunctionTable::NameOf(type);
        if (name == nullptr) {
            ok_ = false;
            out += "#NAME?";
            return;
        }
        out += name;
        out.push_back('(');
        for (long i = 0; i < n; ++i) {
            if (i) out.push_back(odf_ ? ';' : ',');
            Token(f->GetArg(i), out);
        }
        out.push_back(')');
    }

    FormulaRenderer leaves_;
    FormulaPosition pos_;
    bool odf_;
    bool ok_ = true;
};

// ---- random trees

// Draws from a fixed-seed generator; the modulo keeps the draws the same on every library.
class Draw {
public:
    explicit Draw(uint32_t seed) : rng_(seed) {}
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }
    bool OneIn(uint32_t n) { return Below(n) == 0; }

private:
    std::mt19937 rng_;
};

DLocationCoord Coord(Draw& d, long sheet) {
    DLocationCoord c;
    c.SetSheet(sheet);
    // Mostly near the formula's cell, sometimes at or past the sheet's edges.
    const long columns[] = {0, 1, 2, 25, 26, 16383, -1, 16384, -3};
    const long rows[] = {0, 1, 2, 9, 1048575, -1, 1048576, -5};
    c.SetColumn(columns[d.Below(9)]);
    c.SetRow(rows[d.Below(8)]);
    if (d.OneIn(2)) c.SetColumnRelative();
    if (d.OneIn(2)) c.SetRowRelative();
    return c;
}

std::unique_ptr<DToken> Leaf(Draw& d) {
    switch (d.Below(9)) {
        case 0: {
            std::unique_ptr<DValueToken> v(new DValueToken());
            v->SetShortVal(static_cast<short>(d.Below(200)) - 20);
            return v;
        }
        case 1: {
            const double values[] = {0.5, -3.25, 1e300 * 1e10, 1.5e-7, 100000, -0.0};
            std::unique_ptr<DValueToken> v(new DValueToken());
            v->SetFloatVal(values[d.Below(6)]);
            return v;
        }
        case 2: {
            const char* texts[] = {"", "a", "say \"hi\"", "\"\"", "x;y,z"};
            std::unique_ptr<DStringToken> s(new DStringToken());
            s->SetString(DString(texts[d.Below(5)]));
            return s;
        }
        case 3:
        case 4: {  // a cell, or a block, on this sheet, another or one that does not exist
            const long sheets[] = {-1, -1, 0, 1, 2, 9};
            long sa = sheets[d.Below(6)];
            std::unique_ptr<DLocationToken> t(new DLocationToken());
            DLocationCoord a = Coord(d, sa);
            t->SetStartCoord(&a);
            bool block = d.OneIn(2);
            if (block) {
                long sb = d.OneIn(3) ? sheets[d.Below(6)] : sa;
                DLocationCoord b = Coord(d, sb);
                if (d.OneIn(3)) {  // whole columns or whole rows
                    bool columns = d.OneIn(2);
                    a.SetColumnAbsolute();
                    a.SetRowAbsolute();
                    b.SetColumnAbsolute();
                    b.SetRowAbsolute();
                    if (columns) {
                        a.SetRow(0);
                        b.SetRow(1048575);
                    } else {
                        a.SetColumn(0);
                        b.SetColumn(16383);
                    }
                    t->SetStartCoord(&a);
                }
                t->SetEndCoord(&b);
            }
            bool sheeted = sa != -1;
            t->SetType(block ? (sheeted ? KPL_RANGE3D : KPL_RANGE) : (sheeted ? KPL_CELL3D : KPL_CELL));
            return t;
        }
        case 5: {
            const long names[] = {0, 7, 3};
            std::unique_ptr<DLocationToken> t(new DLocationToken());
            t->SetRangeIndex(names[d.Below(3)]);
            return t;
        }
        case 6: {
            std::unique_ptr<DToken> t(new DToken());
            t->SetType(d.OneIn(2) ? KPL_INVALID_FUNC : KPL_RATE_FUNC_ALT);  // a gap; a plain unknown
            return t;
        }
        case 7: {
            std::unique_ptr<DFunctionToken> f(new DFunctionToken());
            const long types[] = {KPL_TRUE_FUNC, KPL_FALSE_FUNC, KPL_ERR_FUNC, KPL_PI_FUNC};
            f->SetType(types[d.Below(4)]);
            f->SetNumArgs(0);
            return f;
        }
        default:
            return nullptr;  // an empty slot
    }
}

std::unique_ptr<DToken> Tree(Draw& d, int depth) {
    if (depth == 0 || d.OneIn(4)) return Leaf(d);
    long type;
    long n;
    uint32_t pick = d.Below(10);
    if (pick < 5) {
        type = kBinary[d.Below(12)].type;
        n = d.OneIn(20) ? 3 : 2;
    } else if (pick < 7) {
        const long types[] = {KPL_UMINUS, KPL_UPLUS, KPL_PAREN};
        type = types[d.Below(3)];
        n = d.OneIn(20) ? 2 : 1;
    } else if (pick < 9) {
        const FunctionName& row = FunctionTable::Rows()[d.Below(static_cast<uint32_t>(FunctionTable::RowCount()))];
        type = row.type;
        n = d.Below(4);
        if (d.OneIn(10)) type = KPL_RATE_FUNC_ALT;  // a function without a name
    } else {
        std::unique_ptr<DArrayToken> a(new DArrayToken());
        a->SetType(KPL_ARRAY);
        long elements = d.Below(4);
        for (long i = 0; i < elements; ++i) {
            std::unique_ptr<DToken> e = d.OneIn(4) ? Tree(d, depth - 1) : Leaf(d);
            if (e) a->AddElement(e.get(), i);
        }
        return a;
    }
    std::unique_ptr<DFunctionToken> f(new DFunctionToken());
    f->SetType(type);
    f->SetNumArgs(n);
    for (long i = 0; i < n; ++i) {
        std::unique_ptr<DToken> arg = Tree(d, depth - 1);
        if (arg) f->SetArg(i, arg.get());
    }
    return f;
}

class FormulaRenderWalk : public ::testing::Test {
protected:
    FormulaRenderWalk() {
        ctx.AddSheet("Data");
        ctx.AddSheet("Other");
        ctx.AddSheet("My 'Sheet'");
        ctx.AddName("MyRange", 0);
        ctx.AddName("Rate", 7);
    }
    TableFormulaContext ctx;
};

TEST_F(FormulaRenderWalk, RandomTreesRenderAsTheRecursiveWalkDoes) {
    FormulaPosition positions[3];
    positions[0].row = 1;
    positions[1].sheet = 1;
    positions[1].row = 1048575;
    positions[1].column = 16383;
    positions[2].sheet = 2;
    positions[2].row = 40;
    positions[2].column = 3;
    Draw d(20270102);
    long rendered = 0, refused = 0;
    for (int n = 0; n < 3000; ++n) {
        std::unique_ptr<DToken> tree = Tree(d, 1 + static_cast<int>(d.Below(7)));
        const FormulaPosition& pos = positions[d.Below(3)];
        for (FormulaGrammar grammar : {FormulaGrammar::A1, FormulaGrammar::OPENFORMULA}) {
            std::string expected, text;
            long want = RecursiveWalk(&ctx, grammar, pos).Render(tree.get(), expected);
            long got = FormulaRenderer(&ctx, grammar).RenderToken(tree.get(), pos, text);
            ASSERT_EQ(got, want) << "tree " << n << ": " << expected;
            ASSERT_EQ(text, expected) << "tree " << n;
            (got == 0 ? rendered : refused) += 1;
        }
    }
    // Both outcomes are compared, not only one of them.
    EXPECT_GT(rendered, 0);
    EXPECT_GT(refused, 0);
}

// ---- a million levels

const long kLevels = 1000000;

std::unique_ptr<DFunctionToken> Slots(long type, long n) {
    std::unique_ptr<DFunctionToken> f(new DFunctionToken());
    f->SetType(type);
    f->SetNumArgs(n);
    return f;
}

// $B$3 on sheet 1.
std::unique_ptr<DLocationToken> OtherB3() {
    std::unique_ptr<DLocationToken> t(new DLocationToken());
    DLocationCoord c;
    c.SetSheet(1);
    c.SetColumn(1);
    c.SetRow(2);
    t->SetStartCoord(&c);
    t->SetType(KPL_CELL3D);
    return t;
}

std::string Repeat(const std::string& s, long n) {
    std::string r;
    r.reserve(s.size() * static_cast<size_t>(n));
    for (long i = 0; i < n; ++i) r += s;
    return r;
}

TEST_F(FormulaRenderWalk, AMillionLevelsRenderWithTheDefaultStack) {
    FormulaPosition pos;
    // $B$3 + 1 + 1 + ...: a left-deep chain, as a reader builds it from "Other!$B$3+1+1...".
    DFormulaStream chain;
    chain.PushToken(OtherB3().get());
    DValueToken one;
    one.SetShortVal(1);
    std::unique_ptr<DFunctionToken> add = Slots(KPL_ADD, 2);
    for (long i = 0; i < kLevels; ++i) {
        chain.PushToken(&one);
        chain.PushFunctionToken(add.get());
    }
    // SUM(2, (SUM(2, (... $B$3 ...)))): each level holds the next as its last argument.
    DFormulaStream nesting;
    DValueToken two;
    two.SetShortVal(2);
    for (long i = 0; i < kLevels / 2; ++i) nesting.PushToken(&two);
    nesting.PushToken(OtherB3().get());
    std::unique_ptr<DFunctionToken> paren = Slots(KPL_PAREN, 1);
    std::unique_ptr<DFunctionToken> sum = Slots(KPL_SUM_FUNC, 2);
    for (long i = 0; i < kLevels / 2; ++i) {
        nesting.PushFunctionToken(paren.get());
        nesting.PushFunctionToken(sum.get());
    }
    ASSERT_EQ(chain.GetNumTokens(), 1);
    ASSERT_EQ(nesting.GetNumTokens(), 1);

    std::string text;
    FormulaRenderer a1(&ctx);
    ASSERT_EQ(a1.Render(chain, pos, text), 0);
    EXPECT_TRUE(text == "Other!$B$3" + Repeat("+1", kLevels)) << text.substr(0, 80);
    ASSERT_EQ(a1.Render(nesting, pos, text), 0);
    EXPECT_TRUE(text == Repeat("SUM(2,(", kLevels / 2) + "Other!$B$3" + Repeat("))", kLevels / 2))
        << text.substr(0, 80);

    FormulaRenderer of(&ctx, FormulaGrammar::OPENFORMULA);
    ASSERT_EQ(of.Render(chain, pos, text), 0);
    EXPECT_TRUE(text == "[$'Other'.$B$3]" + Repeat("+1", kLevels)) << text.substr(0, 80);
    ASSERT_EQ(of.Render(nesting, pos, text), 0);
    EXPECT_TRUE(text == Repeat("SUM(2;(", kLevels / 2) + "[$'Other'.$B$3]" + Repeat("))", kLevels / 2))
        << text.substr(0, 80);
}

}  // namespace
