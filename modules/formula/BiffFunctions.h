// The built-in function numbers of the binary spreadsheet formats' formula tokens, with each
// function's name and argument counts. One table, kept as data, in number order; a function's
// token type comes from the function-name table through its name.
#ifndef SSMOD_FORMULA_BIFFFUNCTIONS_H
#define SSMOD_FORMULA_BIFFFUNCTIONS_H

namespace ssmod {

// One row: the function number, its upper-case name and the fewest and most arguments
// (equal for a function of a fixed argument count).
struct BiffFunction {
    int index;
    const char* name;
    int minArgs;
    int maxArgs;
};

// Lookups in the table of built-in function numbers.
class BiffFunctions {
public:
    // The row of a function number, or null for a number the table does not hold.
    static const BiffFunction* Find(int index);
    // The rows of the table and their count, in number order.
    static const BiffFunction* Rows();
    static long RowCount();
};

}  // namespace ssmod

#endif  // SSMOD_FORMULA_BIFFFUNCTIONS_H
