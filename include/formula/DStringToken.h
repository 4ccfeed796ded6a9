#ifndef SSMODEL_FORMULA_DSTRINGTOKEN_H
#define SSMODEL_FORMULA_DSTRINGTOKEN_H

#include <fstream>

#include "SSExport.h"
#include "formula/DToken.h"
#include "foundation/DString.h"

// A text constant of a formula (type KPL_STRING), kept in the character set it was
// given in until it is dumped.
class SSMODEL_API DStringToken : public DToken {
public:
    // Type KPL_STRING, empty text.
    DStringToken();

    // delta 0: a clone; otherwise a new KPL_ADD/KPL_SUB of a clone and |delta|.
    DToken* AdjustThis(double delta) const override;
    // A new string token with a copy of the text; the caller owns it.
    DToken* Clone() const override;
    // Converts the text to Windows ANSI, then writes the type name, " : " and the text.
    void DumpData(std::ofstream& out, long depth, char* indent) override;

    // Copies s, text and character set; returns 0x00220000.
    long SetString(DString s);
    // A copy of the text.
    DString GetString();

private:
    DString text;
};

#endif
