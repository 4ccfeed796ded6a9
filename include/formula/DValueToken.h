#ifndef SSMODEL_FORMULA_DVALUETOKEN_H
#define SSMODEL_FORMULA_DVALUETOKEN_H

#include <fstream>

#include "SSExport.h"
#include "formula/DToken.h"

// A numeric constant of a formula: KPL_INT for a whole number in the signed 16-bit
// range, KPL_FLOAT otherwise.
class SSMODEL_API DValueToken : public DToken {
public:
    // Type KPL_INT, value 0.0.
    DValueToken();

    // A clone whose number is increased by delta; the caller owns it.
    DToken* AdjustThis(double delta) const override;
    // A clone whose number has the opposite sign; the caller owns it.
    DToken* Negate() const override;
    // Copies type and value of src (taken to be a value token); null changes nothing;
    // returns 0x00220000.
    long Copy(const DToken* src) override;
    // A new value token with this type and value; the caller owns it.
    DToken* Clone() const override;
    // Writes the type name, " : " and the number, without a line end.
    void DumpData(std::ofstream& out, long depth, char* indent) override;

    // Type KPL_INT, value v; returns 0x00220000.
    long SetShortVal(short v);
    // Type KPL_FLOAT, value v; returns 0x00220000.
    long SetFloatVal(double v);
    // The value truncated towards zero, as its low 16 bits read as a signed number.
    short GetShortVal() const;
    // The value.
    double GetFloatVal() const;
    // Adds d; the type becomes KPL_FLOAT when the sum leaves the 16-bit range or d is
    // not a 16-bit whole number; returns 0x00220000.
    long AdjustValue(double d);
    // Changes the sign of the value, keeping the type; returns 0x00220000.
    long NegateValue();

private:
    double value;
};

#endif
