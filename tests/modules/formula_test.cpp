// The formula parser and renderer: exact token sequences for each grammar rule, the invalid
// marker for malformed formulas, and parse-render-parse giving the same tokens.
#include "formula/FormulaContext.h"
#include "formula/FormulaParser.h"
#include "formula/FormulaRenderer.h"
#include "formula/FunctionTable.h"
#include "formula/TextUtf8.h"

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

#include <string>

using namespace ssmod;

namespace {

std::string Part(long v, bool relative, const char* axis) {
    if (relative) return std::string(axis) + "[" + (v >= 0 ? "+" : "") + std::to_string(v) + "]";
    return axis + std::to_string(v);
}

std::string Coord(DLocationCoord* c) {
    std::string s;
    if (c->GetSheet() != -1) s += "S" + std::to_string(c->GetSheet()) + "!";
    return s + Part(c->GetColumn(), c->IsColumnRelative(), "c") + Part(c->GetRow(), c->IsRowRelative(), "r");
}

const char* OperatorName(long t) {
    switch (t) {
        case KPL_UMINUS: return "UMINUS";
        case KPL_UPLUS: return "UPLUS";
        case KPL_ADD: return "ADD";
        case KPL_SUB: return "SUB";
        case KPL_MUL: return "MUL";
        case KPL_DIV: return "DIV";
        case KPL_POWER: return "POWER";
        case KPL_EQ: return "EQ";
        case KPL_NE: return "NE";
        case KPL_LE: return "LE";
        case KPL_GE: return "GE";
        case KPL_LT: return "LT";
        case KPL_GT: return "GT";
        case KPL_CONCAT: return "CONCAT";
        case KPL_PAREN: return "PAREN";
        default: return nullptr;
    }
}

// One token as the tables below write it.
std::string Describe(DToken* t) {
    long type = t->GetType();
    switch (type) {
        case KPL_INT: return "INT:" + NumberText(static_cast<DValueToken*>(t)->GetFloatVal());
        case KPL_FLOAT: return "FLOAT:" + NumberText(static_cast<DValueToken*>(t)->GetFloatVal());
        case KPL_STRING: return "STR:" + DStringToUtf8(static_cast<DStringToken*>(t)->GetString());
        case KPL_CELL:
        case KPL_CELL3D:
            return std::string(type == KPL_CELL ? "CELL " : "CELL3D ") + Coord(static_cast<DLocationToken*>(t)->GetStartCoord());
        case KPL_RANGE:
        case KPL_RANGE3D: {
            auto* l = static_cast<DLocationToken*>(t);
            return std::string(type == KPL_RANGE ? "RANGE " : "RANGE3D ") + Coord(l->GetStartCoord()) + ":" +
                   Coord(l->GetEndCoord());
        }
        case KPL_NAMED_RANGE: return "NAME:" + std::to_string(static_cast<DLocationToken*>(t)->GetRangeIndex());
        case KPL_ARRAY: {
            auto* a = static_cast<DArrayToken*>(t);
            std::string s = "ARRAY[";
            for (long i = 0; i < a->GetNumElements(); ++i) s += (i ? "," : "") + Describe(a->GetElement(i));
            return s + "]";
        }
        case KPL_INVALID_FUNC: return "MISSING";
        default: break;
    }
    if (t->IsFunctionToken()) {
        const char* name = OperatorName(type);
        if (name == nullptr) name = FunctionTable::NameOf(type);
        return std::string(name ? name : "?") + "/" + std::to_string(static_cast<DFunctionToken*>(t)->GetNumArgs());
    }
    return "?" + std::to_string(type);
}

// The formula in reverse Polish order, walked the way writers walk it.
std::string Polish(DFormulaStream& f) {
    std::string s;
    while (DToken* t = f.GetNextToken()) s += (s.empty() ? "" : " ") + Describe(t);
    return s;
}

class FormulaTest : public ::testing::Test {
protected:
    FormulaTest() {
        ctx.AddSheet("Data");
        ctx.AddSheet("Other");
        ctx.AddSheet("My Sheet");
        ctx.AddName("MyRange", 0);
        ctx.AddName("Rate", 7);
        pos.sheet = 0;
        pos.row = 1;     // the formulas stand in A2 ...
        pos.column = 0;
    }
    TableFormulaContext ctx;
    FormulaPosition pos;
};

struct Case {
    FormulaGrammar grammar;
    const char* text;
    const char* tokens;    // reverse Polish order
    const char* rendered;  // A1 text
};

const FormulaGrammar A1 = FormulaGrammar::A1;
const FormulaGrammar RC = FormulaGrammar::R1C1;
const FormulaGrammar OF = FormulaGrammar::OPENFORMULA;

const Case kCases[] = {
    // Precedence and associativity.
    {A1, "=1+2*3", "INT:1 INT:2 INT:3 MUL/2 ADD/2", "1+2*3"},
    {A1, "(1+2)*3", "INT:1 INT:2 ADD/2 PAREN/1 INT:3 MUL/2", "(1+2)*3"},
    {A1, "8-2-1", "INT:8 INT:2 SUB/2 INT:1 SUB/2", "8-2-1"},
    {A1, "2^3^2", "INT:2 INT:3 POWER/2 INT:2 POWER/2", "2^3^2"},
    {A1, "-B1^2", "CELL c[+1]r[-1] UMINUS/1 INT:2 POWER/2", "-B1^2"},
    {A1, "2^-1", "INT:2 INT:1 UMINUS/1 POWER/2", "2^-1"},
    {A1, "+A1", "CELL c[+0]r[-1] UPLUS/1", "+A1"},
    {A1, "50%", "INT:50 INT:100 DIV/2", "50/100"},
    {A1, "1=2=3", "INT:1 INT:2 EQ/2 INT:3 EQ/2", "1=2=3"},
    {A1, "1+2&\"a\"", "INT:1 INT:2 ADD/2 STR:a CONCAT/2", "1+2&\"a\""},
    {A1, "A1<>B1", "CELL c[+0]r[-1] CELL c[+1]r[-1] NE/2", "A1<>B1"},
    {A1, "A1<=1", "CELL c[+0]r[-1] INT:1 LE/2", "A1<=1"},
    {A1, "A1>=1", "CELL c[+0]r[-1] INT:1 GE/2", "A1>=1"},
    {A1, "A1<1", "CELL c[+0]r[-1] INT:1 LT/2", "A1<1"},
    {A1, "A1>1", "CELL c[+0]r[-1] INT:1 GT/2", "A1>1"},
    // Operands.
    {A1, "1.5E3-0.25", "INT:1500 FLOAT:0.25 SUB/2", "1500-0.25"},
    {A1, "70000", "FLOAT:70000", "70000"},
    {A1, "1E5+1.5E-7", "FLOAT:100000 FLOAT:1.5e-07 ADD/2", "100000+1.5e-07"},
    {A1, "\"say \"\"hi\"\"\"", "STR:say \"hi\"", "\"say \"\"hi\"\"\""},
    {A1, "TRUE", "TRUE/0", "TRUE"},
    {A1, "false()", "FALSE/0", "FALSE"},
    {A1, "#N/A+#DIV/0!", "NA/0 ERR/0 ADD/2", "NA()+#VALUE!"},
    {A1, "{1,2;3,\"x\"}", "ARRAY[INT:1,INT:2,INT:3,STR:x]", "{1,2,3,\"x\"}"},
    // References.
    {A1, "$A$1:B$2", "RANGE c0r0:c[+1]r1", "$A$1:B$2"},
    {A1, "a3", "CELL c[+0]r[+1]", "A3"},
    {A1, "SUM(A:A)", "RANGE c[+0]r0:c[+0]r1048575 SUM/1", "SUM(A:A)"},
    {A1, "SUM($B:$C)", "RANGE c1r0:c2r1048575 SUM/1", "SUM($B:$C)"},
    {A1, "SUM(3:$4)", "RANGE c0r[+1]:c16383r3 SUM/1", "SUM(3:$4)"},
    {A1, "XFD1048576", "CELL c[+16383]r[+1048574]", "XFD1048576"},
    {A1, "Other!$A$1", "CELL3D S1!c0r0", "Other!$A$1"},
    {A1, "'My Sheet'!A1:B2", "RANGE3D S2!c[+0]r[-1]:S2!c[+1]r[+0]", "'My Sheet'!A1:B2"},
    {A1, "Data:Other!C3", "RANGE3D S0!c[+2]r[+1]:S1!c[+2]r[+1]", "Data:Other!C3:C3"},
    {A1, "SUM(MyRange)*rate", "NAME:0 SUM/1 NAME:7 MUL/2", "SUM(MyRange)*Rate"},
    // Functions.
    {A1, "IF(A1>=1,\"yes\",FALSE)", "CELL c[+0]r[-1] INT:1 GE/2 STR:yes FALSE/0 IF/3", "IF(A1>=1,\"yes\",FALSE)"},
    {A1, "IF(A1,,1)", "CELL c[+0]r[-1] MISSING INT:1 IF/3", "IF(A1,,1)"},
    {A1, "PI()", "PI/0", "PI()"},
    {A1, "round( A1 , 2 )", "CELL c[+0]r[-1] INT:2 ROUND/2", "ROUND(A1,2)"},
    {A1, "_xlfn.STDEV(1,2)", "INT:1 INT:2 STDEV/2", "STDEV(1,2)"},
    {A1, "LOG10(100)+LEN(\"ab\")", "INT:100 LOG10/1 STR:ab LEN/1 ADD/2", "LOG10(100)+LEN(\"ab\")"},
    {A1, "AND(TRUE,NOT(OR(1,0)))", "TRUE/0 INT:1 INT:0 OR/2 NOT/1 AND/2", "AND(TRUE,NOT(OR(1,0)))"},
    // R1C1 references (SpreadsheetML), relative to the formula's cell A2.
    {RC, "=RC[1]*2", "CELL c[+1]r[+0] INT:2 MUL/2", "B2*2"},
    {RC, "SUM(R2C2:R3C2)+R[-1]C", "RANGE c1r1:c1r2 SUM/1 CELL c[+0]r[-1] ADD/2", "SUM($B$2:$B$3)+A1"},
    {RC, "Other!R1C1", "CELL3D S1!c0r0", "Other!$A$1"},
    {RC, "RATE(1,2,3)", "INT:1 INT:2 INT:3 RATE/3", "RATE(1,2,3)"},
    // OpenFormula (ods).
    {OF, "of:=[.B1]*2+1", "CELL c[+1]r[-1] INT:2 MUL/2 INT:1 ADD/2", "B1*2+1"},
    {OF, "SUM([.B1:.C1])", "RANGE c[+1]r[-1]:c[+2]r[-1] SUM/1", "SUM(B1:C1)"},
    {OF, "IF([.B1]>10;\"big\";\"small\")", "CELL c[+1]r[-1] INT:10 GT/2 STR:big STR:small IF/3",
     "IF(B1>10,\"big\",\"small\")"},
    {OF, "[$Other.$A$1]-[.$B$1]", "CELL3D S1!c0r0 CELL c1r0 SUB/2", "Other!$A$1-$B$1"},
    {OF, "['My Sheet'.A1:.B2]", "RANGE3D S2!c[+0]r[-1]:S2!c[+1]r[+0]", "'My Sheet'!A1:B2"},
    {OF, "[$Data.A1:$Other.A1]", "RANGE3D S0!c[+0]r[-1]:S1!c[+0]r[-1]", "Data:Other!A1:A1"},
    {OF, "SUM([.A:.A])", "RANGE c[+0]r0:c[+0]r1048575 SUM/1", "SUM(A:A)"},
    {OF, "SUM(MyRange;1)", "NAME:0 INT:1 SUM/2", "SUM(MyRange,1)"},
};

TEST_F(FormulaTest, ParsesEachRuleIntoExactTokens) {
    FormulaParser parser(&ctx);
    FormulaRenderer renderer(&ctx);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        DFormulaStream f;
        ASSERT_EQ(parser.Parse(c.text, c.grammar, pos, f), 0) << parser.Error();
        EXPECT_EQ(f.GetNumTokens(), 1);
        EXPECT_EQ(Polish(f), c.tokens);
        std::string text;
        EXPECT_EQ(renderer.Render(f, pos, text), 0);
        EXPECT_EQ(text, c.rendered);
    }
}

