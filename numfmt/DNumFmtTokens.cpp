// The tokenizer of number-format strings: the dispatcher and its token rules.
//
// Every rule reads only inside the string: a rule is called for a position inside it and
// yields a length of at least 1 that ends at or before the end. The rules that look at the
// tokens after them (the dot joining a following literal, the exponent running through a
// number) do so without recursion, so any byte sequence tokenizes in bounded stack.
#include <cstring>

#include "SSStatus.h"
#include "numfmt/DNumFmt.h"
#include "numfmt/FormatToken.h"

namespace {

bool IsSubsecondLead(char c) {
    return c == 'M' || c == 'd' || c == 'h' || c == 'm' || c == 's' || c == 'y';
}

bool IsNumberStart(char c) { return c == '0' || c == '#' || c == '?'; }

bool IsExponentLetter(char c) { return c == 'E' || c == 'e'; }

}  // namespace

// ---- FormatToken ----

FormatToken::FormatToken() : type(DNumFmt::TOKEN_END), commaMark(DNumFmt::TOKEN_NO_COMMA) {}

FormatToken::FormatToken(const FormatToken& other)
    : type(other.type), commaMark(other.commaMark), text(other.text) {}

FormatToken& FormatToken::operator=(const FormatToken& other) {
    if (this != &other) {
        type = other.type;
        commaMark = other.commaMark;
        text = other.text;
    }
    return *this;
}

FormatToken::~FormatToken() = default;

bool FormatToken::operator==(const FormatToken& other) const { return type == other.type; }

// ---- reading tokens ----

long DNumFmt::GetNextTokenAt(long pos, FormatToken& token) const {
    const long size = static_cast<long>(numberFormat.size());
    if (pos < 0 || pos >= size) {
        token.type = TOKEN_END;
        token.commaMark = TOKEN_NO_COMMA;
        token.text.clear();
        return pos;
    }
    LengthType lengthType;
    GetNextTokenLengthType(pos, lengthType);
    token.type = lengthType.second;
    token.text.assign(numberFormat, static_cast<size_t>(pos), static_cast<size_t>(lengthType.first));
    token.commaMark = (token.type == TOKEN_NUMBER && token.text.find(',') != std::string::npos)
                          ? TOKEN_COMMA
                          : TOKEN_NO_COMMA;
    return pos + lengthType.first;
}

long DNumFmt::GetNextTokenStrAt(long& pos, long& type, char* buffer, long bufferSize) const {
    if (buffer == nullptr) return SSR_NULL_ARG_ERR;
    const long size = static_cast<long>(numberFormat.size());
    if (pos < 0 || pos >= size) {
        type = TOKEN_END;
        if (bufferSize > 0) buffer[0] = '\0';
        return SS_OK;
    }
    LengthType lengthType;
    GetNextTokenLengthType(pos, lengthType);
    type = lengthType.second;
    const long length = lengthType.first;
    if (length >= bufferSize) {
        pos += length;
        return SSR_NO_SUCH_ITEM;
    }
    std::memcpy(buffer, numberFormat.data() + pos, static_cast<size_t>(length));
    buffer[length] = '\0';
    pos += length;
    return SS_OK;
}

long DNumFmt::CatchUpUntillToken(long pos, EToken type) const {
    FormatToken token;
    do {
        pos = GetNextTokenAt(pos, token);
    } while (token.type != type && token.type != TOKEN_END);
    return pos;
}

bool DNumFmt::IsNumTokenChar(char c) const {
    return (c >= '0' && c <= '9') || c == ' ' || c == '#' || c == ',' || c == '.' || c == '/' ||
           c == '?';
}

// ---- the dispatcher ----

long DNumFmt::GetNextTokenLengthType(long pos, LengthType& lengthType) const {
    lengthType = LengthType(0, TOKEN_LITERAL);
    const long size = static_cast<long>(numberFormat.size());
    if (pos < 0 || pos >= size) {
        lengthType.second = TOKEN_END;
        return SS_OK;
    }
    switch (numberFormat[static_cast<size_t>(pos)]) {
    case '"': GetTextToken(pos, lengthType); break;
    case '%': lengthType = LengthType(1, TOKEN_PERCENT); break;
    case '*': GetRepeatToken(pos, lengthType); break;
    case '.': GetDotToken(pos, lengthType); break;
    case ';': lengthType = LengthType(1, TOKEN_SECTION); break;
    case 'A':
    case 'a': GetTimeToken(pos, lengthType); break;
    case 'E':
    case 'e': GetScientificToken(pos, lengthType); break;
    case 'G': GetGeneralToken(pos, lengthType); break;
    case 'M': GetMinuteToken(pos, lengthType); break;
    case '[': GetBracketToken(pos, lengthType); break;
    case '\\': GetCharToken(pos, lengthType); break;
    case '_': GetSkipToken(pos, lengthType); break;
    case 'd': GetDayToken(pos, lengthType); break;
    case 'h': GetHourToken(pos, lengthType); break;
    case 'm': GetMonthToken(pos, lengthType); break;
    case 'q': GetQuaterToken(pos, lengthType); break;
    case 's': GetSecondToken(pos, lengthType); break;
    case 'y': GetYearToken(pos, lengthType); break;
    default: GetNumberToken(pos, lengthType); break;
    }
    // A rule that claims nothing leaves a one-character literal.
    if (lengthType.first <= 0) lengthType = LengthType(1, TOKEN_LITERAL);
    return SS_OK;
}

