// The process-wide argument-count table is filled by the first function token.
#include <gtest/gtest.h>

#include "formula/DFunctionToken.h"
#include "formula/DToken.h"
#include "formula/DValueToken.h"

namespace {

TEST(ArgumentTableFirstUse, FilledByTheFirstFunctionTokenOnly)
{
    DValueToken operand;  // other tokens leave the table alone
    DToken plain;
    ASSERT_FALSE(DToken::numberOfArgsDefined);
    EXPECT_EQ(DToken::numberOfArgs[0], std::make_pair(short(0), short(-1)));
    for (long t = 1; t < DToken::NUM_TOKEN_TYPES; ++t)
        EXPECT_EQ(DToken::numberOfArgs[t], std::make_pair(short(0), short(0))) << t;

    DFunctionToken first;
    EXPECT_TRUE(DToken::numberOfArgsDefined);
    EXPECT_EQ(DToken::numberOfArgs[0], std::make_pair(short(0), short(0)));
    EXPECT_EQ(DToken::numberOfArgs[KPL_SUM_FUNC], std::make_pair(short(0), short(-1)));
    EXPECT_EQ(DToken::numberOfArgs[KPL_OFFSET_FUNC], std::make_pair(short(3), short(5)));
    EXPECT_EQ(DToken::numberOfArgs[KPL_AND], std::make_pair(short(0), short(2)));

    // Later function tokens do not fill it again.
    DToken::numberOfArgs[KPL_PI_FUNC] = std::make_pair(short(4), short(4));
    DFunctionToken second;
    EXPECT_EQ(DToken::numberOfArgs[KPL_PI_FUNC], std::make_pair(short(4), short(4)));
    DToken::numberOfArgs[KPL_PI_FUNC] = std::make_pair(short(0), short(0));
}

}  // namespace
