// DNumFmt: a number-format record, the format string that says how a cell value is shown.
// It cuts its string into typed tokens and answers and edits what the format shows.
#ifndef SSMODEL_NUMFMT_DNUMFMT_H
#define SSMODEL_NUMFMT_DNUMFMT_H

#include <fstream>
#include <string>
#include <utility>

#include "SSExport.h"
#include "format/DFormat.h"

class DNumFmtMapper;
class FormatToken;

// A number format held as a plain narrow string (not a DString), deduplicated in a format
// list like every format record. A lower-case m is always a month, an upper-case M a minute.
class SSMODEL_API DNumFmt : public DFormat {
public:
    // The token types of a format string. The values are fixed and compared numerically.
    enum EToken {
        TOKEN_END = 0,         // at or past the end of the string; covers no characters
        TOKEN_LITERAL = 1,     // literal text: a lone character, \x, quoted text, . with text
        TOKEN_NUMBER = 2,      // a run of number characters that begins with 0, #, ? or .
        TOKEN_CURRENCY = 3,    // a bracket that begins [$, through its ]
        TOKEN_PERCENT = 4,     // %
        TOKEN_EXPONENT = 5,    // E or e, the next character, and tokens through a number
        TOKEN_HOUR = 6,        // a run of h, or [h...] elapsed hours
        TOKEN_MINUTE = 7,      // a run of M, or [M] / [MM] elapsed minutes
        TOKEN_SUBSECOND = 8,   // . and the 0s after it, directly after a date or time letter
        TOKEN_SECOND = 9,      // a run of s, or [s...] elapsed seconds
        TOKEN_YEAR = 10,       // a run of y
        TOKEN_DAY = 11,        // d or dd
        TOKEN_DAY_NAME = 12,   // a run of three or more d
        TOKEN_MONTH = 13,      // a run of m
        TOKEN_QUARTER = 14,    // a run of q
        TOKEN_COLOR = 15,      // any other bracket through its ], such as [Red]
        TOKEN_CONDITION = 16,  // a bracket that begins [<, [= or [>, through its ]
        TOKEN_SECTION = 17,    // ;
        TOKEN_AMPM = 18,       // A or a, with a directly following m or M
        TOKEN_SKIP = 19,       // _ and the next character
        TOKEN_REPEAT = 20,     // * and the next character
        TOKEN_GENERAL = 21,    // the seven characters General
        TOKEN_NO_COMMA = 22,   // comma mark of every token but a number token with a comma
        TOKEN_COMMA = 23       // comma mark of a number token whose text contains ,
    };

    // An empty record: no IDs, index -1, no parent list, empty format string.
    DNumFmt();
    // Copies the record part (IDs, index, parent list) and the format string.
    DNumFmt(const DNumFmt& other);
    // Releases the format string, then the record part.
    ~DNumFmt() override;

    // True when other is a DNumFmt with a byte-equal format string; false for NULL.
    bool IsEqual(const DFormat* other) override;
    // Writes the "<<** NumFmt Data **>>" record: the format string and the ID list.
    void DumpData(std::ofstream& out, long depth, char* indent) override;
    // A new DNumFmt filled by Copy from this one; the caller owns it.
    DFormat* Clone() const override;
    // Copies the format string and the record part from a DNumFmt; SS_OK, also for NULL
    // (which copies nothing). A record of another kind is refused with
    // SSR_VALUE_OUT_OF_RANGE_ERR and nothing is copied.
    long Copy(const DFormat* source) override;
    // Copy through the virtual Copy; returns this record.
    DNumFmt& operator=(const DNumFmt& other);

    // Replaces the format string, unchecked; SS_OK always.
    long SetNumberFormat(const std::string& format);
    // The stored format string.
    const std::string& GetNumberFormatA() const;

    // Reads the token at pos: sets type, copies its text with a NUL into buffer and moves pos
    // past it; SS_OK. At or past the end (or before the start): type TOKEN_END, buffer ""
    // when bufferSize > 0, pos unchanged, SS_OK. A token that does not fit with its NUL
    // (length >= bufferSize) leaves the buffer untouched, still moves pos past the token and
    // returns SSR_NO_SUCH_ITEM. A NULL buffer is refused with SSR_NULL_ARG_ERR, nothing set.
    long GetNextTokenStrAt(long& pos, long& type, char* buffer, long bufferSize) const;

    // Queries. True when some token is a number, currency, percent or exponent, or the whole
    // string is the nine characters "General" with its quotes (a bare General is not).
    bool IsNumberFormat();
    // True when some token is a date or time field (hour through quarter) or an AM/PM marker.
    bool IsDateTimeFormat();
    // True when some token is an hour, minute, subsecond or second field or an AM/PM marker.
    bool IsTimeFormat();
    // True when some token is a year, day, day name, month or quarter field.
    bool IsDateFormat();
    // True when some number token, in any section, contains a comma.
    bool HasComma() const;
    // True when there is a second section and its first token is a colour bracket.
    bool HasNegativeColor() const;
    // True when the second section holds a number (or currency) wrapped in ( and ).
    bool HasNegativeParens() const;
    // The decimal places (# or 0 after the dot) of the first number token with a dot; 0 if none.
    long GetPlaces() const;