TEST_F(FormulaTest, ParseRenderParseGivesTheSameTokens) {
    FormulaParser parser(&ctx);
    FormulaRenderer renderer(&ctx);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        DFormulaStream first, second;
        ASSERT_EQ(parser.Parse(c.text, c.grammar, pos, first), 0);
        std::string text;
        ASSERT_EQ(renderer.Render(first, pos, text), 0);
        ASSERT_EQ(parser.Parse(text, FormulaGrammar::A1, pos, second), 0) << text << ": " << parser.Error();
        EXPECT_EQ(Polish(second), Polish(first)) << text;
    }
}

TEST_F(FormulaTest, MalformedFormulasBecomeTheInvalidMarker) {
    const Case bad[] = {
        {A1, "SUM(1,2", "", ""},       {A1, "(1+2))", "", ""},     {A1, "1+", "", ""},
        {A1, "1 ** 2", "", ""},        {A1, "1 2", "", ""},         {A1, "\"open", "", ""},
        {A1, "XFE1+1", "", ""},        {A1, "A1048577", "", ""},    {A1, "A0", "", ""},
        {A1, "NOSUCH(1)", "", ""},     {A1, "nosuchname+1", "", ""}, {A1, "Nope!A1", "", ""},
        {A1, "Data!#REF!", "", ""},    {A1, "{1,", "", ""},         {A1, "A1:", "", ""},
        {A1, "1+@", "", ""},           {A1, "", "", ""},            {RC, "R0C1", "", ""},
        {OF, "[.A1", "", ""},          {OF, "[Nope.A1]", "", ""},   {OF, "[.#REF!]", "", ""},
        {OF, "ORG.OPENOFFICE.WEEKNUM(1)", "", ""},
    };
    FormulaParser parser(&ctx);
    for (const Case& c : bad) {
        SCOPED_TRACE(c.text);
        DFormulaStream f;
        EXPECT_EQ(parser.Parse(c.text, c.grammar, pos, f), SSR_INVALID_FORMULA);
        EXPECT_FALSE(parser.Error().empty());
        EXPECT_FALSE(f.IsValidStream());
        ASSERT_EQ(f.GetNumTokens(), 1);
        EXPECT_EQ(f.GetLast()->GetType(), KPL_INVALID_FUNC);
    }
}