// ---- helpers ----

long DNumFmt::RunLength(long pos) const {
    const long size = static_cast<long>(numberFormat.size());
    const char c = numberFormat[static_cast<size_t>(pos)];
    long end = pos + 1;
    while (end < size && numberFormat[static_cast<size_t>(end)] == c) ++end;
    return end - pos;
}

// The length of the token at pos when it is a literal, else 0. Not for a '.' (the dot rule
// resolves chains of dots itself); an exponent letter never starts a literal.
long DNumFmt::LiteralLengthAt(long pos) const {
    if (IsExponentLetter(numberFormat[static_cast<size_t>(pos)])) return 0;
    LengthType lengthType;
    GetNextTokenLengthType(pos, lengthType);
    return lengthType.second == TOKEN_LITERAL ? lengthType.first : 0;
}

// ---- the rules ----

// Quoted text through the closing quote, or to the end of the string without one.
long DNumFmt::GetTextToken(long pos, LengthType& lengthType) const {
    const size_t close = numberFormat.find('"', static_cast<size_t>(pos) + 1);
    const long length = close == std::string::npos ? static_cast<long>(numberFormat.size()) - pos
                                                    : static_cast<long>(close) - pos + 1;
    lengthType = LengthType(length, TOKEN_LITERAL);
    return SS_OK;
}

// '*' with the character it repeats.
long DNumFmt::GetRepeatToken(long pos, LengthType& lengthType) const {
    const long size = static_cast<long>(numberFormat.size());
    lengthType = LengthType(pos + 1 < size ? 2 : 1, TOKEN_REPEAT);
    return SS_OK;
}

// '_' with the character whose width it leaves.
long DNumFmt::GetSkipToken(long pos, LengthType& lengthType) const {
    const long size = static_cast<long>(numberFormat.size());
    lengthType = LengthType(pos + 1 < size ? 2 : 1, TOKEN_SKIP);
    return SS_OK;
}

// A backslash with the character it escapes.
long DNumFmt::GetCharToken(long pos, LengthType& lengthType) const {
    const long size = static_cast<long>(numberFormat.size());
    lengthType = LengthType(pos + 1 < size ? 2 : 1, TOKEN_LITERAL);
    return SS_OK;
}

// The AM/PM marker: A or a, with a directly following m or M.
long DNumFmt::GetTimeToken(long pos, LengthType& lengthType) const {
    const long size = static_cast<long>(numberFormat.size());
    long length = 1;
    if (pos + 1 < size) {
        const char next = numberFormat[static_cast<size_t>(pos) + 1];
        if (next == 'm' || next == 'M') length = 2;
    }
    lengthType = LengthType(length, TOKEN_AMPM);
    return SS_OK;
}

long DNumFmt::GetGeneralToken(long pos, LengthType& lengthType) const {
    if (numberFormat.compare(static_cast<size_t>(pos), 7, "General") == 0)
        lengthType = LengthType(7, TOKEN_GENERAL);
    else
        lengthType = LengthType(1, TOKEN_LITERAL);
    return SS_OK;
}

long DNumFmt::GetMinuteToken(long pos, LengthType& lengthType) const {
    lengthType = LengthType(RunLength(pos), TOKEN_MINUTE);
    return SS_OK;
}

long DNumFmt::GetDayToken(long pos, LengthType& lengthType) const {
    const long run = RunLength(pos);
    lengthType = LengthType(run, run <= 2 ? TOKEN_DAY : TOKEN_DAY_NAME);
    return SS_OK;
}

long DNumFmt::GetHourToken(long pos, LengthType& lengthType) const {
    lengthType = LengthType(RunLength(pos), TOKEN_HOUR);
    return SS_OK;
}

long DNumFmt::GetMonthToken(long pos, LengthType& lengthType) const {
    lengthType = LengthType(RunLength(pos), TOKEN_MONTH);
    return SS_OK;
}

long DNumFmt::GetQuaterToken(long pos, LengthType& lengthType) const {
    lengthType = LengthType(RunLength(pos), TOKEN_QUARTER);
    return SS_OK;
}

long DNumFmt::GetSecondToken(long pos, LengthType& lengthType) const {
    lengthType = LengthType(RunLength(pos), TOKEN_SECOND);
    return SS_OK;
}

long DNumFmt::GetYearToken(long pos, LengthType& lengthType) const {
    lengthType = LengthType(RunLength(pos), TOKEN_YEAR);
    return SS_OK;
}