    // Edits; each rewrites the string in place and returns SS_OK. An edit that finds nothing
    // to change leaves the string as it was.
    // Gives every number token `places` decimal places; a negative count changes nothing.
    // An edit too large to be stored leaves the string unchanged and returns
    // SSR_VALUE_OUT_OF_RANGE_ERR.
    long SetPlaces(long places);
    // Makes every number token group thousands.
    long SetComma();
    // Removes every comma inside number tokens (escaped or quoted commas stay).
    long SetNoComma();
    // Puts "[Red]" at the start of the second section, creating the section when missing.
    long SetNegativeColor();
    // Removes a colour bracket that opens the second section.
    long SetNoNegativeColor();
    // Pads the first section with _) and wraps the second section's number in parentheses,
    // creating the second section from a copy of the format when missing.
    long SetNegativeParens();
    // Undoes SetNegativeParens: removes the _) pad and the first pair of parentheses.
    long SetNoNegativeParens();

protected:
    // Hash keys that follow IsEqual, for the format list's index (DFormat::GetEqualityKey).
    bool GetEqualityKey(EqualityKey* key) const override;

    // Fills token with the token at pos and returns the position just after it; at or past
    // the end (or before the start) the token is TOKEN_END with empty text and pos is returned.
    long GetNextTokenAt(long pos, FormatToken& token) const;

private:
    friend class DNumFmtMapper;

    // The length and type of one token.
    typedef std::pair<long, EToken> LengthType;

    // Skips tokens from pos through the first of the given type (or the end); returns the
    // position just after it.
    long CatchUpUntillToken(long pos, EToken type) const;
    // Length and type of the token at pos (pos inside the string); SS_OK always.
    long GetNextTokenLengthType(long pos, LengthType& lengthType) const;
    // True for the number characters: the digits, space, #, comma, ., / and ?.
    bool IsNumTokenChar(char c) const;

    // The token rules the dispatcher chooses from; each writes the pair and returns SS_OK.
    // Quoted text through its closing quote, or to the end without one.
    long GetTextToken(long pos, LengthType& lengthType) const;
    // '*' and the character it repeats.
    long GetRepeatToken(long pos, LengthType& lengthType) const;
    // '.': subseconds, the start of a number, or a literal joining the literal after it.
    long GetDotToken(long pos, LengthType& lengthType) const;
    // 'A' or 'a', with a directly following 'm' or 'M': the AM/PM marker.
    long GetTimeToken(long pos, LengthType& lengthType) const;
    // 'E' or 'e', the next character and the tokens through the next number.
    long GetScientificToken(long pos, LengthType& lengthType) const;
    // "General", or a lone literal 'G'.
    long GetGeneralToken(long pos, LengthType& lengthType) const;
    // A run of 'M'.
    long GetMinuteToken(long pos, LengthType& lengthType) const;
    // A bracket: currency, condition, elapsed time or colour; a lone '[' without ']'.
    long GetBracketToken(long pos, LengthType& lengthType) const;
    // A backslash and the character it escapes.
    long GetCharToken(long pos, LengthType& lengthType) const;
    // '_' and the character whose width it leaves.
    long GetSkipToken(long pos, LengthType& lengthType) const;
    // A run of 'd': a day for one or two, a day name for more.
    long GetDayToken(long pos, LengthType& lengthType) const;
    // A run of 'h'.
    long GetHourToken(long pos, LengthType& lengthType) const;
    // A run of 'm'.
    long GetMonthToken(long pos, LengthType& lengthType) const;
    // A run of 'q'.
    long GetQuaterToken(long pos, LengthType& lengthType) const;
    // A run of 's'.
    long GetSecondToken(long pos, LengthType& lengthType) const;
    // A run of 'y'.
    long GetYearToken(long pos, LengthType& lengthType) const;
    // The run of number characters from a '0', '#' or '?'; length 0 for anything else.
    long GetNumberToken(long pos, LengthType& lengthType) const;

    // The number of equal characters from pos on (at least 1).
    long RunLength(long pos) const;
    // The length of the token at pos when it is a literal, else 0 (not for a '.').
    long LiteralLengthAt(long pos) const;
    // The start of the second section; at or past the end when there is none.
    long SecondSectionStart() const;
    // The end of the first number-or-currency token from `from` with '(' before it, or -1.
    long FindOpeningParen(long from, long& tokenStart) const;
    // The length (1 or 2) of the ')' or "\)" after such a token from `from`, or 0.
    long FindClosingParen(long from, long& tokenEnd) const;
    // SetPlaces for a count the caller has given; may throw on a count too large to store.
    long ApplySetPlaces(long places);

    std::string numberFormat;
};

#endif  // SSMODEL_NUMFMT_DNUMFMT_H
