/*
 * Provides the base of the formula tokens: a type value, a pointer to the parent token, and
 * default behaviour that the value, string and location tokens refine. Two tables indexed by the
 * type value sit beside it, one with names for the dump and one with the least and greatest
 * argument counts. The counts are shared by all tokens and reach their full content once
 * DefineNumOfArgs has run. Clone, AdjustThis and Negate return newly allocated tokens and leave
 * the original as it is, so the caller owns each result.
 */
#include "formula/DToken.h"

#include "SSStatus.h"
#include "formula/DFunctionToken.h"

namespace {

// Enumerator names by type value, as the token dump prints them; null marks the values
// that print as illegal.
const char* const kTokenNames[DToken::NUM_TOKEN_TYPES] = {
    "UNDEFINED",  // 0
    "KPL_INT",  // 1
    "KPL_FLOAT",  // 2
    "KPL_CELL",  // 3
    "KPL_RANGE",  // 4
    "KPL_CELL3D",  // 5
    "KPL_RANGE3D",  // 6
    "KPL_NAMED_RANGE",  // 7
    "KPL_STRING",  // 8
    nullptr,  // 9 KPL_ARRAY: printed as illegal
    "KPL_UMINUS",  // 10
    "KPL_ADD",  // 11
    "KPL_SUB",  // 12
    "KPL_MUL",  // 13
    "KPL_DIV",  // 14
    "KPL_POWER",  // 15
    "KPL_EQ",  // 16
    "KPL_NE",  // 17
    "KPL_LE",  // 18
    "KPL_GE",  // 19
    "KPL_LT",  // 20
    "KPL_GT",  // 21
    "KPL_AND",  // 22
    "KPL_OR",  // 23
    "KPL_NOT",  // 24
    "KPL_UPLUS",  // 25
    "KPL_CONCAT",  // 26
    "KPL_PAREN",  // 27
    nullptr,  // 28 not used
    "KPL_DAVG_FUNC",  // 29
    "KPL_DCOUNT_FUNC",  // 30
    "KPL_DCOUNTA_FUNC",  // 31
    "KPL_DMAX_FUNC",  // 32
    "KPL_DMIN_FUNC",  // 33
    "KPL_DSTDEV_FUNC",  // 34
    "KPL_DSTDEVP_FUNC",  // 35
    "KPL_DSUM_FUNC",  // 36
    "KPL_DVAR_FUNC",  // 37
    "KPL_DVARP_FUNC",  // 38
    "KPL_DATE_FUNC",  // 39
    "KPL_DATEVALUE_FUNC",  // 40
    "KPL_DAY_FUNC",  // 41
    "KPL_HOUR_FUNC",  // 42
    "KPL_MINUTE_FUNC",  // 43
    "KPL_MONTH_FUNC",  // 44
    "KPL_NOW_FUNC",  // 45
    "KPL_SECOND_FUNC",  // 46
    "KPL_TIME_FUNC",  // 47
    "KPL_TIMEVALUE_FUNC",  // 48
    "KPL_TODAY_FUNC",  // 49
    "KPL_YEAR_FUNC",  // 50
    "KPL_WEEKDAY_FUNC",  // 51
    "KPL_CTERM_FUNC",  // 52
    "KPL_DDB_FUNC",  // 53
    "KPL_FV_FUNC",  // 54
    "KPL_IRR_FUNC",  // 55
    "KPL_MIRR_FUNC",  // 56
    "KPL_NPER_FUNC",  // 57
    "KPL_NPV_FUNC",  // 58
    "KPL_PMT_FUNC",  // 59
    "KPL_PV_FUNC",  // 60
    "KPL_RATE_FUNC",  // 61
    "KPL_RATE_FUNC_ALT",  // 62
    "KPL_SLN_FUNC",  // 63
    "KPL_SYD_FUNC",  // 64
    "KPL_TERM_FUNC",  // 65
    "KPL_CELL_FUNC",  // 66
    "KPL_CELLPOINTER_FUNC",  // 67
    "KPL_ISBLANK_FUNC",  // 68
    "KPL_ISERR_FUNC",  // 69
    "KPL_ISERROR_FUNC",  // 70
    "KPL_ISLOGICAL_FUNC",  // 71
    "KPL_ISNA_FUNC",  // 72
    "KPL_ISNUMBER_FUNC",  // 73
    "KPL_ISSTRING_FUNC",  // 74
    "KPL_AND_FUNC",  // 75
    "KPL_ERR_FUNC",  // 76
    "KPL_FALSE_FUNC",  // 77
    "KPL_IF_FUNC",  // 78
    "KPL_NA_FUNC",  // 79
    "KPL_NOT_FUNC",  // 80
    "KPL_OR_FUNC",  // 81
    "KPL_TRUE_FUNC",  // 82
    "KPL_ADDRESS_FUNC",  // 83
    "KPL_CHOOSE_FUNC",  // 84
    "KPL_COLUMN_FUNC",  // 85
    "KPL_COLS_FUNC",  // 86
    "KPL_HLOOKUP_FUNC",  // 87
    "KPL_INDEX_FUNC",  // 88
    "KPL_INDIRECT_FUNC",  // 89
    "KPL_LOOKUP_FUNC",  // 90
    "KPL_MATCH_FUNC",  // 91
    "KPL_OFFSET_FUNC",  // 92
    "KPL_ROW_FUNC",  // 93
    "KPL_ROWS_FUNC",  // 94
    "KPL_VLOOKUP_FUNC",  // 95
    "KPL_ACOS_FUNC",  // 96
    "KPL_ACOSH_FUNC",  // 97
    "KPL_ASIN_FUNC",  // 98
    "KPL_ASINH_FUNC",  // 99
    "KPL_ATAN2_FUNC",  // 100
    "KPL_ATAN_FUNC",  // 101
    "KPL_ATANH_FUNC",  // 102
    "KPL_ABS_FUNC",  // 103
    "KPL_COMBIN_FUNC",  // 104
    "KPL_COS_FUNC",  // 105
    "KPL_COSH_FUNC",  // 106
    "KPL_DEGREES_FUNC",  // 107
    "KPL_EVEN_FUNC",  // 108
    "KPL_EXP_FUNC",  // 109
    "KPL_FACT_FUNC",  // 110
    "KPL_INT_FUNC",  // 111
    "KPL_LN_FUNC",  // 112
    "KPL_LOG_FUNC",  // 113
    "KPL_LOG10_FUNC",  // 114
    "KPL_MOD_FUNC",  // 115
    "KPL_MOD_FUNC_ALT",  // 116
    "KPL_ODD_FUNC",  // 117
    "KPL_PI_FUNC",  // 118
    "KPL_POWER_FUNC",  // 119
    "KPL_RADIANS_FUNC",  // 120
    "KPL_RANDBETWEEN_FUNC",  // 121
    "KPL_RANS_FUNC",  // 122
    "KPL_ROUND_FUNC",  // 123
    "KPL_ROUNDDOWN_FUNC",  // 124
    "KPL_ROUNDUP_FUNC",  // 125
    "KPL_SIN_FUNC",  // 126
    "KPL_SINH_FUNC",  // 127
    "KPL_SIGN_FUNC",  // 128
    "KPL_TAN_FUNC",  // 129
    "KPL_TANH_FUNC",  // 130
    "KPL_TRUNC_FUNC",  // 131
    "KPL_AVG_FUNC",  // 132
    "KPL_AVEDEV_FUNC",  // 133
    "KPL_COUNT_FUNC",  // 134
    "KPL_COUNTA_FUNC",  // 135
    "KPL_LARGE_FUNC",  // 136
    "KPL_MAX_FUNC",  // 137
    "KPL_MEDIAN_FUNC",  // 138
    "KPL_MIN_FUNC",  // 139
    "KPL_MODE_FUNC",  // 140
    "KPL_PRODUCT_FUNC",  // 141
    "KPL_SMALL_FUNC",  // 142
    "KPL_SQRT_FUNC",  // 143
    "KPL_SUM_FUNC",  // 144
    "KPL_STDEV_FUNC",  // 145
    "KPL_STDEVP_FUNC",  // 146
    "KPL_SUBTOTAL_FUNC",  // 147
    "KPL_VAR_FUNC",  // 148
    "KPL_VARP_FUNC",  // 149
    "KPL_CHAR_FUNC",  // 150
    "KPL_CLEAN_FUNC",  // 151
    "KPL_CODE_FUNC",  // 152
    "KPL_CONCAT_FUNC",  // 153
    "KPL_EXACT_FUNC",  // 154
    "KPL_FIND_FUNC",  // 155
    "KPL_LEFT_FUNC",  // 156
    "KPL_LENGTH_FUNC",  // 157
    "KPL_LOWER_FUNC",  // 158
    "KPL_MID_FUNC",  // 159
    "KPL_N_FUNC",  // 160
    "KPL_PROPER_FUNC",  // 161
    "KPL_REPEAT_FUNC",  // 162
    "KPL_REPLACE_FUNC",  // 163
    "KPL_RIGHT_FUNC",  // 164
    "KPL_S_FUNC",  // 165
    "KPL_TEXT_FUNC",  // 166
    nullptr,  // 167 no published name
    nullptr,  // 168 no published name
    nullptr,  // 169 no published name
    "KPL_CALL_FUNC",  // 170
    "KPL_INVALID_FUNC",  // 171
    "KPL_PAGE_NUMBER",  // 172
    "KPL_NUM_PAGES",  // 173
    "KPL_DATE",  // 174
    "KPL_TIME",  // 175
    "KPL_FILE_NAME",  // 176
    "KPL_ERROR_TYPE_FUNC",  // 177
    "KPL_COUNTBLANK_FUNC",  // 178
    "KPL_COUNTIF_FUNC",  // 179
    "KPL_DGET_FUNC",  // 180
    "KPL_DPRODUCT_FUNC",  // 181
    "KPL_ISNONTEXT_FUNC",  // 182
    "KPL_SUBSTITUTE_FUNC",  // 183
    "KPL_SUMIF_FUNC",  // 184
    "KPL_T_FUNC",  // 185
};

// Printed for values outside the name table as well as for its null entries, such as 9 and 28.
const char kIllegalTypeText[] = "!!!ERROR - token type is an illegal value!!!";

// One value or an inclusive run of values of the token type enumeration.
struct TypeRun {
    short first;
    short last;
    // Left implicit so that a bare number in the table below converts to a run of length one.
    TypeRun(short v) : first(v), last(v) {}  // NOLINT: a lone value reads as itself
    TypeRun(short f, short l) : first(f), last(l) {}
};

// One row of the argument-count table: the counts and the types that have them.
struct ArgCountGroup {
    short least;
    short greatest;  // -1: no upper limit
    // Inside the list a nested pair is a run, so {132, 135} covers four types. The outer braces
    // only delimit the list: {138, 140} as a whole means the two types 138 and 140, and 139
    // belongs to another row. The table has static lifetime, which keeps the arrays behind these
    // lists alive too.
    std::initializer_list<TypeRun> types;
};

// The argument-count groups; every type not listed has (0, 0).
const ArgCountGroup kArgCountGroups[] = {
    {0, 1, {10, 25, {40, 44}, 46, 48, 50, {67, 74}, 80, 85, 86, 93, 94, {96, 99}, {101, 103},
            {105, 107}, {109, 112}, 114, 120, {126, 130}, 143, {150, 152}, 157, 158, 160, 161,
            165, {167, 169}, 177, 178, 182, 185}},
    {1, 1, {27, 108, 117}},
    {0, 2, {{11, 24}, 26, 51, 55, 66, 89, 100, 113, 115, 116, 121, 123, 131, 154, 156, 162,
            164, 166, 179}},
    {2, 2, {104, 119, 124, 125, 136, 142}},
    {0, 3, {{29, 39}, 47, 52, 56, 62, 63, 65, 78, 90, 91, 155, 159, 180, 181, 184}},
    {0, 4, {64, 87, 88, 95, 163, 183}},
    {0, 5, {53, 54, 57, 59, 60, 83}},
    {3, 5, {92}},
    {0, 6, {61}},
    {0, -1, {9, 58, 75, 81, 84, {132, 135}, 137, 139, 141, {144, 146}, 148, 149, 153}},
    {1, -1, {138, 140}},
    {2, -1, {147}},
    {0, 0, {45, 49, 76, 77, 79, 82, 118, 122}},
};

// Has static storage because GetNumberOfArgsPair returns a reference to it.
const std::pair<short, short> kNoArgs(0, 0);

}  // namespace

