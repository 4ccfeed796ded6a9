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
// workbook part; PLAUSIBLE for a zip whose directory, content types or relationships cannot be
// read (a damaged workbook, chosen by its extension); NO for anything else (a zip without
// content types, a package of another kind, a binary xlsb workbook).
Recognition RecognizeXlsx(std::string_view data);
// Reads a whole package. Damaged packages and parts are ReadError::DAMAGED with one line
// saying why; never throws.
ReadResult ReadXlsx(std::string_view data, const ReadOptions& options, DWorkbook& workbook, CellSink& sink);
// Registers the module "xlsx".
void RegisterXlsxReader(ReaderRegistry& registry);

}  // namespace ssmod

#endif  // SSMOD_XLSX_READER_XLSXREADER_H
