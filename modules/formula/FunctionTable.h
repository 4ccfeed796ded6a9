// The spreadsheet function names the formula parser and renderer know, with their token types.
// One table, kept as data: the first row for a token type gives the name the renderer writes.
#ifndef SSMOD_FORMULA_FUNCTIONTABLE_H
#define SSMOD_FORMULA_FUNCTIONTABLE_H

#include <string_view>

namespace ssmod {

// One row of the function table: the upper-case name and the token type it stands for.
struct FunctionName {
    const char* name;
    long type;
};

// Looks up function names and token types in the function table.
// Names are compared without regard to ASCII case; unknown names and types are refused.
class FunctionTable {
public:
    // The token type of a function name, or -1 when the name has no token type.
    static long TypeOf(std::string_view name);
    // The name written for a function token type, or nullptr for a type without a name.
    static const char* NameOf(long type);
    // The rows of the table and their count, in table order.
    static const FunctionName* Rows();
    static long RowCount();
};

}  // namespace ssmod

#endif  // SSMOD_FORMULA_FUNCTIONTABLE_H
