// The reader of Excel's binary workbook (.xlsb): BIFF12 records in the parts of an Open
// Packaging zip package, found through its content types and relationships.
#ifndef SSMOD_XLSB_READER_XLSBREADER_H
#define SSMOD_XLSB_READER_XLSBREADER_H

#include "registry/Reader.h"

#include <string_view>

namespace ssmod {

class ReaderRegistry;

// CERTAIN for a package whose workbook part has the binary workbook's content type, PLAUSIBLE
// for a zip file that cannot be opened (so a damaged .xlsb is reported as damaged), else NO.
Recognition RecognizeXlsb(std::string_view data);
// Reads the workbook into `workbook`, its cells to `sink` in row order; never throws.
ReadResult ReadXlsb(std::string_view data, const ReadOptions& options, DWorkbook& workbook, CellSink& sink);
// Registers the module ("xlsb", extension .xlsb).
void RegisterXlsbReader(ReaderRegistry& registry);

}  // namespace ssmod

#endif  // SSMOD_XLSB_READER_XLSBREADER_H
