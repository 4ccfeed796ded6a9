// The spreadsheet reader module: xlsx, ods, SpreadsheetML 2003, Gnumeric and csv files read
// through liborcus into a DWorkbook, with every cell handed to a CellSink.
#ifndef SSMOD_ORCUS_READER_SPREADSHEETREADER_H
#define SSMOD_ORCUS_READER_SPREADSHEETREADER_H

#include "registry/Reader.h"

#include <string>
#include <string_view>

class DWorkbook;

namespace ssmod {

class CellSink;

// The file formats the reader understands.
enum class InputFormat { UNKNOWN, XLSX, ODS, XLS_XML, GNUMERIC, CSV };

// The format a file name's extension names (.xlsx .xlsm .ods .xml .gnumeric .csv), or UNKNOWN.
InputFormat FormatFromFileName(const std::string& path);
// The name of a format ("xlsx", "ods", "xls-xml", "gnumeric", "csv", "unknown").
const char* FormatName(InputFormat format);

// Reads `path` into `workbook` (which should be new) and hands its cells to `sink`.
// Never throws; a damaged or hostile file ends with DAMAGED and its reason, and zip
// entries that claim more than 1 GiB are refused before anything is decompressed.
ReadResult ReadSpreadsheet(const std::string& path, const ReadOptions& options, DWorkbook& workbook,
                           CellSink& sink);
// Reads `data`, a file of `format`, as ReadSpreadsheet does; options.name names it in messages.
ReadResult ReadSpreadsheetData(std::string_view data, InputFormat format, const ReadOptions& options,
                               DWorkbook& workbook, CellSink& sink);

}  // namespace ssmod

#endif  // SSMOD_ORCUS_READER_SPREADSHEETREADER_H
