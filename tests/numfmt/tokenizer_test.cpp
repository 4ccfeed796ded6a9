// The tokenizer of number formats: token texts and types for every rule, comma marks,
// reading from any position, and the character-buffer reader with its size rule.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SSStatus.h"
#include "numfmt/NumFmtTestUtil.h"

namespace {

using nftest::Tok;
using nftest::TokensOf;
typedef DNumFmt N;

struct TokenCase {
    const char* format;
    std::vector<Tok> tokens;
};

std::ostream& operator<<(std::ostream& out, const TokenCase& c) { return out << "\"" << c.format << "\""; }

class TokenTable : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenTable, CutsTheFormatIntoTypedTokens) {
    EXPECT_EQ(TokensOf(GetParam().format), GetParam().tokens);
}

const TokenCase kTokenCases[] = {
    {"", {}},
    // sections, colours, literals and numbers
    {"0.00;[Red]-0.00",
     {{N::TOKEN_NUMBER, "0.00"}, {N::TOKEN_SECTION, ";"}, {N::TOKEN_COLOR, "[Red]"}, {N::TOKEN_LITERAL, "-"},
      {N::TOKEN_NUMBER, "0.00"}}},
    {"#,##0", {{N::TOKEN_NUMBER, "#,##0"}}},
    {"# ?/?", {{N::TOKEN_NUMBER, "# ?/?"}}},
    {"?/?", {{N::TOKEN_NUMBER, "?/?"}}},
    {"0 \"kg\"", {{N::TOKEN_NUMBER, "0 "}, {N::TOKEN_LITERAL, "\"kg\""}}},
    {"$1,0", {{N::TOKEN_LITERAL, "$"}, {N::TOKEN_LITERAL, "1"}, {N::TOKEN_LITERAL, ","}, {N::TOKEN_NUMBER, "0"}}},
    {"-+():/", {{N::TOKEN_LITERAL, "-"}, {N::TOKEN_LITERAL, "+"}, {N::TOKEN_LITERAL, "("}, {N::TOKEN_LITERAL, ")"},
                {N::TOKEN_LITERAL, ":"}, {N::TOKEN_LITERAL, "/"}}},
    {"0%", {{N::TOKEN_NUMBER, "0"}, {N::TOKEN_PERCENT, "%"}}},
    // upper-case D H S Y Q and lower-case g are plain literals
    {"DHSYQg", {{N::TOKEN_LITERAL, "D"}, {N::TOKEN_LITERAL, "H"}, {N::TOKEN_LITERAL, "S"}, {N::TOKEN_LITERAL, "Y"},
                {N::TOKEN_LITERAL, "Q"}, {N::TOKEN_LITERAL, "g"}}},
    // escapes, quotes, skips and repeats
    {"\\a\\", {{N::TOKEN_LITERAL, "\\a"}, {N::TOKEN_LITERAL, "\\"}}},
    {"\"abc", {{N::TOKEN_LITERAL, "\"abc"}}},
    {"0\"a;b\"0", {{N::TOKEN_NUMBER, "0"}, {N::TOKEN_LITERAL, "\"a;b\""}, {N::TOKEN_NUMBER, "0"}}},
    {"_)0_", {{N::TOKEN_SKIP, "_)"}, {N::TOKEN_NUMBER, "0"}, {N::TOKEN_SKIP, "_"}}},
    {"*-0*", {{N::TOKEN_REPEAT, "*-"}, {N::TOKEN_NUMBER, "0"}, {N::TOKEN_REPEAT, "*"}}},
    // dates: lower-case m is a month wherever it stands
    {"h:mm", {{N::TOKEN_HOUR, "h"}, {N::TOKEN_LITERAL, ":"}, {N::TOKEN_MONTH, "mm"}}},
    {"hhmm", {{N::TOKEN_HOUR, "hh"}, {N::TOKEN_MONTH, "mm"}}},
    {"d dd ddd dddd",
     {{N::TOKEN_DAY, "d"}, {N::TOKEN_LITERAL, " "}, {N::TOKEN_DAY, "dd"}, {N::TOKEN_LITERAL, " "},
      {N::TOKEN_DAY_NAME, "ddd"}, {N::TOKEN_LITERAL, " "}, {N::TOKEN_DAY_NAME, "dddd"}}},
    {"yyyy-qq", {{N::TOKEN_YEAR, "yyyy"}, {N::TOKEN_LITERAL, "-"}, {N::TOKEN_QUARTER, "qq"}}},
    {"d.m.yy", {{N::TOKEN_DAY, "d"}, {N::TOKEN_LITERAL, "."}, {N::TOKEN_MONTH, "m"}, {N::TOKEN_LITERAL, "."},
                {N::TOKEN_YEAR, "yy"}}},
    // times: upper-case M is a minute, subseconds follow a time letter
    {"hh:MM:ss.000", {{N::TOKEN_HOUR, "hh"}, {N::TOKEN_LITERAL, ":"}, {N::TOKEN_MINUTE, "MM"}, {N::TOKEN_LITERAL, ":"},
                      {N::TOKEN_SECOND, "ss"}, {N::TOKEN_SUBSECOND, ".000"}}},
    {"MM:ss.0x", {{N::TOKEN_MINUTE, "MM"}, {N::TOKEN_LITERAL, ":"}, {N::TOKEN_SECOND, "ss"},
                  {N::TOKEN_SUBSECOND, ".0"}, {N::TOKEN_LITERAL, "x"}}},
    {"y.00", {{N::TOKEN_YEAR, "y"}, {N::TOKEN_SUBSECOND, ".00"}}},
    // AM/PM markers: the M of PM is a minute, the m of pm a month
    {"AM/PM", {{N::TOKEN_AMPM, "AM"}, {N::TOKEN_LITERAL, "/"}, {N::TOKEN_LITERAL, "P"}, {N::TOKEN_MINUTE, "M"}}},
    {"am/pm", {{N::TOKEN_AMPM, "am"}, {N::TOKEN_LITERAL, "/"}, {N::TOKEN_LITERAL, "p"}, {N::TOKEN_MONTH, "m"}}},
    {"A/P", {{N::TOKEN_AMPM, "A"}, {N::TOKEN_LITERAL, "/"}, {N::TOKEN_LITERAL, "P"}}},
    // brackets of every kind
    {"[h]:MM", {{N::TOKEN_HOUR, "[h]"}, {N::TOKEN_LITERAL, ":"}, {N::TOKEN_MINUTE, "MM"}}},
    {"[hh]", {{N::TOKEN_HOUR, "[hh]"}}},
    {"[hx]", {{N::TOKEN_HOUR, "[hx"}, {N::TOKEN_LITERAL, "]"}}},
    {"[M]", {{N::TOKEN_MINUTE, "[M]"}}},
    {"[MM]:ss", {{N::TOKEN_MINUTE, "[MM]"}, {N::TOKEN_LITERAL, ":"}, {N::TOKEN_SECOND, "ss"}}},
    {"[ss]", {{N::TOKEN_SECOND, "[ss]"}}},
    {"[Magenta]", {{N::TOKEN_COLOR, "[Magenta]"}}},
    {"[m]", {{N::TOKEN_COLOR, "[m]"}}},
    {"[]", {{N::TOKEN_COLOR, "[]"}}},
    {"[$-409]", {{N::TOKEN_CURRENCY, "[$-409]"}}},
    {"[$EUR] 0", {{N::TOKEN_CURRENCY, "[$EUR]"}, {N::TOKEN_LITERAL, " "}, {N::TOKEN_NUMBER, "0"}}},
    {"[>=100]", {{N::TOKEN_CONDITION, "[>=100]"}}},
    {"[<0][=1]", {{N::TOKEN_CONDITION, "[<0]"}, {N::TOKEN_CONDITION, "[=1]"}}},
    // an unterminated bracket is a literal '[', and the letters after it are read on their own
    {"[Red", {{N::TOKEN_LITERAL, "["}, {N::TOKEN_LITERAL, "R"}, {N::TOKEN_EXPONENT, "ed"}}},
    {"[", {{N::TOKEN_LITERAL, "["}}},
    // General is case-sensitive and complete
    {"General", {{N::TOKEN_GENERAL, "General"}}},
    {"Gen", {{N::TOKEN_LITERAL, "G"}, {N::TOKEN_EXPONENT, "en"}}},
    {"general", {{N::TOKEN_LITERAL, "g"}, {N::TOKEN_EXPONENT, "en"}, {N::TOKEN_EXPONENT, "er"}, {N::TOKEN_AMPM, "a"},
                 {N::TOKEN_LITERAL, "l"}}},
    // exponents run through the next number token
    {"0.00E+00", {{N::TOKEN_NUMBER, "0.00"}, {N::TOKEN_EXPONENT, "E+00"}}},
    {"0.0e-0", {{N::TOKEN_NUMBER, "0.0"}, {N::TOKEN_EXPONENT, "e-0"}}},
    {"0E+", {{N::TOKEN_NUMBER, "0"}, {N::TOKEN_EXPONENT, "E+"}}},
    {"0E", {{N::TOKEN_NUMBER, "0"}, {N::TOKEN_EXPONENT, "E"}}},
    {"0E+\"x\"00;0", {{N::TOKEN_NUMBER, "0"}, {N::TOKEN_EXPONENT, "E+\"x\"00"}, {N::TOKEN_SECTION, ";"},
                      {N::TOKEN_NUMBER, "0"}}},
    // an exponent met inside an exponent takes the first number for itself
    {"E+E+0;0", {{N::TOKEN_EXPONENT, "E+E+0;0"}}},
    {"0E+E+0", {{N::TOKEN_NUMBER, "0"}, {N::TOKEN_EXPONENT, "E+"}, {N::TOKEN_EXPONENT, "E+0"}}},
    // the dot
    {".0", {{N::TOKEN_NUMBER, ".0"}}},
    {".#", {{N::TOKEN_NUMBER, ".#"}}},
    {".5", {{N::TOKEN_LITERAL, ".5"}}},
    {"x.", {{N::TOKEN_LITERAL, "x"}, {N::TOKEN_LITERAL, "."}}},
    {"h.x", {{N::TOKEN_HOUR, "h"}, {N::TOKEN_LITERAL, ".x"}}},
    {"h.mm", {{N::TOKEN_HOUR, "h"}, {N::TOKEN_LITERAL, "."}, {N::TOKEN_MONTH, "mm"}}},
    {".\"ab\"0", {{N::TOKEN_LITERAL, ".\"ab\""}, {N::TOKEN_NUMBER, "0"}}},
    {"..5", {{N::TOKEN_LITERAL, "..5"}}},
    {"...0", {{N::TOKEN_LITERAL, ".."}, {N::TOKEN_NUMBER, ".0"}}},
    {"..", {{N::TOKEN_LITERAL, ".."}}},
    {"..E+0", {{N::TOKEN_LITERAL, ".."}, {N::TOKEN_EXPONENT, "E+0"}}},
    {".E+0", {{N::TOKEN_LITERAL, "."}, {N::TOKEN_EXPONENT, "E+0"}}},
    // bytes above 0x7F are one-character literals
    {"\xE2\x82\xAC" "0", {{N::TOKEN_LITERAL, "\xE2"}, {N::TOKEN_LITERAL, "\x82"}, {N::TOKEN_LITERAL, "\xAC"},
                          {N::TOKEN_NUMBER, "0"}}},
};

