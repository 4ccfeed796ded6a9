// The built-in number formats, as the files mean them.
#include "common/BuiltInNumberFormats.h"

namespace ssmod {
namespace {

const BuiltInFormatRow kBuiltIns[] = {
    {0, "General"},
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "# ?/?"},
    {13, "# ?\?/?\?"},
    {14, "mm-dd-yy"},
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "m/d/yy h:mm"},
    {37, "#,##0 ;(#,##0)"},
    {38, "#,##0 ;[Red](#,##0)"},
    {39, "#,##0.00;(#,##0.00)"},
    {40, "#,##0.00;[Red](#,##0.00)"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mmss.0"},
    {48, "##0.0E+0"},
    {49, "@"},
};

}  // namespace

// A null count is skipped. The rows are static, so the pointer stays valid and must not be freed.
const BuiltInFormatRow* BuiltInFormatRows(std::size_t* count) {
    if (count != nullptr) *count = sizeof kBuiltIns / sizeof kBuiltIns[0];
    return kBuiltIns;
}

const char* BuiltInFormatCode(long id) {
    for (const BuiltInFormatRow& row : kBuiltIns) {
        if (row.id == id) return row.code;
    }
    return nullptr;
}

}  // namespace ssmod
