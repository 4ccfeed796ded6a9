// The xlsx reader module: Office Open XML workbooks (xlsx, xlsm, xltx, xltm; transitional and
// strict SpreadsheetML) read from memory into the model, cells handed to a sink in row order.
#ifndef SSMOD_XLSX_READER_XLSXREADER_H
#define SSMOD_XLSX_READER_XLSXREADER_H

#include "registry/Reader.h"

#include <string_view>

class DWorkbook;

namespace ssmod {

class CellSink;

// CERTAIN for a zip package whose content types and relationships give a SpreadsheetML
// workbook part; NO for anything else (a binary xlsb workbook included).
Recognition RecognizeXlsx(std::string_view data);
// Reads a whole package. Damaged packages and parts are ReadError::DAMAGED with one line
// saying why; never throws.
ReadResult ReadXlsx(std::string_view data, const ReadOptions& options, DWorkbook& workbook, CellSink& sink);
// Registers the module "xlsx".
void RegisterXlsxReader(ReaderRegistry& registry);

}  // namespace ssmod

#endif  // SSMOD_XLSX_READER_XLSXREADER_H
