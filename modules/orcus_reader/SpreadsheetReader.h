// The spreadsheet reader module: xlsx, ods, SpreadsheetML 2003, Gnumeric and csv files read
// through liborcus into a DWorkbook, with every cell handed to a CellSink.
#ifndef SSMOD_ORCUS_READER_SPREADSHEETREADER_H
#define SSMOD_ORCUS_READER_SPREADSHEETREADER_H

#include <string>

class DWorkbook;

namespace ssmod {

class CellSink;

// The file formats the reader understands.
enum class InputFormat { UNKNOWN, XLSX, ODS, XLS_XML, GNUMERIC, CSV };

// Why a read failed.
enum class ReadError {
    NONE,            // the file was read
    UNREADABLE,      // the file could not be opened or read
    UNKNOWN_FORMAT,  // the format could not be told from the name or the content
    DAMAGED,         // the file is not a sound file of its format
    SINK             // the sink refused a cell; ReadResult::status holds its status
};

// How to read: the format (UNKNOWN: from the file name), and an optional progress callback
// called now and then with the number of cells handed over so far.
struct ReadOptions {
    InputFormat format = InputFormat::UNKNOWN;
    void (*progress)(long cells, void* data) = nullptr;
    void* progressData = nullptr;
};

// The outcome of a read.
struct ReadResult {
    ReadError error = ReadError::NONE;
    long status = 0;            // 0, or the sink's refusing status
    std::string message;        // one line saying what went wrong; empty on success
    long cells = 0;             // cells handed to the sink
    long activeSheet = -1;      // the sheet shown when the file was saved, -1 when not given
    long invalidFormulas = 0;   // formulas that could not be read (their cells keep the result)
};

// The format a file name's extension names (.xlsx .xlsm .ods .xml .gnumeric .csv), or UNKNOWN.
InputFormat FormatFromFileName(const std::string& path);
// The name of a format ("xlsx", "ods", "xls-xml", "gnumeric", "csv", "unknown").
const char* FormatName(InputFormat format);

// Reads `path` into `workbook` (which should be new) and hands its cells to `sink`.
// Never throws; a damaged or hostile file ends with DAMAGED and its reason, and zip
// entries that claim more than 1 GiB are refused before anything is decompressed.
ReadResult ReadSpreadsheet(const std::string& path, const ReadOptions& options, DWorkbook& workbook,
                           CellSink& sink);

}  // namespace ssmod

#endif  // SSMOD_ORCUS_READER_SPREADSHEETREADER_H