// Hostile nesting ends with the invalid marker instead of exhausting the stack.
TEST_F(FormulaTest, DeepNestingIsRefused) {
    std::string deep(100000, '(');
    deep += "1";
    deep += std::string(100000, ')');
    std::string minus(100000, '-');
    minus += "1";
    FormulaParser parser(&ctx);
    for (const std::string& text : {deep, minus}) {
        DFormulaStream f;
        EXPECT_EQ(parser.Parse(text, A1, pos, f), SSR_INVALID_FORMULA);
        EXPECT_EQ(f.GetNumTokens(), 1);
    }
}

// Long chains of operators are read without recursing per term, up to the caps on a
// formula's length and token count; beyond either the formula is invalid.
TEST_F(FormulaTest, LongChainsAreReadUpToTheCaps) {
    auto repeat = [](const std::string& head, const std::string& unit, long n) {
        std::string s = head;
        s.reserve(head.size() + unit.size() * static_cast<size_t>(n));
        for (long i = 0; i < n; ++i) s += unit;
        return s;
    };
    const long maxLength = FormulaParser::MAX_FORMULA_LENGTH;
    const long maxTokens = FormulaParser::MAX_FORMULA_TOKENS;
    std::string atLength = repeat("=1", "+1", (maxLength - 2) / 2);
    atLength.resize(static_cast<size_t>(maxLength), ' ');
    const struct {
        const char* what;
        std::string text;
        long tokens;  // tokens of the formula, 0 when it is refused
        long rootType;
    } cases[] = {
        {"sum chain", repeat("1", "+1", 30000), 60001, KPL_ADD},
        {"percent chain", repeat("1", "%", 49000), 98001, KPL_DIV},
        {"text chain", repeat("\"a\"", "&\"a\"", 10000), 20001, KPL_CONCAT},
        {"at the length cap", atLength, 2 * ((maxLength - 2) / 2) + 1, KPL_ADD},
        {"past the length cap", atLength + " ", 0, 0},
        {"at the token cap", repeat("(1)", "%", (maxTokens - 2) / 2), maxTokens, KPL_DIV},
        {"past the token cap", repeat("(1)", "%", (maxTokens - 2) / 2 + 1), 0, 0},
        {"percent chain past the token cap", repeat("1", "%", 60000), 0, 0},
        {"sum chain past the length cap", repeat("1", "+1", 40000), 0, 0},
    };
    FormulaParser parser(&ctx);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DFormulaStream f;
        const long status = parser.Parse(c.text, A1, pos, f);
        ASSERT_EQ(f.GetNumTokens(), 1);
        if (c.tokens == 0) {
            EXPECT_EQ(status, SSR_INVALID_FORMULA);
            EXPECT_NE(parser.Error().find(c.text.size() > static_cast<size_t>(maxLength) ? "longer" : "tokens"),
                      std::string::npos)
                << parser.Error();
            EXPECT_EQ(f.GetLast()->GetType(), KPL_INVALID_FUNC);
            continue;
        }
        ASSERT_EQ(status, 0) << parser.Error();
        DToken* root = f.GetLast();
        ASSERT_EQ(root->GetType(), c.rootType);
        EXPECT_EQ(static_cast<DFunctionToken*>(root)->GetNumTokens() + 1, c.tokens);
        long walked = 0;
        while (f.GetNextToken() != nullptr) ++walked;
        EXPECT_EQ(walked, c.tokens);
        EXPECT_EQ(f.Validate([](DToken**) -> long { return 0; }), 0);
    }
}

