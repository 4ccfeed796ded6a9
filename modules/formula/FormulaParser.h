// FormulaParser: formula text of the common spreadsheet grammars to a DFormulaStream.
// Tokens are pushed in reverse Polish order; a formula that cannot be read becomes the
// stream's invalid marker, so the cell keeps only its cached result.
#ifndef SSMOD_FORMULA_FORMULAPARSER_H
#define SSMOD_FORMULA_FORMULAPARSER_H

#include <string>
#include <string_view>

class DFormulaStream;

namespace ssmod {

class FormulaContext;

// The formula grammars the parser reads.
enum class FormulaGrammar {
    A1,         // A1 references, ',' between arguments (xlsx, Gnumeric)
    R1C1,       // R1C1 references, ',' between arguments (SpreadsheetML 2003)
    OPENFORMULA // bracketed [.A1] references, ';' between arguments (ods)
};

// Where a formula stands and how large its sheets are.
struct FormulaPosition {
    long sheet = -1;           // the formula's own sheet
    long row = 0;              // the formula cell's row, 0-based
    long column = 0;           // the formula cell's column, 0-based
    long maxRows = 1048576;    // rows per sheet
    long maxColumns = 16384;   // columns per sheet
};

// Parses one formula at a time. References that carry no '$' are stored relative, as offsets
// from the formula's cell; absolute ones as sheet positions. Unknown functions, unknown
// names or sheets, references outside the sheet and syntax errors invalidate the stream.
// So do formulas beyond the caps below (well above the 8,192 characters the common
// applications allow), so that hostile text costs bounded time and memory; the cell
// then keeps its cached result. Chains of operators (1+1+...) are read in loops, and
// nesting of parentheses, calls and signs is capped at 256 levels.
class FormulaParser {
public:
    // Longest formula text read, in bytes (UTF-8), prefix and '=' included.
    static constexpr long MAX_FORMULA_LENGTH = 65536;
    // Most tokens one formula may hold (operands, operators and function calls).
    static constexpr long MAX_FORMULA_TOKENS = 100000;

    // A parser that resolves sheet names and named ranges through `context` (not owned;
    // may be null, then only references to the current sheet and no names are accepted).
    explicit FormulaParser(const FormulaContext* context);
    // Clears `out` and fills it with the formula `text` (a leading '=' and an "of:" prefix are
    // skipped). Returns 0 when the formula was read; otherwise the stream holds the invalid
    // marker, the status is 0x00220613 (SSR_INVALID_FORMULA) and Error() says why.
    long Parse(std::string_view text, FormulaGrammar grammar, const FormulaPosition& pos,
               DFormulaStream& out);
    // Why the last Parse failed; empty after a success.
    const std::string& Error() const { return error_; }

private:
    const FormulaContext* context_;
    std::string error_;
};

}  // namespace ssmod

#endif  // SSMOD_FORMULA_FORMULAPARSER_H