INSTANTIATE_TEST_SUITE_P(EveryRule, TokenTable, ::testing::ValuesIn(kTokenCases));

// The comma mark tells number tokens with a comma from every other token.
TEST(FormatTokenTest, CommaMarkIsSetOnlyOnNumberTokensWithAComma) {
    struct Case {
        const char* format;
        DNumFmt::EToken type;
        DNumFmt::EToken mark;
    } const cases[] = {
        {"#,##0", N::TOKEN_NUMBER, N::TOKEN_COMMA},
        {"0,", N::TOKEN_NUMBER, N::TOKEN_COMMA},
        {"0.00", N::TOKEN_NUMBER, N::TOKEN_NO_COMMA},
        {"\"a,b\"", N::TOKEN_LITERAL, N::TOKEN_NO_COMMA},
        {"\\,", N::TOKEN_LITERAL, N::TOKEN_NO_COMMA},
        {"E+#,##0", N::TOKEN_EXPONENT, N::TOKEN_NO_COMMA},
    };
    for (const Case& c : cases) {
        nftest::TokenProbe probe(c.format);
        FormatToken token;
        EXPECT_EQ(probe.GetNextTokenAt(0, token), static_cast<long>(std::strlen(c.format))) << c.format;
        EXPECT_EQ(token.type, c.type) << c.format;
        EXPECT_EQ(token.commaMark, c.mark) << c.format;
    }
}

