// The SYLK reader module: symbolic-link spreadsheet text (.slk) read into a DWorkbook, its
// cells handed to a CellSink in row order. Values, R1C1 formulas with their cached values and
// shared formulas, number-format pictures, fonts, cell styles (bold, italic, borders, shading,
// alignment), column widths, row heights, named ranges and the 1904 date system.
#ifndef SSMOD_SYLK_READER_SYLKREADER_H
#define SSMOD_SYLK_READER_SYLKREADER_H

#include "registry/Reader.h"

#include <string_view>

namespace ssmod {

// CERTAIN for text that starts with an ID record ("ID;"), NO otherwise.
Recognition RecognizeSylk(std::string_view data);
// Reads SYLK text. A record outside the sheet, a string or record cut short, or a text without
// its closing E record is DAMAGED with the line it was found on.
ReadResult ReadSylk(std::string_view data, const ReadOptions& options, DWorkbook& workbook, CellSink& sink);
// Registers the module as "sylk" for .slk and .sylk.
void RegisterSylkReader(ReaderRegistry& registry);

}  // namespace ssmod

#endif  // SSMOD_SYLK_READER_SYLKREADER_H
