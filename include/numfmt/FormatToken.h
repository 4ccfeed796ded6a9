// FormatToken: one analysed token of a number-format string.
// It holds the token's type, its comma mark and the characters it covers.
#ifndef SSMODEL_NUMFMT_FORMATTOKEN_H
#define SSMODEL_NUMFMT_FORMATTOKEN_H

#include <string>

#include "SSExport.h"
#include "numfmt/DNumFmt.h"

// One token read from a DNumFmt; two tokens compare equal when their types are equal,
// whatever their texts and comma marks.
class SSMODEL_API FormatToken {
public:
    // An end token: type TOKEN_END, mark TOKEN_NO_COMMA, empty text.
    FormatToken();
    // Copies type, comma mark and text.
    FormatToken(const FormatToken& other);
    // Copies type, comma mark and text; returns this token.
    FormatToken& operator=(const FormatToken& other);
    ~FormatToken();

    // True when both tokens have the same type (texts and marks are not compared).
    bool operator==(const FormatToken& other) const;

    DNumFmt::EToken type;       // the token type, TOKEN_END .. TOKEN_GENERAL
    DNumFmt::EToken commaMark;  // TOKEN_COMMA for a number token containing ',', else TOKEN_NO_COMMA
    std::string text;           // the characters the token covers; empty for TOKEN_END
};

#endif  // SSMODEL_NUMFMT_FORMATTOKEN_H