TEST(FormatTokenTest, EqualityComparesTypesOnly) {
    FormatToken a;
    FormatToken b;
    a.type = N::TOKEN_NUMBER;
    a.commaMark = N::TOKEN_COMMA;
    a.text = "#,##0";
    b.type = N::TOKEN_NUMBER;
    b.commaMark = N::TOKEN_NO_COMMA;
    b.text = "0";
    EXPECT_TRUE(a == b);
    b.type = N::TOKEN_LITERAL;
    EXPECT_FALSE(a == b);

    FormatToken copy(a);
    EXPECT_EQ(copy.text, "#,##0");
    EXPECT_EQ(copy.commaMark, N::TOKEN_COMMA);
    b = a;
    EXPECT_EQ(b.type, N::TOKEN_NUMBER);
    EXPECT_EQ(b.text, "#,##0");
}

TEST(GetNextTokenAtTest, EndTokenLeavesThePositionAndClearsTheToken) {
    nftest::TokenProbe probe("0;");
    FormatToken token;
    token.text = "stale";
    EXPECT_EQ(probe.GetNextTokenAt(2, token), 2);
    EXPECT_EQ(token.type, N::TOKEN_END);
    EXPECT_EQ(token.text, "");
    EXPECT_EQ(probe.GetNextTokenAt(99, token), 99);
    EXPECT_EQ(token.type, N::TOKEN_END);
    EXPECT_EQ(probe.GetNextTokenAt(-1, token), -1);
    EXPECT_EQ(token.type, N::TOKEN_END);
}