// The longest run of number characters from a 0, # or ?; length 0 for any other character.
long DNumFmt::GetNumberToken(long pos, LengthType& lengthType) const {
    const long size = static_cast<long>(numberFormat.size());
    long end = pos;
    if (IsNumberStart(numberFormat[static_cast<size_t>(pos)])) {
        while (end < size && IsNumTokenChar(numberFormat[static_cast<size_t>(end)])) ++end;
    }
    lengthType = LengthType(end - pos, TOKEN_NUMBER);
    return SS_OK;
}

// A '.': subseconds after a date or time letter, the start of a number before 0 or #, else
// a literal that joins the literal after it.
long DNumFmt::GetDotToken(long pos, LengthType& lengthType) const {
    const long size = static_cast<long>(numberFormat.size());
    const char* s = numberFormat.data();
    const char next = pos + 1 < size ? s[pos + 1] : '\0';
    const bool hasNext = pos + 1 < size;

    if (pos > 0 && IsSubsecondLead(s[pos - 1]) && hasNext && next == '0') {
        long end = pos + 1;
        while (end < size && s[end] == '0') ++end;
        lengthType = LengthType(end - pos, TOKEN_SUBSECOND);
        return SS_OK;
    }
    if (hasNext && (next == '0' || next == '#')) {
        long end = pos;
        while (end < size && IsNumTokenChar(s[end])) ++end;
        lengthType = LengthType(end - pos, TOKEN_NUMBER);
        return SS_OK;
    }
    if (!hasNext) {
        lengthType = LengthType(1, TOKEN_LITERAL);
        return SS_OK;
    }

    // The dot joins the token after it when that token is a literal. After a chain of dots
    // every dot but the last sees another dot (never a subsecond lead), so the chain is
    // resolved from its last dot backwards: once a dot is a literal, each dot before it joins.
    long after = pos + 1;
    while (after < size && s[after] == '.') ++after;
    const long lastDot = after - 1;
    long length;
    if (lastDot == pos) {
        const long literal = LiteralLengthAt(after);
        length = 1 + literal;
    } else if (after < size && (s[after] == '0' || s[after] == '#')) {
        // The last dot starts a number: the dot before it stands alone, the rest join it.
        length = lastDot - pos;
    } else if (after >= size) {
        length = after - pos;
    } else {
        length = (lastDot - pos) + 1 + LiteralLengthAt(after);
    }
    lengthType = LengthType(length, TOKEN_LITERAL);
    return SS_OK;
}

// E or e, the character after it, then whole tokens through the first number token; only
// the two characters when the end comes first. An exponent letter met on the way opens an
// exponent of its own that needs a number first: it ends the same way, and when it runs out
// of string so does this one.
long DNumFmt::GetScientificToken(long pos, LengthType& lengthType) const {
    const long size = static_cast<long>(numberFormat.size());
    if (pos + 1 >= size) {
        lengthType = LengthType(1, TOKEN_EXPONENT);
        return SS_OK;
    }
    long open = 1;
    long at = pos + 2;
    while (at < size) {
        if (IsExponentLetter(numberFormat[static_cast<size_t>(at)])) {
            if (at + 1 >= size) break;  // a last lone letter: no number can follow
            ++open;
            at += 2;
            continue;
        }
        LengthType inner;
        GetNextTokenLengthType(at, inner);
        at += inner.first;
        if (inner.second == TOKEN_NUMBER && --open == 0) {
            lengthType = LengthType(at - pos, TOKEN_EXPONENT);
            return SS_OK;
        }
    }
    lengthType = LengthType(2, TOKEN_EXPONENT);
    return SS_OK;
}

// A bracket through its ']': currency, condition, elapsed time or colour; a lone literal '['
// when no ']' follows.
long DNumFmt::GetBracketToken(long pos, LengthType& lengthType) const {
    const size_t close = numberFormat.find(']', static_cast<size_t>(pos) + 1);
    if (close == std::string::npos) {
        lengthType = LengthType(1, TOKEN_LITERAL);
        return SS_OK;
    }
    const long whole = static_cast<long>(close) - pos + 1;
    // A ']' follows, so the character after '[' exists (it is the ']' of "[]" at least).
    const char first = numberFormat[static_cast<size_t>(pos) + 1];
    switch (first) {
    case '$': lengthType = LengthType(whole, TOKEN_CURRENCY); break;
    case '<':
    case '=':
    case '>': lengthType = LengthType(whole, TOKEN_CONDITION); break;
    case 'M': {
        // '[' 'M' with a ']' further on: the character after this 'M' exists.
        const char second = numberFormat[static_cast<size_t>(pos) + 2];
        if (second == 'M' || second == ']')
            lengthType = LengthType(RunLength(pos + 1) + 2, TOKEN_MINUTE);
        else
            lengthType = LengthType(whole, TOKEN_COLOR);
        break;
    }
    case 'h': lengthType = LengthType(RunLength(pos + 1) + 2, TOKEN_HOUR); break;
    case 's': lengthType = LengthType(RunLength(pos + 1) + 2, TOKEN_SECOND); break;
    default: lengthType = LengthType(whole, TOKEN_COLOR); break;
    }
    return SS_OK;
}
