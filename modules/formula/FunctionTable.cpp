// The function-name table: one row per name, grouped as the token-type enumeration is.
#include "formula/FunctionTable.h"

#include "formula/DToken.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

namespace ssmod {
namespace {

const FunctionName kFunctions[] = {
    // Database functions.
    {"DAVERAGE", KPL_DAVG_FUNC},
    {"DCOUNT", KPL_DCOUNT_FUNC},
    {"DCOUNTA", KPL_DCOUNTA_FUNC},
    {"DMAX", KPL_DMAX_FUNC},
    {"DMIN", KPL_DMIN_FUNC},
    {"DSTDEV", KPL_DSTDEV_FUNC},
    {"DSTDEVP", KPL_DSTDEVP_FUNC},
    {"DSUM", KPL_DSUM_FUNC},
    {"DVAR", KPL_DVAR_FUNC},
    {"DVARP", KPL_DVARP_FUNC},
    // Date and time.
    {"DATE", KPL_DATE_FUNC},
    {"DATEVALUE", KPL_DATEVALUE_FUNC},
    {"DAY", KPL_DAY_FUNC},
    {"HOUR", KPL_HOUR_FUNC},
    {"MINUTE", KPL_MINUTE_FUNC},
    {"MONTH", KPL_MONTH_FUNC},
    {"NOW", KPL_NOW_FUNC},
    {"SECOND", KPL_SECOND_FUNC},
    {"TIME", KPL_TIME_FUNC},
    {"TIMEVALUE", KPL_TIMEVALUE_FUNC},
    {"TODAY", KPL_TODAY_FUNC},
    {"YEAR", KPL_YEAR_FUNC},
    {"WEEKDAY", KPL_WEEKDAY_FUNC},
    // Financial.
    {"CTERM", KPL_CTERM_FUNC},
    {"DDB", KPL_DDB_FUNC},
    {"FV", KPL_FV_FUNC},
    {"IRR", KPL_IRR_FUNC},
    {"MIRR", KPL_MIRR_FUNC},
    {"NPER", KPL_NPER_FUNC},
    {"NPV", KPL_NPV_FUNC},
    {"PMT", KPL_PMT_FUNC},
    {"PV", KPL_PV_FUNC},
    {"RATE", KPL_RATE_FUNC},
    {"SLN", KPL_SLN_FUNC},
    {"SYD", KPL_SYD_FUNC},
    {"TERM", KPL_TERM_FUNC},
    // Information.
    {"CELL", KPL_CELL_FUNC},
    {"CELLPOINTER", KPL_CELLPOINTER_FUNC},
    {"ISBLANK", KPL_ISBLANK_FUNC},
    {"ISERR", KPL_ISERR_FUNC},
    {"ISERROR", KPL_ISERROR_FUNC},
    {"ISLOGICAL", KPL_ISLOGICAL_FUNC},
    {"ISNA", KPL_ISNA_FUNC},
    {"ISNUMBER", KPL_ISNUMBER_FUNC},
    {"ISTEXT", KPL_ISSTRING_FUNC},
    // Logical.
    {"AND", KPL_AND_FUNC},
    {"ERR", KPL_ERR_FUNC},
    {"FALSE", KPL_FALSE_FUNC},
    {"IF", KPL_IF_FUNC},
    {"NA", KPL_NA_FUNC},
    {"NOT", KPL_NOT_FUNC},
    {"OR", KPL_OR_FUNC},
    {"TRUE", KPL_TRUE_FUNC},
    // Lookup and reference.
    {"ADDRESS", KPL_ADDRESS_FUNC},
    {"CHOOSE", KPL_CHOOSE_FUNC},
    {"COLUMN", KPL_COLUMN_FUNC},
    {"COLUMNS", KPL_COLS_FUNC},
    {"HLOOKUP", KPL_HLOOKUP_FUNC},
    {"INDEX", KPL_INDEX_FUNC},
    {"INDIRECT", KPL_INDIRECT_FUNC},
    {"LOOKUP", KPL_LOOKUP_FUNC},
    {"MATCH", KPL_MATCH_FUNC},
    {"OFFSET", KPL_OFFSET_FUNC},
    {"ROW", KPL_ROW_FUNC},
    {"ROWS", KPL_ROWS_FUNC},
    {"VLOOKUP", KPL_VLOOKUP_FUNC},
    // Mathematical.
    {"ACOS", KPL_ACOS_FUNC},
    {"ACOSH", KPL_ACOSH_FUNC},
    {"ASIN", KPL_ASIN_FUNC},
    {"ASINH", KPL_ASINH_FUNC},
    {"ATAN2", KPL_ATAN2_FUNC},
    {"ATAN", KPL_ATAN_FUNC},
    {"ATANH", KPL_ATANH_FUNC},
    {"ABS", KPL_ABS_FUNC},
    {"COMBIN", KPL_COMBIN_FUNC},
    {"COS", KPL_COS_FUNC},
    {"COSH", KPL_COSH_FUNC},
    {"DEGREES", KPL_DEGREES_FUNC},
    {"EVEN", KPL_EVEN_FUNC},
    {"EXP", KPL_EXP_FUNC},
    {"FACT", KPL_FACT_FUNC},
    {"INT", KPL_INT_FUNC},
    {"LN", KPL_LN_FUNC},
    {"LOG", KPL_LOG_FUNC},
    {"LOG10", KPL_LOG10_FUNC},
    {"MOD", KPL_MOD_FUNC},
    {"ODD", KPL_ODD_FUNC},
    {"PI", KPL_PI_FUNC},
    {"POWER", KPL_POWER_FUNC},
    {"RADIANS", KPL_RADIANS_FUNC},
    {"RANDBETWEEN", KPL_RANDBETWEEN_FUNC},
    {"RAND", KPL_RANS_FUNC},
    {"ROUND", KPL_ROUND_FUNC},
    {"ROUNDDOWN", KPL_ROUNDDOWN_FUNC},
    {"ROUNDUP", KPL_ROUNDUP_FUNC},
    {"SIN", KPL_SIN_FUNC},
    {"SINH", KPL_SINH_FUNC},
    {"SIGN", KPL_SIGN_FUNC},
    {"TAN", KPL_TAN_FUNC},
    {"TANH", KPL_TANH_FUNC},
    {"TRUNC", KPL_TRUNC_FUNC},
    // Statistical.
    {"AVERAGE", KPL_AVG_FUNC},
    {"AVEDEV", KPL_AVEDEV_FUNC},
    {"COUNT", KPL_COUNT_FUNC},
    {"COUNTA", KPL_COUNTA_FUNC},
    {"LARGE", KPL_LARGE_FUNC},
    {"MAX", KPL_MAX_FUNC},
    {"MEDIAN", KPL_MEDIAN_FUNC},
    {"MIN", KPL_MIN_FUNC},
    {"MODE", KPL_MODE_FUNC},
    {"PRODUCT", KPL_PRODUCT_FUNC},
    {"SMALL", KPL_SMALL_FUNC},
    {"SQRT", KPL_SQRT_FUNC},
    {"SUM", KPL_SUM_FUNC},
    {"STDEV", KPL_STDEV_FUNC},
    {"STDEVP", KPL_STDEVP_FUNC},
    {"SUBTOTAL", KPL_SUBTOTAL_FUNC},
    {"VAR", KPL_VAR_FUNC},
    {"VARP", KPL_VARP_FUNC},
    // Text.
    {"CHAR", KPL_CHAR_FUNC},
    {"CLEAN", KPL_CLEAN_FUNC},
    {"CODE", KPL_CODE_FUNC},
    {"CONCATENATE", KPL_CONCAT_FUNC},
    {"EXACT", KPL_EXACT_FUNC},
    {"FIND", KPL_FIND_FUNC},
    {"LEFT", KPL_LEFT_FUNC},
    {"LEN", KPL_LENGTH_FUNC},
    {"LOWER", KPL_LOWER_FUNC},
    {"MID", KPL_MID_FUNC},
    {"N", KPL_N_FUNC},
    {"PROPER", KPL_PROPER_FUNC},
    {"REPT", KPL_REPEAT_FUNC},
    {"REPLACE", KPL_REPLACE_FUNC},
    {"RIGHT", KPL_RIGHT_FUNC},
    {"S", KPL_S_FUNC},
    {"TEXT", KPL_TEXT_FUNC},
    // Others.
    {"CALL", KPL_CALL_FUNC},
    {"ERROR.TYPE", KPL_ERROR_TYPE_FUNC},
    {"COUNTBLANK", KPL_COUNTBLANK_FUNC},
    {"COUNTIF", KPL_COUNTIF_FUNC},
    {"DGET", KPL_DGET_FUNC},
    {"DPRODUCT", KPL_DPRODUCT_FUNC},
    {"ISNONTEXT", KPL_ISNONTEXT_FUNC},
    {"SUBSTITUTE", KPL_SUBSTITUTE_FUNC},
    {"SUMIF", KPL_SUMIF_FUNC},
    {"T", KPL_T_FUNC},
};

std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return u;
}

const std::unordered_map<std::string, long>& NameMap() {
    static const std::unordered_map<std::string, long> map = [] {
        std::unordered_map<std::string, long> m;
        for (const FunctionName& f : kFunctions) m.emplace(f.name, f.type);
        return m;
    }();
    return map;
}

}  // namespace

long FunctionTable::TypeOf(std::string_view name) {
    const auto& map = NameMap();
    auto it = map.find(Upper(name));
    return it == map.end() ? -1 : it->second;
}

const char* FunctionTable::NameOf(long type) {
    for (const FunctionName& f : kFunctions) {
        if (f.type == type) return f.name;
    }
    return nullptr;
}

const FunctionName* FunctionTable::Rows() { return kFunctions; }

long FunctionTable::RowCount() { return static_cast<long>(sizeof kFunctions / sizeof kFunctions[0]); }

}  // namespace ssmod