// Any position may start a read: the tokens are not cached and the dot looks back one byte.
TEST(GetNextTokenAtTest, ReadsFromAnyPosition) {
    nftest::TokenProbe probe("ss.00x.00");
    FormatToken token;
    EXPECT_EQ(probe.GetNextTokenAt(2, token), 5);
    EXPECT_EQ(token.type, N::TOKEN_SUBSECOND);
    EXPECT_EQ(token.text, ".00");
    EXPECT_EQ(probe.GetNextTokenAt(3, token), 5);
    EXPECT_EQ(token.type, N::TOKEN_NUMBER);
    EXPECT_EQ(token.text, "00");
    EXPECT_EQ(probe.GetNextTokenAt(6, token), 9);
    EXPECT_EQ(token.type, N::TOKEN_NUMBER);
    EXPECT_EQ(token.text, ".00");
}

// ---- the character-buffer reader ----

TEST(GetNextTokenStrAtTest, WalksTheTokensIntoTheBuffer) {
    DNumFmt format;
    format.SetNumberFormat("0.00;[Red]-0.00");
    struct Step {
        long type;
        const char* text;
    } const expected[] = {{N::TOKEN_NUMBER, "0.00"}, {N::TOKEN_SECTION, ";"}, {N::TOKEN_COLOR, "[Red]"},
                          {N::TOKEN_LITERAL, "-"},   {N::TOKEN_NUMBER, "0.00"}, {N::TOKEN_END, ""}};
    long pos = 0;
    for (const Step& step : expected) {
        char buffer[16];
        long type = -1;
        EXPECT_EQ(format.GetNextTokenStrAt(pos, type, buffer, sizeof buffer), SS_OK);
        EXPECT_EQ(type, step.type);
        EXPECT_STREQ(buffer, step.text);
    }
    EXPECT_EQ(pos, 15);
}

TEST(GetNextTokenStrAtTest, TokenThatDoesNotFitIsSkippedWithAnError) {
    DNumFmt format;
    format.SetNumberFormat("[Red]0");
    char buffer[8];
    std::memset(buffer, 'Z', sizeof buffer);
    long pos = 0;
    long type = -1;
    // Exactly the token's length leaves no room for the NUL.
    EXPECT_EQ(format.GetNextTokenStrAt(pos, type, buffer, 5), SSR_NO_SUCH_ITEM);
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(type, N::TOKEN_COLOR);
    for (char c : buffer) EXPECT_EQ(c, 'Z');
    // One more byte fits it.
    pos = 0;
    EXPECT_EQ(format.GetNextTokenStrAt(pos, type, buffer, 6), SS_OK);
    EXPECT_EQ(pos, 5);
    EXPECT_STREQ(buffer, "[Red]");
    EXPECT_EQ(buffer[6], 'Z');
}

TEST(GetNextTokenStrAtTest, EndAndBadArguments) {
    DNumFmt format;
    format.SetNumberFormat("0");
    char buffer[4] = {'Z', 'Z', 'Z', 'Z'};
    long pos = 1;
    long type = -1;
    // A zero-size buffer at the end is not written to.
    EXPECT_EQ(format.GetNextTokenStrAt(pos, type, buffer, 0), SS_OK);
    EXPECT_EQ(type, N::TOKEN_END);
    EXPECT_EQ(buffer[0], 'Z');
    EXPECT_EQ(format.GetNextTokenStrAt(pos, type, buffer, 4), SS_OK);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(pos, 1);
    // A negative size is too small for any token.
    pos = 0;
    EXPECT_EQ(format.GetNextTokenStrAt(pos, type, buffer, -3), SSR_NO_SUCH_ITEM);
    EXPECT_EQ(pos, 1);
    // A NULL buffer is refused and nothing moves.
    pos = 0;
    type = -1;
    EXPECT_EQ(format.GetNextTokenStrAt(pos, type, nullptr, 4), SSR_NULL_ARG_ERR);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(type, -1);
}

}  // namespace
