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
// A sheet name made safe as part of a file name: path separators, control characters and
// leading dots become '_'; an empty name becomes "sheet".
std::string SafeFilePart(const std::string& name);

}  // namespace ssconv

#endif  // SSCONV_CELLTEXT_H
