// The SpreadsheetML 2003 reader module: the XML workbooks of Excel 2002/2003 (and LibreOffice's
// "MS Excel 2003 XML") read into the model: values of every type, formulas (R1C1, or
// OpenFormula when written with an "of:" prefix), styles with their parents, rich text, names,
// merges, column widths and row heights, frozen and split panes, the active sheet and the
// document properties. Indexes and spans are clipped to the sheet.
#ifndef SSMOD_SSML_READER_SSMLREADER_H
#define SSMOD_SSML_READER_SSMLREADER_H

#include "registry/Reader.h"

#include <string_view>

namespace ssmod {

// CERTAIN for XML whose root is a SpreadsheetML Workbook, or that carries the mso-application
// processing instruction of Excel sheets; NO otherwise.
Recognition RecognizeSsml(std::string_view data);
// Reads a SpreadsheetML workbook. Malformed or truncated XML, an index that goes back over rows
// or cells already read, or a workbook without a worksheet are DAMAGED.
ReadResult ReadSsml(std::string_view data, const ReadOptions& options, DWorkbook& workbook, CellSink& sink);
// Adds the "xls-xml" reader (.xml).
void RegisterSsmlReader(ReaderRegistry& registry);

}  // namespace ssmod

#endif  // SSMOD_SSML_READER_SSMLREADER_H
