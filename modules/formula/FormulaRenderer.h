// FormulaRenderer: a DFormulaStream walked back out as formula text, the inverse of
// FormulaParser for the A1 and OpenFormula grammars. Writers that emit formulas use it.
#ifndef SSMOD_FORMULA_FORMULARENDERER_H
#define SSMOD_FORMULA_FORMULARENDERER_H

#include "formula/FormulaParser.h"

#include <string>

class DFormulaStream;
class DToken;

namespace ssmod {

class FormulaContext;

// Renders token trees as A1 text without the leading '='. Relative references are offsets
// from the formula's cell, so the cell's position is needed; parentheses are added where
// the tree needs them and kept where a KPL_PAREN token stands.
class FormulaRenderer {
public:
    // A renderer that names sheets and named ranges through `context` (may be null).
    explicit FormulaRenderer(const FormulaContext* context);
    // A renderer of `grammar`: A1, or OPENFORMULA (bracketed [.A1] and [$'Sheet'.A1:.B2]
    // references, ';' between arguments, TRUE() and FALSE(), ranges written in full); R1C1 is
    // rendered as A1.
    FormulaRenderer(const FormulaContext* context, FormulaGrammar grammar);
    // Renders the formula held by `formula` (one root token). Returns 0 and sets `text`;
    // returns 0x00220613 (SSR_INVALID_FORMULA) for an empty or invalidated stream or a token
    // that A1 text cannot express (a function without a name, a header/footer field), with
    // `text` holding what could be rendered.
    long Render(DFormulaStream& formula, const FormulaPosition& pos, std::string& text);
    // Renders one token tree; the same results as Render.
    long RenderToken(DToken* root, const FormulaPosition& pos, std::string& text);

private:
    const FormulaContext* context_;
    FormulaGrammar grammar_ = FormulaGrammar::A1;
};

// The A1 letters of a 0-based column (A, Z, AA, ...); empty for a negative column.
std::string ColumnName(long column);
// A sheet name as a formula writes it: quoted with '' doubled when it is not a plain word.
std::string QuoteSheetName(const std::string& name);
// The shortest text that reads back as the same double; whole numbers below 2^53 in full.
std::string NumberText(double v);

}  // namespace ssmod

#endif  // SSMOD_FORMULA_FORMULARENDERER_H
