// Arbitrary bytes: every string tokenizes into tokens that tile it exactly, without reading
// past its end, from any starting position, and every edit leaves a string that does the same.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SSStatus.h"
#include "numfmt/NumFmtTestUtil.h"

namespace {

typedef DNumFmt N;

// Reads every token from `start`; checks that each covers at least one byte, lies inside the
// string and matches the buffer reader, and that together they cover the rest of the string.
void ExpectTokensTile(const std::string& text, long start = 0) {
    nftest::TokenProbe probe(text);
    const long size = static_cast<long>(text.size());
    std::string joined;
    FormatToken token;
    long pos = start;
    for (;;) {
        const long next = probe.GetNextTokenAt(pos, token);
        if (token.type == N::TOKEN_END) {
            ASSERT_EQ(next, pos);
            break;
        }
        ASSERT_GT(next, pos) << "empty token in " << ::testing::PrintToString(text);
        ASSERT_LE(next, size) << "token past the end in " << ::testing::PrintToString(text);
        ASSERT_GE(token.type, N::TOKEN_LITERAL);
        ASSERT_LE(token.type, N::TOKEN_GENERAL);
        ASSERT_EQ(token.text, text.substr(static_cast<size_t>(pos), static_cast<size_t>(next - pos)));

        std::vector<char> buffer(token.text.size() + 1, 'Z');
        long bufferPos = pos;
        long type = -1;
        ASSERT_EQ(probe.GetNextTokenStrAt(bufferPos, type, buffer.data(), static_cast<long>(buffer.size())), SS_OK);
        ASSERT_EQ(bufferPos, next);
        ASSERT_EQ(type, token.type);
        ASSERT_EQ(std::string(buffer.data(), token.text.size()), token.text);
        joined += token.text;
        pos = next;
    }
    ASSERT_EQ(joined, text.substr(static_cast<size_t>(start)));
}

// Bytes that the rules treat specially, given more weight than the rest of the byte range.
const char kSpecial[] = "\"%*.;AaEeGM[\\_dhmqsy0#?,/ $]<=>()-+General";

std::string RandomFormat(std::mt19937& random) {
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<int> pick(0, 3);
    std::uniform_int_distribution<int> special(0, sizeof kSpecial - 2);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string text;
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
        if (pick(random) == 0)
            text += static_cast<char>(byte(random));
        else
            text += kSpecial[special(random)];
    }
    return text;
}

TEST(NumFmtBadInputTest, RandomBytesTokenizeFromEveryPosition) {
    std::mt19937 random(20261222);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = RandomFormat(random);
        for (long start = 0; start <= static_cast<long>(text.size()); ++start) {
            ExpectTokensTile(text, start);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

// Every single byte and every pair with a special byte at the end of the string, where the
// rules that look ahead (quotes, brackets, escapes, exponents, dots) must stop.
TEST(NumFmtBadInputTest, EveryByteAloneAndBeforeTheEnd) {
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        ExpectTokensTile(one);
        for (const char* tail : {"\"", "[", "\\", "_", "*", "E", "e", ".", "[$", "[h", "[M", "[s", "A", "G"}) {
            ExpectTokensTile(one + tail);
            ExpectTokensTile(tail + one);
        }
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// Long runs of the rules that look ahead are read without deep recursion.
TEST(NumFmtBadInputTest, LongLookAheadRuns) {
    std::string exponents;
    std::string dotted;
    for (int i = 0; i < 3000; ++i) {
        exponents += "E+";
        dotted += ".E+";
    }
    ExpectTokensTile(exponents);
    ExpectTokensTile(exponents + "0");
    ExpectTokensTile(dotted + "0");
    ExpectTokensTile(std::string(20000, '.') + "x");
    ExpectTokensTile(std::string(3000, '['));
    ExpectTokensTile(std::string(3000, '"'));

    // each nested exponent takes one number: two numbers close only the two innermost,
    // so the first exponent is its two characters and the last runs to the end
    nftest::TokenProbe probe(exponents + "0;0");
    FormatToken token;
    EXPECT_EQ(probe.GetNextTokenAt(0, token), 2);
    EXPECT_EQ(token.type, N::TOKEN_EXPONENT);
    EXPECT_EQ(probe.GetNextTokenAt(5996, token), 6003);
    EXPECT_EQ(token.text, "E+E+0;0");
}

TEST(NumFmtBadInputTest, EditsLeaveStringsThatTokenize) {
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        const std::string text = RandomFormat(random);
        for (int edit = 0; edit < 10; ++edit) {
            DNumFmt format;
            format.SetNumberFormat(text);
            long status = 0;
            switch (edit) {
            case 0: status = format.SetPlaces(0); break;
            case 1: status = format.SetPlaces(3); break;
            case 2: status = format.SetComma(); break;
            case 3: status = format.SetNoComma(); break;
            case 4: status = format.SetNegativeColor(); break;
            case 5: status = format.SetNoNegativeColor(); break;
            case 6: status = format.SetNegativeParens(); break;
            case 7: status = format.SetNoNegativeParens(); break;
            case 8: status = format.SetPlaces(1); break;
            case 9:
                format.SetNegativeParens();
                status = format.SetNoNegativeParens();
                break;
            }
            ASSERT_EQ(status, SS_OK);
            ExpectTokensTile(format.GetNumberFormatA());
            if (edit == 3) {
                EXPECT_FALSE(format.HasComma()) << ::testing::PrintToString(format.GetNumberFormatA());
            }
            // the queries read the edited string without trouble
            format.IsNumberFormat();
            format.IsDateTimeFormat();
            format.HasNegativeParens();
            format.HasNegativeColor();
            format.GetPlaces();
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

}  // namespace
