#ifndef SSMODEL_FORMULA_DTOKEN_H
#define SSMODEL_FORMULA_DTOKEN_H

#include <fstream>
#include <utility>

#include "SSExport.h"

// Every token type a formula tree or a header/footer text can hold. The values are
// exchanged with separately built readers and writers and never change. 28 is unused;
// 167-169 are function types without a published name.
enum TokenType {
    KPL_UNDEFINED = 0,
    KPL_INT = 1,
    KPL_FLOAT = 2,
    KPL_CELL = 3,
    KPL_RANGE = 4,
    KPL_CELL3D = 5,
    KPL_RANGE3D = 6,
    KPL_NAMED_RANGE = 7,
    KPL_STRING = 8,
    KPL_ARRAY = 9,
    KPL_UMINUS = 10,
    KPL_ADD = 11,
    KPL_SUB = 12,
    KPL_MUL = 13,
    KPL_DIV = 14,
    KPL_POWER = 15,
    KPL_EQ = 16,
    KPL_NE = 17,
    KPL_LE = 18,
    KPL_GE = 19,
    KPL_LT = 20,
    KPL_GT = 21,
    KPL_AND = 22,
    KPL_OR = 23,
    KPL_NOT = 24,
    KPL_UPLUS = 25,
    KPL_CONCAT = 26,
    KPL_PAREN = 27,
    // 28 is not used
    KPL_DAVG_FUNC = 29,
    KPL_DCOUNT_FUNC = 30,
    KPL_DCOUNTA_FUNC = 31,
    KPL_DMAX_FUNC = 32,
    KPL_DMIN_FUNC = 33,
    KPL_DSTDEV_FUNC = 34,
    KPL_DSTDEVP_FUNC = 35,
    KPL_DSUM_FUNC = 36,
    KPL_DVAR_FUNC = 37,
    KPL_DVARP_FUNC = 38,
    KPL_DATE_FUNC = 39,
    KPL_DATEVALUE_FUNC = 40,
    KPL_DAY_FUNC = 41,
    KPL_HOUR_FUNC = 42,
    KPL_MINUTE_FUNC = 43,
    KPL_MONTH_FUNC = 44,
    KPL_NOW_FUNC = 45,
    KPL_SECOND_FUNC = 46,
    KPL_TIME_FUNC = 47,
    KPL_TIMEVALUE_FUNC = 48,
    KPL_TODAY_FUNC = 49,
    KPL_YEAR_FUNC = 50,
    KPL_WEEKDAY_FUNC = 51,
    KPL_CTERM_FUNC = 52,
    KPL_DDB_FUNC = 53,
    KPL_FV_FUNC = 54,
    KPL_IRR_FUNC = 55,
    KPL_MIRR_FUNC = 56,
    KPL_NPER_FUNC = 57,
    KPL_NPV_FUNC = 58,
    KPL_PMT_FUNC = 59,
    KPL_PV_FUNC = 60,
    KPL_RATE_FUNC = 61,
    KPL_RATE_FUNC_ALT = 62,
    KPL_SLN_FUNC = 63,
    KPL_SYD_FUNC = 64,
    KPL_TERM_FUNC = 65,
    KPL_CELL_FUNC = 66,
    KPL_CELLPOINTER_FUNC = 67,
    KPL_ISBLANK_FUNC = 68,
    KPL_ISERR_FUNC = 69,
    KPL_ISERROR_FUNC = 70,
    KPL_ISLOGICAL_FUNC = 71,
    KPL_ISNA_FUNC = 72,
    KPL_ISNUMBER_FUNC = 73,
    KPL_ISSTRING_FUNC = 74,
    KPL_AND_FUNC = 75,
    KPL_ERR_FUNC = 76,
    KPL_FALSE_FUNC = 77,
    KPL_IF_FUNC = 78,
    KPL_NA_FUNC = 79,
    KPL_NOT_FUNC = 80,
    KPL_OR_FUNC = 81,
    KPL_TRUE_FUNC = 82,
    KPL_ADDRESS_FUNC = 83,
    KPL_CHOOSE_FUNC = 84,
    KPL_COLUMN_FUNC = 85,
    KPL_COLS_FUNC = 86,
    KPL_HLOOKUP_FUNC = 87,
    KPL_INDEX_FUNC = 88,
    KPL_INDIRECT_FUNC = 89,
    KPL_LOOKUP_FUNC = 90,
    KPL_MATCH_FUNC = 91,
    KPL_OFFSET_FUNC = 92,
    KPL_ROW_FUNC = 93,
    KPL_ROWS_FUNC = 94,
    KPL_VLOOKUP_FUNC = 95,
    KPL_ACOS_FUNC = 96,
    KPL_ACOSH_FUNC = 97,
    KPL_ASIN_FUNC = 98,
    KPL_ASINH_FUNC = 99,
    KPL_ATAN2_FUNC = 100,
    KPL_ATAN_FUNC = 101,
    KPL_ATANH_FUNC = 102,
    KPL_ABS_FUNC = 103,
    KPL_COMBIN_FUNC = 104,
    KPL_COS_FUNC = 105,
    KPL_COSH_FUNC = 106,
    KPL_DEGREES_FUNC = 107,
    KPL_EVEN_FUNC = 108,
    KPL_EXP_FUNC = 109,
    KPL_FACT_FUNC = 110,
    KPL_INT_FUNC = 111,
    KPL_LN_FUNC = 112,
    KPL_LOG_FUNC = 113,
    KPL_LOG10_FUNC = 114,
    KPL_MOD_FUNC = 115,
    KPL_MOD_FUNC_ALT = 116,
    KPL_ODD_FUNC = 117,
    KPL_PI_FUNC = 118,
    KPL_POWER_FUNC = 119,
    KPL_RADIANS_FUNC = 120,
    KPL_RANDBETWEEN_FUNC = 121,
    KPL_RANS_FUNC = 122,
    KPL_ROUND_FUNC = 123,
    KPL_ROUNDDOWN_FUNC = 124,
    KPL_ROUNDUP_FUNC = 125,
    KPL_SIN_FUNC = 126,
    KPL_SINH_FUNC = 127,
    KPL_SIGN_FUNC = 128,
    KPL_TAN_FUNC = 129,
    KPL_TANH_FUNC = 130,
    KPL_TRUNC_FUNC = 131,
    KPL_AVG_FUNC = 132,
    KPL_AVEDEV_FUNC = 133,
    KPL_COUNT_FUNC = 134,
    KPL_COUNTA_FUNC = 135,
    KPL_LARGE_FUNC = 136,
    KPL_MAX_FUNC = 137,
    KPL_MEDIAN_FUNC = 138,
    KPL_MIN_FUNC = 139,
    KPL_MODE_FUNC = 140,
    KPL_PRODUCT_FUNC = 141,
    KPL_SMALL_FUNC = 142,
    KPL_SQRT_FUNC = 143,
    KPL_SUM_FUNC = 144,
    KPL_STDEV_FUNC = 145,
    KPL_STDEVP_FUNC = 146,
    KPL_SUBTOTAL_FUNC = 147,
    KPL_VAR_FUNC = 148,
    KPL_VARP_FUNC = 149,
    KPL_CHAR_FUNC = 150,
    KPL_CLEAN_FUNC = 151,
    KPL_CODE_FUNC = 152,
    KPL_CONCAT_FUNC = 153,
    KPL_EXACT_FUNC = 154,
    KPL_FIND_FUNC = 155,
    KPL_LEFT_FUNC = 156,
    KPL_LENGTH_FUNC = 157,
    KPL_LOWER_FUNC = 158,
    KPL_MID_FUNC = 159,
    KPL_N_FUNC = 160,
    KPL_PROPER_FUNC = 161,
    KPL_REPEAT_FUNC = 162,
    KPL_REPLACE_FUNC = 163,
    KPL_RIGHT_FUNC = 164,
    KPL_S_FUNC = 165,
    KPL_TEXT_FUNC = 166,
    KPL_FUNC_167 = 167,  // function type without a published name (one argument at most)
    KPL_FUNC_168 = 168,  // function type without a published name (one argument at most)
    KPL_FUNC_169 = 169,  // function type without a published name (one argument at most)
    KPL_CALL_FUNC = 170,
    KPL_INVALID_FUNC = 171,
    KPL_PAGE_NUMBER = 172,
    KPL_NUM_PAGES = 173,
    KPL_DATE = 174,
    KPL_TIME = 175,
    KPL_FILE_NAME = 176,
    KPL_ERROR_TYPE_FUNC = 177,
    KPL_COUNTBLANK_FUNC = 178,
    KPL_COUNTIF_FUNC = 179,
    KPL_DGET_FUNC = 180,
    KPL_DPRODUCT_FUNC = 181,
    KPL_ISNONTEXT_FUNC = 182,
    KPL_SUBSTITUTE_FUNC = 183,
    KPL_SUMIF_FUNC = 184,
    KPL_T_FUNC = 185
};

