// Small text helpers of the xlsx reader: cell references, numbers, booleans and the _xHHHH_
// escapes of SpreadsheetML strings, all without allocating.
#ifndef SSMOD_XLSX_READER_XLSXTEXT_H
#define SSMOD_XLSX_READER_XLSXTEXT_H

#include <cstdint>
#include <string>
#include <string_view>

namespace ssmod {
namespace xlsx {

// Text as the model holds it: UTF-16 units.
using Units = std::basic_string<unsigned short>;

constexpr long kMaxRows = 1048576;
constexpr long kMaxColumns = 16384;

// A cell reference "B12" or "$B$12" as a 0-based row and column; false for anything else or a
// cell outside the sheet (past XFD1048576).
bool ParseCellRef(std::string_view s, long& row, long& col);
// A block "A1:C3" (or one cell "B2"), ordered so that the first corner is the top left.
bool ParseBlockRef(std::string_view s, long& r1, long& c1, long& r2, long& c2);
// A decimal row number 1..1048576 as a 0-based row.
bool ParseRowNumber(std::string_view s, long& row);
// A whole number in [lo, hi].
bool ParseLong(std::string_view s, long lo, long hi, long& out);
// A finite double in the file's locale-independent form.
bool ParseDouble(std::string_view s, double& out);
// An XML boolean ("1", "true", "0", "false"); `fallback` for anything else or null.
bool ParseBool(const std::string_view* s, bool fallback);
// Appends UTF-8 text to UTF-16 units, decoding _xHHHH_ escapes (malformed UTF-8 becomes U+FFFD,
// a decoded NUL is dropped).
void AppendDecoded(std::string_view utf8, Units& out);
// UTF-8 text with _xHHHH_ escapes decoded.
std::string DecodeEscapes(std::string_view utf8);

}  // namespace xlsx
}  // namespace ssmod

#endif  // SSMOD_XLSX_READER_XLSXTEXT_H
