// The token arrays of the binary workbook (BIFF12) through the binary formats' conversion:
// 4-byte rows, 2-byte columns with their relative marks in the top bits, 4-byte name indexes,
// UTF-16 string constants with 2-byte counts, 2-byte external-sheet indexes, and array
// constants and shared-formula pointers of their own layout.
#ifndef SSMOD_XLSB_READER_BIFF12FORMULA_H
#define SSMOD_XLSB_READER_BIFF12FORMULA_H

#include "xls_reader/BiffFormula.h"

namespace ssmod {

class Biff12TokenConverter : public BiffTokenConverter {
public:
    explicit Biff12TokenConverter(const BiffFormulaLinks* links);
    // The token widths of BIFF12.
    static BiffTokenWidths Widths();
    // A pointer at a shared or array formula gives the row of its first cell, and its column
    // or -1 when only the row is given (the formula is then the one whose block holds the cell
    // and starts in that row).
    bool IsExpReference(std::string_view tokens, long& row, long& col) const override;

protected:
    // Array constants: 4-byte row and column counts, then each value with its kind.
    bool ReadArraySize(BiffCursor& extra, long& count) override;
    bool ReadArrayElement(BiffCursor& extra, std::unique_ptr<DToken>& element) override;
};

}  // namespace ssmod

#endif  // SSMOD_XLSB_READER_BIFF12FORMULA_H