// Base of every formula token: a token type and the function token holding it.
// Plain tokens also serve as the invalid-formula marker and header/footer fields.
class SSMODEL_API DToken {
public:
    // Number of token type values (0..185) and so of argument-count table entries.
    static const long NUM_TOKEN_TYPES = 186;

    // (least, greatest) argument count per token type; greatest -1 means no limit.
    static std::pair<short, short> numberOfArgs[NUM_TOKEN_TYPES];
    // True once the argument-count table has been filled (by the first function token).
    static bool numberOfArgsDefined;

    // A token of type KPL_UNDEFINED without a parent.
    DToken();
    // Copies type and parent pointer.
    DToken(const DToken& other);
    // Copies type and parent pointer; self-assignment changes nothing.
    DToken& operator=(const DToken& other);
    // Destroys the token (and, in derived classes, what it owns).
    virtual ~DToken();

    // 0x00220613 for the invalid marker (type 171), else 0x00220000.
    virtual long Validate();
    // A new token equal to this one plus delta; a plain token returns its clone.
    virtual DToken* AdjustThis(double delta) const;
    // A new token equal to minus this one: KPL_UMINUS holding a clone; caller owns it.
    virtual DToken* Negate() const;
    // False; only function tokens answer true.
    virtual bool IsFunctionToken() const;
    // Copies the type of src (not its parent); returns 0; null src changes nothing.
    virtual long Copy(const DToken* src);
    // A new token with this type and no parent; the caller owns it.
    virtual DToken* Clone() const;
    // Writes the indent and the type's name, without a line end.
    virtual void DumpData(std::ofstream& out, long depth, char* indent);

    // Stores the type unchecked; returns 0x00220000.
    long SetType(long t);
    // The token type.
    long GetType() const;
    // Stores the function token holding this one (not owned); returns 0.
    long SetParentToken(DToken* p);
    // The function token holding this one, or null.
    DToken* GetParentToken();
    // True for KPL_INT and KPL_FLOAT.
    bool IsValueToken() const;
    // True for KPL_STRING.
    bool IsStringToken() const;
    // True for the reference types KPL_CELL .. KPL_NAMED_RANGE.
    bool IsLocationToken() const;

protected:
    // The argument-count entry of a type; types outside 0..185 get (0, 0).
    const std::pair<short, short>& GetNumberOfArgsPair(long type) const;
    // Fills the argument-count table from its fixed groups.
    void DefineNumOfArgs();

private:
    long type;
    DToken* parent;
};

#endif