TEST_F(FormulaTest, RelativeReferencesRenderFromTheFormulasCell) {
    FormulaParser parser(&ctx);
    FormulaRenderer renderer(&ctx);
    DFormulaStream f;
    ASSERT_EQ(parser.Parse("B1+$C$1", A1, pos, f), 0);  // in A2
    FormulaPosition below = pos;
    below.row = 9;  // the same tokens in A10, as a shared formula would use them
    std::string text;
    EXPECT_EQ(renderer.Render(f, below, text), 0);
    EXPECT_EQ(text, "B9+$C$1");
    FormulaPosition top = pos;
    top.row = 0;  // one row above the sheet
    EXPECT_EQ(renderer.Render(f, top, text), SSR_INVALID_FORMULA);
    EXPECT_EQ(text, "#REF!+$C$1");
}

TEST_F(FormulaTest, RendererRefusesWhatA1CannotExpress) {
    FormulaRenderer renderer(&ctx);
    std::string text;
    DFormulaStream invalid;
    invalid.InvalidateStream();
    EXPECT_EQ(renderer.Render(invalid, pos, text), SSR_INVALID_FORMULA);
    DFormulaStream empty;
    EXPECT_EQ(renderer.Render(empty, pos, text), SSR_INVALID_FORMULA);
    DFormulaStream unnamed;
    DFunctionToken f;
    f.SetType(KPL_RATE_FUNC_ALT);
    f.SetNumArgs(0);
    unnamed.PushFunctionToken(&f);
    EXPECT_EQ(renderer.Render(unnamed, pos, text), SSR_INVALID_FORMULA);
    DFormulaStream unknownName;
    DLocationToken n;
    n.SetRangeIndex(99);
    unknownName.PushToken(&n);
    EXPECT_EQ(renderer.Render(unknownName, pos, text), SSR_INVALID_FORMULA);
}

