// The token type vocabulary, the argument-count table and the plain token.
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "SSStatus.h"
#include "TestUtil.h"
#include "formula/DFunctionToken.h"
#include "formula/DToken.h"

namespace {

// The dump writes this text for a type value without a name. That covers values outside the
// enumeration and also some inside it, such as KPL_ARRAY and 28.
const char* const kIllegal = "!!!ERROR - token type is an illegal value!!!";

// One type value: its enumerator, the name its dump shows, and its argument counts.
struct TypeRow {
    // This must equal the row's position in the table, which the test checks so that a missing or
    // swapped row is noticed.
    long value;
    const char* name;
    // Zero means that the function may stand without arguments.
    short least;
    // A value of -1 means that there is no upper limit.
    short greatest;
};

// The macro builds the value and the expected name from one spelling, so the two cannot drift
// apart. Rows whose dump differs from the enumerator are written out in full, such as
// KPL_UNDEFINED, which dumps without its prefix.
#define T(enumerator, least, greatest) {enumerator, #enumerator, least, greatest}

// Every type value in order, as the token vocabulary defines it.
const TypeRow kTypeRows[] = {
    {KPL_UNDEFINED, "UNDEFINED", 0, 0},
    T(KPL_INT, 0, 0),
    T(KPL_FLOAT, 0, 0),
    T(KPL_CELL, 0, 0),
    T(KPL_RANGE, 0, 0),
    T(KPL_CELL3D, 0, 0),
    T(KPL_RANGE3D, 0, 0),
    T(KPL_NAMED_RANGE, 0, 0),
    T(KPL_STRING, 0, 0),
    {KPL_ARRAY, kIllegal, 0, -1},
    T(KPL_UMINUS, 0, 1),
    T(KPL_ADD, 0, 2),
    T(KPL_SUB, 0, 2),
    T(KPL_MUL, 0, 2),
    T(KPL_DIV, 0, 2),
    T(KPL_POWER, 0, 2),
    T(KPL_EQ, 0, 2),
    T(KPL_NE, 0, 2),
    T(KPL_LE, 0, 2),
    T(KPL_GE, 0, 2),
    T(KPL_LT, 0, 2),
    T(KPL_GT, 0, 2),
    T(KPL_AND, 0, 2),
    T(KPL_OR, 0, 2),
    T(KPL_NOT, 0, 2),
    T(KPL_UPLUS, 0, 1),
    T(KPL_CONCAT, 0, 2),
    T(KPL_PAREN, 1, 1),
    {28, kIllegal, 0, 0},
    T(KPL_DAVG_FUNC, 0, 3),
    T(KPL_DCOUNT_FUNC, 0, 3),
    T(KPL_DCOUNTA_FUNC, 0, 3),
    T(KPL_DMAX_FUNC, 0, 3),
    T(KPL_DMIN_FUNC, 0, 3),
    T(KPL_DSTDEV_FUNC, 0, 3),
    T(KPL_DSTDEVP_FUNC, 0, 3),
    T(KPL_DSUM_FUNC, 0, 3),
    T(KPL_DVAR_FUNC, 0, 3),
    T(KPL_DVARP_FUNC, 0, 3),
    T(KPL_DATE_FUNC, 0, 3),
    T(KPL_DATEVALUE_FUNC, 0, 1),
    T(KPL_DAY_FUNC, 0, 1),
    T(KPL_HOUR_FUNC, 0, 1),
    T(KPL_MINUTE_FUNC, 0, 1),
    T(KPL_MONTH_FUNC, 0, 1),
    T(KPL_NOW_FUNC, 0, 0),
    T(KPL_SECOND_FUNC, 0, 1),
    T(KPL_TIME_FUNC, 0, 3),
    T(KPL_TIMEVALUE_FUNC, 0, 1),
    T(KPL_TODAY_FUNC, 0, 0),
    T(KPL_YEAR_FUNC, 0, 1),
    T(KPL_WEEKDAY_FUNC, 0, 2),
    T(KPL_CTERM_FUNC, 0, 3),
    T(KPL_DDB_FUNC, 0, 5),
    T(KPL_FV_FUNC, 0, 5),
    T(KPL_IRR_FUNC, 0, 2),
    T(KPL_MIRR_FUNC, 0, 3),
    T(KPL_NPER_FUNC, 0, 5),
    T(KPL_NPV_FUNC, 0, -1),
    T(KPL_PMT_FUNC, 0, 5),
    T(KPL_PV_FUNC, 0, 5),
    T(KPL_RATE_FUNC, 0, 6),
    T(KPL_RATE_FUNC_ALT, 0, 3),
    T(KPL_SLN_FUNC, 0, 3),
    T(KPL_SYD_FUNC, 0, 4),
    T(KPL_TERM_FUNC, 0, 3),
    T(KPL_CELL_FUNC, 0, 2),
    T(KPL_CELLPOINTER_FUNC, 0, 1),
    T(KPL_ISBLANK_FUNC, 0, 1),
    T(KPL_ISERR_FUNC, 0, 1),
    T(KPL_ISERROR_FUNC, 0, 1),
    T(KPL_ISLOGICAL_FUNC, 0, 1),
    T(KPL_ISNA_FUNC, 0, 1),
    T(KPL_ISNUMBER_FUNC, 0, 1),
    T(KPL_ISSTRING_FUNC, 0, 1),
    T(KPL_AND_FUNC, 0, -1),
    T(KPL_ERR_FUNC, 0, 0),
    T(KPL_FALSE_FUNC, 0, 0),
    T(KPL_IF_FUNC, 0, 3),
    T(KPL_NA_FUNC, 0, 0),
    T(KPL_NOT_FUNC, 0, 1),
    T(KPL_OR_FUNC, 0, -1),
    T(KPL_TRUE_FUNC, 0, 0),
    T(KPL_ADDRESS_FUNC, 0, 5),
    T(KPL_CHOOSE_FUNC, 0, -1),
    T(KPL_COLUMN_FUNC, 0, 1),
    T(KPL_COLS_FUNC, 0, 1),
    T(KPL_HLOOKUP_FUNC, 0, 4),
    T(KPL_INDEX_FUNC, 0, 4),
    T(KPL_INDIRECT_FUNC, 0, 2),
    T(KPL_LOOKUP_FUNC, 0, 3),
    T(KPL_MATCH_FUNC, 0, 3),
    T(KPL_OFFSET_FUNC, 3, 5),
    T(KPL_ROW_FUNC, 0, 1),
    T(KPL_ROWS_FUNC, 0, 1),
    T(KPL_VLOOKUP_FUNC, 0, 4),
    T(KPL_ACOS_FUNC, 0, 1),
    T(KPL_ACOSH_FUNC, 0, 1),
    T(KPL_ASIN_FUNC, 0, 1),
    T(KPL_ASINH_FUNC, 0, 1),
    T(KPL_ATAN2_FUNC, 0, 2),
    T(KPL_ATAN_FUNC, 0, 1),
    T(KPL_ATANH_FUNC, 0, 1),
    T(KPL_ABS_FUNC, 0, 1),
    T(KPL_COMBIN_FUNC, 2, 2),
    T(KPL_COS_FUNC, 0, 1),
    T(KPL_COSH_FUNC, 0, 1),
    T(KPL_DEGREES_FUNC, 0, 1),
    T(KPL_EVEN_FUNC, 1, 1),
    T(KPL_EXP_FUNC, 0, 1),
    T(KPL_FACT_FUNC, 0, 1),
    T(KPL_INT_FUNC, 0, 1),
    T(KPL_LN_FUNC, 0, 1),
    T(KPL_LOG_FUNC, 0, 2),
    T(KPL_LOG10_FUNC, 0, 1),
    T(KPL_MOD_FUNC, 0, 2),
    T(KPL_MOD_FUNC_ALT, 0, 2),
    T(KPL_ODD_FUNC, 1, 1),
    T(KPL_PI_FUNC, 0, 0),
    T(KPL_POWER_FUNC, 2, 2),
    T(KPL_RADIANS_FUNC, 0, 1),
    T(KPL_RANDBETWEEN_FUNC, 0, 2),
    T(KPL_RANS_FUNC, 0, 0),
    T(KPL_ROUND_FUNC, 0, 2),
    T(KPL_ROUNDDOWN_FUNC, 2, 2),
    T(KPL_ROUNDUP_FUNC, 2, 2),
    T(KPL_SIN_FUNC, 0, 1),
    T(KPL_SINH_FUNC, 0, 1),
    T(KPL_SIGN_FUNC, 0, 1),
    T(KPL_TAN_FUNC, 0, 1),
    T(KPL_TANH_FUNC, 0, 1),
    T(KPL_TRUNC_FUNC, 0, 2),
    T(KPL_AVG_FUNC, 0, -1),
    T(KPL_AVEDEV_FUNC, 0, -1),
    T(KPL_COUNT_FUNC, 0, -1),
    T(KPL_COUNTA_FUNC, 0, -1),
    T(KPL_LARGE_FUNC, 2, 2),
    T(KPL_MAX_FUNC, 0, -1),
    T(KPL_MEDIAN_FUNC, 1, -1),
    T(KPL_MIN_FUNC, 0, -1),
    T(KPL_MODE_FUNC, 1, -1),
    T(KPL_PRODUCT_FUNC, 0, -1),
    T(KPL_SMALL_FUNC, 2, 2),
    T(KPL_SQRT_FUNC, 0, 1),
    T(KPL_SUM_FUNC, 0, -1),
    T(KPL_STDEV_FUNC, 0, -1),
    T(KPL_STDEVP_FUNC, 0, -1),
    T(KPL_SUBTOTAL_FUNC, 2, -1),
    T(KPL_VAR_FUNC, 0, -1),
    T(KPL_VARP_FUNC, 0, -1),
    T(KPL_CHAR_FUNC, 0, 1),
    T(KPL_CLEAN_FUNC, 0, 1),
    T(KPL_CODE_FUNC, 0, 1),
    T(KPL_CONCAT_FUNC, 0, -1),
    T(KPL_EXACT_FUNC, 0, 2),
    T(KPL_FIND_FUNC, 0, 3),
    T(KPL_LEFT_FUNC, 0, 2),
    T(KPL_LENGTH_FUNC, 0, 1),
    T(KPL_LOWER_FUNC, 0, 1),
    T(KPL_MID_FUNC, 0, 3),
    T(KPL_N_FUNC, 0, 1),
    T(KPL_PROPER_FUNC, 0, 1),
    T(KPL_REPEAT_FUNC, 0, 2),
    T(KPL_REPLACE_FUNC, 0, 4),
    T(KPL_RIGHT_FUNC, 0, 2),
    T(KPL_S_FUNC, 0, 1),
    T(KPL_TEXT_FUNC, 0, 2),
    {KPL_FUNC_167, kIllegal, 0, 1},
    {KPL_FUNC_168, kIllegal, 0, 1},
    {KPL_FUNC_169, kIllegal, 0, 1},
    T(KPL_CALL_FUNC, 0, 0),
    T(KPL_INVALID_FUNC, 0, 0),
    T(KPL_PAGE_NUMBER, 0, 0),
    T(KPL_NUM_PAGES, 0, 0),
    T(KPL_DATE, 0, 0),
    T(KPL_TIME, 0, 0),
    T(KPL_FILE_NAME, 0, 0),
    T(KPL_ERROR_TYPE_FUNC, 0, 1),
    T(KPL_COUNTBLANK_FUNC, 0, 1),
    T(KPL_COUNTIF_FUNC, 0, 2),
    T(KPL_DGET_FUNC, 0, 3),
    T(KPL_DPRODUCT_FUNC, 0, 3),
    T(KPL_ISNONTEXT_FUNC, 0, 1),
    T(KPL_SUBSTITUTE_FUNC, 0, 4),
    T(KPL_SUMIF_FUNC, 0, 3),
    T(KPL_T_FUNC, 0, 1),
};

#undef T

// Exposes the protected table lookup of the token base.
class TableReader : public DToken {
public:
    // The lookup accepts values outside the table, which the bare array could not be indexed with.
    // That is why both ways of reading are tested.
    std::pair<short, short> Entry(long type) const { return GetNumberOfArgsPair(type); }
};

std::string TypeDump(long type)
{
    // A plain token is used even for function types, so the dump is the bare name without brackets
    // or arguments.
    DToken token;
    token.SetType(type);
    return sstest::DumpOf(token);
}

TEST(TokenTypeTable, EveryTypeHasItsValueNameAndArgumentCounts)
{
    // The table is static and shared by all tokens. It must be filled before anything below reads
    // it, so this object has to come first even though it is not used again.
    DFunctionToken first;  // the first function token fills the table
    ASSERT_TRUE(DToken::numberOfArgsDefined);
    // This has to stop the test on failure, because the loop indexes kTypeRows up to
    // NUM_TOKEN_TYPES and would run past the end of a shorter table.
    ASSERT_EQ(sizeof(kTypeRows) / sizeof(kTypeRows[0]), static_cast<size_t>(DToken::NUM_TOKEN_TYPES));
    TableReader reader;
    for (long i = 0; i < DToken::NUM_TOKEN_TYPES; ++i) {
        const TypeRow& row = kTypeRows[i];
        // The trace adds the type's name to a failure in this round, since the row number alone is
        // hard to place among so many rows.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.value, i);
        EXPECT_EQ(DToken::numberOfArgs[i].first, row.least) << "type " << i;
        EXPECT_EQ(DToken::numberOfArgs[i].second, row.greatest) << "type " << i;
        // The same pair is read through the lookup, so a fault in its range check would show even
        // when the array is right.
        EXPECT_EQ(reader.Entry(i), std::make_pair(row.least, row.greatest)) << "type " << i;
        EXPECT_EQ(TypeDump(i), row.name) << "type " << i;
    }
}

TEST(TokenTypeTable, ValuesOutsideTheEnumerationDumpAsIllegalAndHaveNoArguments)
{
    // Filling the table first makes the zeros below an answer about the values themselves and not
    // a sign of a table that is still empty.
    DFunctionToken first;
    TableReader reader;
    // The last valid value is 185, so -1 and 186 are the nearest values outside on either side.
    // The others show that distance makes no difference.
    for (long type : {-1L, 186L, 187L, 1000L, -100000L}) {
        EXPECT_EQ(TypeDump(type), kIllegal) << type;
        // The casts make a pair of shorts, the type that Entry returns; plain zeros would make a
        // pair of ints.
        EXPECT_EQ(reader.Entry(type), std::make_pair(short(0), short(0))) << type;
    }
}

TEST(TokenTypeTable, DumpWritesTheIndentAndNoLineEnd)
{
    DToken token;
    token.SetType(KPL_SUM_FUNC);
    EXPECT_EQ(sstest::DumpOf(token, 3), "   KPL_SUM_FUNC");
}

TEST(PlainToken, OnlyTheInvalidMarkerFailsValidation)
{
    // The loop runs one step past both ends of the enumeration, so unknown values are shown to
    // pass as well. A type such as KPL_OFFSET_FUNC also passes here without its three arguments,
    // because argument counts are checked by the function token and not by the plain one.
    for (long type = -1; type <= DToken::NUM_TOKEN_TYPES; ++type) {
        DToken token;
        token.SetType(type);
        EXPECT_EQ(token.Validate(), type == KPL_INVALID_FUNC ? SSR_INVALID_FORMULA : SS_OK) << type;
    }
}

TEST(PlainToken, KindPredicatesFollowTheType)
{
    struct Case {
        long type;
        bool value, string, location;
    };
    // Cells and named ranges both count as locations. An array belongs to none of the three kinds,
    // and neither does an undefined token.
    const Case cases[] = {
        {KPL_UNDEFINED, false, false, false}, {KPL_INT, true, false, false},
        {KPL_FLOAT, true, false, false},      {KPL_CELL, false, false, true},
        {KPL_NAMED_RANGE, false, false, true}, {KPL_STRING, false, true, false},
        {KPL_ARRAY, false, false, false},     {KPL_SUM_FUNC, false, false, false},
    };
    for (const Case& c : cases) {
        DToken token;
        token.SetType(c.type);
        EXPECT_EQ(token.IsValueToken(), c.value) << c.type;
        EXPECT_EQ(token.IsStringToken(), c.string) << c.type;
        EXPECT_EQ(token.IsLocationToken(), c.location) << c.type;
        // This answer depends on the class and not on the type: a plain token that carries
        // KPL_SUM_FUNC is still no function token, so code may cast to DFunctionToken after
        // asking.
        EXPECT_FALSE(token.IsFunctionToken());
    }
}

TEST(PlainToken, CopyAndCloneTakeTheTypeButNotTheParent)
{
    // The holder is declared before the token, so it outlives the token that points to it. It is
    // just named as the parent and has no slot for the token.
    DFunctionToken holder;
    DToken token;
    EXPECT_EQ(token.SetType(KPL_PAGE_NUMBER), SS_OK);
    EXPECT_EQ(token.SetParentToken(&holder), 0);

    DToken target;
    EXPECT_EQ(target.Copy(&token), 0);
    EXPECT_EQ(target.GetType(), KPL_PAGE_NUMBER);
    EXPECT_EQ(target.GetParentToken(), nullptr);
    // A null source reports success and leaves the type as it was.
    EXPECT_EQ(target.Copy(nullptr), 0);
    EXPECT_EQ(target.GetType(), KPL_PAGE_NUMBER);

    // Clone hands over a new token that the caller must delete. It starts without a parent, since
    // it has not been placed in any function yet.
    DToken* clone = token.Clone();
    EXPECT_EQ(clone->GetType(), KPL_PAGE_NUMBER);
    EXPECT_EQ(clone->GetParentToken(), nullptr);
    delete clone;

    DToken copied(token);  // copy construction keeps the parent pointer
    EXPECT_EQ(copied.GetParentToken(), &holder);
}

TEST(PlainToken, NegateWrapsACloneInUnaryMinusAndAdjustClones)
{
    DToken token;
    token.SetType(KPL_DATE);
    DToken* negated = token.Negate();
    // The checks marked ASSERT guard what follows: the cast needs a function token, and the lines
    // after it need one argument that is not null.
    ASSERT_TRUE(negated->IsFunctionToken());
    DFunctionToken* minus = static_cast<DFunctionToken*>(negated);
    EXPECT_EQ(minus->GetType(), KPL_UMINUS);
    ASSERT_EQ(minus->GetNumArgs(), 1);
    ASSERT_NE(minus->GetArg(0), nullptr);
    // The wrapper must hold a clone, because it deletes its argument and the original here is a
    // local variable.
    EXPECT_NE(minus->GetArg(0), &token);
    EXPECT_EQ(minus->GetArg(0)->GetType(), KPL_DATE);
    EXPECT_EQ(minus->GetArg(0)->GetParentToken(), minus);
    // Deleting the wrapper releases the cloned argument with it, so no second delete is needed.
    delete negated;

    // A plain token has no number to change, so the 4.0 has no effect on the result: it is a clone
    // of the same type and not an ADD around it. The caller owns it and deletes it below.
    DToken* adjusted = token.AdjustThis(4.0);
    EXPECT_FALSE(adjusted->IsFunctionToken());
    EXPECT_EQ(adjusted->GetType(), KPL_DATE);
    delete adjusted;
}

}  // namespace