// Before the first function token exists: (0, -1) for type 0 and (0, 0) for all others.
std::pair<short, short> DToken::numberOfArgs[DToken::NUM_TOKEN_TYPES] = {{0, -1}};
// DefineNumOfArgs fills the table without touching this flag, so code that uses the flag to fill
// the table once has to set it itself.
bool DToken::numberOfArgsDefined = false;

DToken::DToken() : type(KPL_UNDEFINED), parent(nullptr) {}

// Copies the parent pointer as well, unlike Clone and Copy. The new token then names a parent that
// may not hold it as an argument, so reset the parent when the copy is to stand alone.
DToken::DToken(const DToken& other) : type(other.type), parent(other.parent) {}

DToken& DToken::operator=(const DToken& other)
{
    if (this != &other) {
        type = other.type;
        parent = other.parent;
    }
    return *this;
}

DToken::~DToken() = default;

// Looks at this token's own type and nothing else; the parent and any arguments are not visited.
long DToken::Validate()
{
    return type == KPL_INVALID_FUNC ? SSR_INVALID_FORMULA : SS_OK;
}

// The base has no number to change, so the delta is ignored and the result is a plain clone.
// Classes that can take part in a sum override this, either by changing the cloned value or by
// wrapping the clone in an addition or subtraction.
DToken* DToken::AdjustThis(double) const
{
    return Clone();
}

