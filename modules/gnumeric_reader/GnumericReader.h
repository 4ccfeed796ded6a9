// The Gnumeric reader module: Gnumeric's XML workbooks, gzip-compressed (inflated with a size
// cap) or plain, read into the model: values, A1 formulas (shared expressions expanded per
// cell), styles by region, rich text, names, merges, column widths and row heights, frozen
// panes, the selected sheet and document properties.
#ifndef SSMOD_GNUMERIC_READER_GNUMERICREADER_H
#define SSMOD_GNUMERIC_READER_GNUMERICREADER_H

#include "registry/Reader.h"

#include <cstdint>
#include <string_view>

namespace ssmod {

// Bytes a Gnumeric file may inflate to; past it the file is refused as damaged.
constexpr uint64_t kGnumericMaxInflated = 1ull << 30;

// CERTAIN for plain or gzip-compressed XML whose root is a Gnumeric Workbook, NO otherwise.
Recognition RecognizeGnumeric(std::string_view data);
// Reads a Gnumeric workbook. Malformed or truncated XML, a damaged gzip stream (CRC, length,
// inflate error), more than `maxInflated` bytes of XML, or a workbook without a sheet are DAMAGED.
ReadResult ReadGnumeric(std::string_view data, const ReadOptions& options, DWorkbook& workbook, CellSink& sink);
ReadResult ReadGnumericLimited(std::string_view data, const ReadOptions& options, DWorkbook& workbook,
                               CellSink& sink, uint64_t maxInflated);
// Adds the "gnumeric" reader (.gnumeric).
void RegisterGnumericReader(ReaderRegistry& registry);

}  // namespace ssmod

#endif  // SSMOD_GNUMERIC_READER_GNUMERICREADER_H
