#ifndef SSMODEL_FORMULA_DFORMULACELL_H
#define SSMODEL_FORMULA_DFORMULACELL_H

#include <fstream>

#include "SSExport.h"
#include "formula/DFormulaStream.h"
#include "foundation/DString.h"
#include "model/DCell.h"

// The cell that carries a formula (cell kind 4) together with the result the source
// application last computed for it: a number, logical value, error, N/A or text.
class SSMODEL_API DFormulaCell : public DCell {
public:
    // Cell defaults, kind 4, value 0.0, empty text, an empty valid formula, a numeric result.
    DFormulaCell();
    // Copies the cell part, the results and the formula's tokens.
    DFormulaCell(const DFormulaCell& other);
    // Copies the cell part, the results and the formula's tokens; self-assignment is a no-op.
    DFormulaCell& operator=(const DFormulaCell& other);
    ~DFormulaCell() override;

    // Assignment from src, which must be a formula cell; null changes nothing.
    void Copy(const DCell* src) override;
    // A new formula cell equal to this one; the caller owns it.
    DCell* Clone() const override;
    // Writes the cell, its result and its formula's tokens.
    void DumpData(std::ofstream& out, long depth, char* indent) override;

    // Stores the numeric result; the kind becomes number unless it is logical; returns 0.
    long SetValue(double v);
    // Stores the text result; the kind becomes text; returns 0.
    long SetValue(DString s);
    // Marks the result as a logical value (kept in the number); returns 0.
    long SetValueBOOLEAN();
    // Marks the result as an error value; returns 0.
    long SetValueERR();
    // Marks the result as the not-available value; returns 0.
    long SetValueNA();
    // True when the result is a logical value.
    bool IsValueBOOLEAN() const;
    // True when the result is an error value.
    bool IsValueERR() const;
    // True when the result is the not-available value.
    bool IsValueNA() const;
    // True when the result is a text.
    bool IsValueSTR() const;
    // The numeric result, whatever the result kind.
    double GetFloatValue();
    // A copy of the text result.
    DString GetStringValue();
    // Makes the formula a copy of f (the caller keeps f); 0x80220401 for null f, else 0.
    long SetFormula(const DFormulaStream* f);
    // The formula, owned by the cell; writers validate and walk it in place.
    DFormulaStream* GetFormula();

private:
    // Which result is meaningful.
    enum ResultKind { RESULT_NUMBER = 0, RESULT_BOOLEAN = 1, RESULT_ERROR = 2, RESULT_NA = 3,
                      RESULT_STRING = 4 };

    double value;
    DString stringValue;
    DFormulaStream formula;
    long resultKind;
};

#endif