// Wraps the operand in a unary minus with one argument, which works for any token type.
// DValueToken overrides this to flip the sign of the number instead, which needs no extra tree
// level.
DToken* DToken::Negate() const
{
    DFunctionToken* minus = new DFunctionToken();
    minus->SetType(KPL_UMINUS);
    minus->SetNumArgs(1);
    minus->SetArg(0, this);
    return minus;
}

// AsFunctionToken asks this before it casts, so a function token class has to override it to be
// recognised.
bool DToken::IsFunctionToken() const
{
    return false;
}

// Takes over the type alone and keeps this token's parent, so a token can be changed in place
// within its tree. A null source changes nothing.
long DToken::Copy(const DToken* src)
{
    if (src != nullptr)
        type = src->type;
    return 0;
}

// Carries the type but leaves the parent null. A derived class with data of its own has to
// override this, or its clones would be plain DToken objects without that data.
DToken* DToken::Clone() const
{
    DToken* t = new DToken();
    t->type = type;
    return t;
}

void DToken::DumpData(std::ofstream& out, long, char* indent)
{
    out << indent;
    // The range test must come first, because SetType accepts any value and the type is used here
    // as an index.
    if (type >= 0 && type < NUM_TOKEN_TYPES && kTokenNames[type] != nullptr)
        out << kTokenNames[type];
    else
        out << kIllegalTypeText;
}

