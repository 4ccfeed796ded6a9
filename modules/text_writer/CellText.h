// Text forms of cells and styles that the ssconv outputs share.
#ifndef SSCONV_CELLTEXT_H
#define SSCONV_CELLTEXT_H

#include <string>

class DCell;
class DWorkbook;

namespace ssconv {

// The value a cell shows, as UTF-8: numbers in their shortest exact form, TRUE/FALSE,
// labels as they are, formulas as their cached result; "#N/A" and "#VALUE!" for the markers.
std::string CellValueText(DCell& cell);
// CellValueText appended to `out`.
void AppendCellValueText(DCell& cell, std::string& out);
// The cell's kind as the dump names it: EMPTY, LABEL, NUMBER, INTEGER, LOGICAL, ERROR, FORMULA.
const char* CellKindName(DCell& cell);
// One line describing the style the workbook's style manager resolves for a style ID:
// its index, text attributes, border lines, background, number format and alignment.
std::string StyleText(DWorkbook& workbook, long styleID);
// What a cell's number format shows a number as, for csv: a plain number, or a date, a time of
// day, a date and time, or an elapsed time ([h]:mm); `subsecond` holds the digits of the
// format's fraction of a second (0 to 3).
struct NumberShape {
    enum Kind : unsigned char { NUMBER, DATE, TIME, DATE_TIME, ELAPSED } kind = NUMBER;
    unsigned char subsecond = 0;
};
// The shape of the number format that the workbook's style manager resolves for a style ID.
NumberShape ShapeOfStyle(DWorkbook& workbook, long styleID);
// Appends a serial date number (days since 1899-12-30, the 1900 date system with its
// 29 February 1900) in ISO 8601 form for `shape`: 2024-03-01, 13:45:00, 2024-03-01T13:45:00,
// 36:00:00 for an elapsed time; false (nothing appended) when the number has no such form
// (negative, or a date past 9999-12-31).
bool AppendIsoDateTime(double serial, NumberShape shape, std::string& out);
// The number a cell holds when it shows one (a number, an integer, a formula's numeric
// result); false for labels, logical values, errors and text results.
bool CellNumber(DCell& cell, double& value);

// A sheet name made safe as part of a file name: path separators, control characters and
// leading dots become '_'; an empty name becomes "sheet".
std::string SafeFilePart(const std::string& name);

}  // namespace ssconv

#endif  // SSCONV_CELLTEXT_H
