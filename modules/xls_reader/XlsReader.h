// The xls reader module: binary workbooks (BIFF8, and BIFF5/7 in their code page) read from a
// compound file held in memory, registered as "xls" for .xls and .xlt.
#ifndef SSMOD_XLS_READER_XLSREADER_H
#define SSMOD_XLS_READER_XLSREADER_H

#include "registry/Reader.h"

#include <string_view>

class DWorkbook;

namespace ssmod {

class CellSink;
class ReaderRegistry;

// CERTAIN for a compound file whose root holds a Workbook or Book stream; NO otherwise.
Recognition RecognizeXls(std::string_view data);
// Reads a binary workbook into `workbook`, its cells into `sink` in row order per sheet, then
// calls sink.Finish. Encrypted files and versions before BIFF5 are UNSUPPORTED; damage is
// DAMAGED with one line saying what is wrong. Never throws.
ReadResult ReadXls(std::string_view data, const ReadOptions& options, DWorkbook& workbook, CellSink& sink);
// Adds the "xls" reader module.
void RegisterXlsReader(ReaderRegistry& registry);

}  // namespace ssmod

#endif  // SSMOD_XLS_READER_XLSREADER_H
