// BiffTokenConverter: the parsed formula token arrays of the binary workbook formats turned
// into DFormulaStreams, in reverse Polish order as the formula parser builds them. The field
// widths of each format version are parameters, so that versions with wider rows, columns
// and indexes reuse the conversion and override only what differs.
#ifndef SSMOD_XLS_READER_BIFFFORMULA_H
#define SSMOD_XLS_READER_BIFFFORMULA_H

#include "formula/FormulaParser.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class DFormulaStream;
class DToken;
class DLocationCoord;

namespace ssmod {

class BiffCursor;

// The widths of a format version's token fields.
struct BiffTokenWidths {
    int rowBytes = 2;          // bytes of a row number (4 in wider versions)
    int colBytes = 2;          // bytes of a column number (1 in BIFF5/7)
    bool flagsInRow = false;   // BIFF5/7 keep the relative marks in the row's top bits
    long rowLimit = 65536;     // rows of a sheet of the version
    long colLimit = 256;       // columns of a sheet of the version
    int nameIndexBytes = 2;    // bytes of a defined-name index
    int nameTrailBytes = 2;    // unused bytes after a name index (12 in BIFF5/7)
    bool extern5 = false;      // BIFF5/7 3-D prefix: external index, 8 bytes, first and last sheet
    // How string constants are stored: bytes in the file's code page (BIFF5/7), an option
    // byte choosing compressed or UTF-16 characters (BIFF8), or UTF-16 always (wider versions).
    enum StringForm { CODE_PAGE_BYTES, OPTION_BYTE, UTF16 };
    StringForm strings = OPTION_BYTE;
    int stringCountBytes = 1;  // bytes of a string constant's character count
    int arrayReserved = 7;     // bytes of an array token before its values follow the tokens

    // The widths of BIFF8 and of BIFF5/7.
    static BiffTokenWidths Biff8();
    static BiffTokenWidths Biff5();
};

// What token arrays refer to outside themselves: the sheets of each external-sheet entry (-1
// when the entry is not a sheet of this workbook), the name IDs of defined names by their
// 1-based index (-1 when a name cannot be used in formulas), the sheet count and the string
// type of code-page strings.
struct BiffFormulaLinks {
    struct SheetSpan {
        long first = -1, last = -1;
    };
    std::vector<SheetSpan> externSheets;
    std::vector<long> nameIDs;
    long sheetCount = 0;
    long stringType = 0;
};

// Converts one token array at a time; not thread-safe (it keeps a scratch stack).
class BiffTokenConverter {
public:
    BiffTokenConverter(const BiffTokenWidths& widths, const BiffFormulaLinks* links);
    virtual ~BiffTokenConverter();

    // Fills `out` with the formula of `tokens` (its trailing data, array constants, in
    // `extra`) standing at `pos`. `relativeForm` is true for token arrays of shared formulas and
    // names, whose relative references are offsets already. Returns true when read; otherwise
    // the stream holds the invalid marker and Error() says why.
    bool Convert(std::string_view tokens, std::string_view extra, const FormulaPosition& pos, bool relativeForm,
                 DFormulaStream& out);
    const std::string& Error() const { return error_; }

    // True when `tokens` is the single token that points a cell at a shared or array formula;
    // gives the row and column of that formula's first cell.
    virtual bool IsExpReference(std::string_view tokens, long& row, long& col) const;

protected:
    // Reads one cell address (row, column and relative marks) at the cursor.
    virtual void ReadAddress(BiffCursor& c, long& row, long& col, bool& rowRel, bool& colRel);
    // Reads a block address: first row, last row, first column, last column.
    virtual void ReadArea(BiffCursor& c, long& r1, long& r2, long& c1, long& c2, bool& r1Rel, bool& r2Rel,
                          bool& c1Rel, bool& c2Rel);
    // Reads a 3-D prefix: the sheets referred to (false when not of this workbook).
    virtual bool ReadSheets(BiffCursor& c, long& first, long& last);
    // Reads a string constant into a token pushed on the stream.
    virtual bool PushString(BiffCursor& c, DFormulaStream& out);
    // Reads the size of the array constant at `extra`'s cursor: how many values follow.
    virtual bool ReadArraySize(BiffCursor& extra, long& count);
    // Reads one value of an array constant (its kind, then the value) into `element`.
    virtual bool ReadArrayElement(BiffCursor& extra, std::unique_ptr<DToken>& element);
    // Makes the element of a number; fails when it is not finite.
    bool NumberElement(double v, std::unique_ptr<DToken>& element);
    // Makes the element of TRUE or FALSE.
    static std::unique_ptr<DToken> BooleanElement(bool value);
    // Counts an operand pushed on the stream (PushArray pushes and counts its own).
    void Operand();

    const BiffTokenWidths widths_;
    const BiffFormulaLinks* links_;

    // Records why the conversion failed (the first reason wins); returns false.
    bool Fail(const std::string& why);

private:
    // Reads the array constant whose values are at `extra`'s cursor and pushes it.
    bool PushArray(BiffCursor& extra, DFormulaStream& out);
    bool PushFunction(long type, long nargs, DFormulaStream& out);
    bool PushReference(long sheetA, long sheetB, long r1, long c1, bool r1Rel, bool c1Rel, long r2, long c2,
                       bool r2Rel, bool c2Rel, bool isArea, bool relativeForm, DFormulaStream& out);
    void FillEnd(DLocationCoord& coord, long sheet, long row, long col, bool rowRel, bool colRel, bool relativeForm);

    FormulaPosition pos_;
    long depth_ = 0;             // operands on the stream
    std::vector<int> nesting_;   // the nesting depth of each of them
    std::string error_;
};

}  // namespace ssmod

#endif  // SSMOD_XLS_READER_BIFFFORMULA_H
