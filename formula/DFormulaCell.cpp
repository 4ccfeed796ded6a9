/*
 * Implements a cell that holds a formula's token stream together with a result. resultKind tells
 * how to read that result: numbers and booleans are in value, text is in stringValue, and N/A and
 * error carry nothing more. A setter changes just its own field and the kind, so the getters
 * return what was last stored whatever the kind is. Setting the formula and setting the result are
 * independent steps, and neither updates the other.
 */
#include "formula/DFormulaCell.h"

#include "SSStatus.h"
#include "diagnostics/DumpHelpers.h"

namespace {

const long kFormulaCellType = 4;

}  // namespace

DFormulaCell::DFormulaCell() : value(0.0), resultKind(RESULT_NUMBER)
{
    SetType(kFormulaCellType);
}

DFormulaCell::DFormulaCell(const DFormulaCell& other)
    : DCell(other),
      value(other.value),
      stringValue(other.stringValue),
      formula(other.formula),
      resultKind(other.resultKind)
{
}

DFormulaCell& DFormulaCell::operator=(const DFormulaCell& other)
{
    if (this != &other) {
        DCell::operator=(other);
        value = other.value;
        stringValue = other.stringValue;
        formula = other.formula;
        resultKind = other.resultKind;
    }
    return *this;
}

DFormulaCell::~DFormulaCell() = default;

void DFormulaCell::Copy(const DCell* src)
{
    // A null source or one of another cell class fails the cast and leaves this cell unchanged.
    const DFormulaCell* cell = dynamic_cast<const DFormulaCell*>(src);
    if (cell != nullptr)
        *this = *cell;
}

DCell* DFormulaCell::Clone() const
{
    return new DFormulaCell(*this);
}

void DFormulaCell::DumpData(std::ofstream& out, long depth, char* indent)
{
    ssmodel_detail::WriteHeading(out, depth, indent,
                                 "<<********** Formula Cell Data **********>>\n",
                                 "Formula Cell Data:\n");
    {
        ssmodel_detail::IndentScope deeper(indent, depth);
        DCell::DumpData(out, deeper.Depth(), indent);
        if (resultKind != RESULT_NUMBER) {
            if (resultKind == RESULT_NA) {
                out << indent << "Value Type : " << "N/A";
                ssmodel_detail::EndLine(out);
            }
            if (resultKind == RESULT_ERROR) {
                out << indent << "Value Type : " << "ERR";
                ssmodel_detail::EndLine(out);
            }
            if (resultKind == RESULT_STRING) {
                out << indent << "Value Type : " << "STRING";
                ssmodel_detail::EndLine(out);
                out << indent << "String Value: \n";
                // The text's dump sits two levels below the cell's own lines.
                ssmodel_detail::IndentScope text(indent, deeper.Depth());
                stringValue.DumpData(out, text.Depth(), indent);
            }
            if (resultKind == RESULT_BOOLEAN) {
                out << indent << "Bool Value: ";
                // A boolean is stored as exactly 0.0 or 1.0. Another number is printed with a
                // marker, not rounded to a truth value: 2.0 prints 2 and then the marker.
                if (value == 0.0)
                    out << "FALSE\n";
                else if (value == 1.0)
                    out << "TRUE\n";
                else
                    out << value << "UNEXPECTED BOOLEAN VALUE!!!!\n";
            }
        } else {
            out << indent << "Float Value: " << value << "\n";
        }
        out << indent << "Formula Stream: \n";
        ssmodel_detail::IndentScope tokens(indent, deeper.Depth());
        formula.DumpData(out, tokens.Depth(), indent);
    }
    ssmodel_detail::WriteTopClosing(out, depth, indent,
                                    "<<*************************************>>\n\n");
}

long DFormulaCell::SetValue(double v)
{
    value = v;
    // A boolean cell stays boolean, so SetValueBOOLEAN() and SetValue(1.0) may be called in either
    // order. To turn it back into a number, go through another kind first, such as SetValueNA()
    // and then SetValue(3.0).
    if (resultKind != RESULT_BOOLEAN)
        resultKind = RESULT_NUMBER;
    return 0;
}

long DFormulaCell::SetValue(DString s)
{
    stringValue = s;
    // value keeps its old number, which GetFloatValue still returns.
    resultKind = RESULT_STRING;
    return 0;
}

long DFormulaCell::SetValueBOOLEAN()
{
    // The number already in value now reads as the truth value, so this call alone does not choose
    // between true and false.
    resultKind = RESULT_BOOLEAN;
    return 0;
}

long DFormulaCell::SetValueERR()
{
    resultKind = RESULT_ERROR;
    return 0;
}

long DFormulaCell::SetValueNA()
{
    resultKind = RESULT_NA;
    return 0;
}

bool DFormulaCell::IsValueBOOLEAN() const
{
    return resultKind == RESULT_BOOLEAN;
}

bool DFormulaCell::IsValueERR() const
{
    return resultKind == RESULT_ERROR;
}

bool DFormulaCell::IsValueNA() const
{
    return resultKind == RESULT_NA;
}

bool DFormulaCell::IsValueSTR() const
{
    return resultKind == RESULT_STRING;
}

double DFormulaCell::GetFloatValue()
{
    return value;
}

DString DFormulaCell::GetStringValue()
{
    return stringValue;
}

long DFormulaCell::SetFormula(const DFormulaStream* f)
{
    if (f == nullptr)
        return SSR_NULL_ARG_ERR;
    // Assignment goes through the stream's Copy, which ignores itself as source, so passing the
    // pointer from GetFormula changes nothing.
    formula = *f;
    return 0;
}

DFormulaStream* DFormulaCell::GetFormula()
{
    // The cell keeps ownership. Edits through this pointer change the formula but not the stored
    // result.
    return &formula;
}