// Stores the value unchecked, so each use of the type as an index does its own range test.
long DToken::SetType(long t)
{
    type = t;
    return SS_OK;
}

long DToken::GetType() const
{
    return type;
}

long DToken::SetParentToken(DToken* p)
{
    parent = p;
    return 0;
}

DToken* DToken::GetParentToken()
{
    return parent;
}

bool DToken::IsValueToken() const
{
    return type == KPL_INT || type == KPL_FLOAT;
}

bool DToken::IsStringToken() const
{
    return type == KPL_STRING;
}

// Relies on the five location types being consecutive, 3 to 7 in the name table: cell, range,
// their 3D forms and named range. A new type placed between them would count as a location too.
bool DToken::IsLocationToken() const
{
    return type >= KPL_CELL && type <= KPL_NAMED_RANGE;
}

// Returns the least and greatest count for type t, where a greatest of -1 means no limit: 92 gives
// (3, 5) and 144 gives (0, -1) once the table is filled. Types outside the table get (0, 0). The
// reference points into the shared table, so a later DefineNumOfArgs shows through it.
const std::pair<short, short>& DToken::GetNumberOfArgsPair(long t) const
{
    if (t < 0 || t >= NUM_TOKEN_TYPES)
        return kNoArgs;
    return numberOfArgs[t];
}

void DToken::DefineNumOfArgs()
{
    // Clearing first gives the unlisted types their (0, 0). It also replaces the initial (0, -1)
    // of type 0, which no group lists.
    for (long t = 0; t < NUM_TOKEN_TYPES; ++t)
        numberOfArgs[t] = kNoArgs;
    // Expands the runs into single entries. No type appears in two groups; if one did, the later
    // group would win.
    for (const ArgCountGroup& group : kArgCountGroups)
        for (const TypeRun& run : group.types)
            for (long t = run.first; t <= run.last; ++t)
                numberOfArgs[t] = std::make_pair(group.least, group.greatest);
}