// Trees that no parser built still render with the parentheses they need.
TEST_F(FormulaTest, RendererAddsNeededParentheses) {
    FormulaRenderer renderer(&ctx);
    DValueToken one, two, three;
    one.SetShortVal(1);
    two.SetShortVal(2);
    three.SetShortVal(3);
    DFormulaStream f;
    f.PushToken(&one);
    f.PushToken(&two);
    f.PushToken(&three);
    DFunctionToken sub, mul;
    sub.SetType(KPL_SUB);
    sub.SetNumArgs(2);
    f.PushFunctionToken(&sub);  // 1, (2 - 3)
    mul.SetType(KPL_MUL);
    mul.SetNumArgs(2);
    f.PushFunctionToken(&mul);  // 1 * (2 - 3)
    std::string text;
    ASSERT_EQ(renderer.Render(f, pos, text), 0);
    EXPECT_EQ(text, "1*(2-3)");
}

TEST(FunctionTableTest, EveryRowNamesADistinctNamedType) {
    for (long i = 0; i < FunctionTable::RowCount(); ++i) {
        const FunctionName& row = FunctionTable::Rows()[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FunctionTable::TypeOf(row.name), row.type);
        EXPECT_STREQ(FunctionTable::NameOf(row.type), row.name);
        EXPECT_TRUE(row.type >= KPL_DAVG_FUNC && row.type <= KPL_T_FUNC && row.type != KPL_INVALID_FUNC);
    }
    EXPECT_EQ(FunctionTable::TypeOf("sum"), KPL_SUM_FUNC);
    EXPECT_EQ(FunctionTable::TypeOf("NOSUCH"), -1);
}

TEST(TextUtf8Test, RoundTripsAndReplacesMalformedBytes) {
    const std::string text = "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80";
    EXPECT_EQ(DStringToUtf8(Utf8ToDString(text)), text);
    EXPECT_EQ(Utf8ToUtf16("\xC3").size(), 1u);
    EXPECT_EQ(Utf8ToUtf16("\xC3")[0], 0xFFFD);
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF")[0], 0xFFFD);  // an overlong '/'
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80")[0], 0xFFFD);  // a surrogate
}

}  // namespace
