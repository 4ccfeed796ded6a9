// The csv reader module: comma-, semicolon- or tab-separated text (RFC 4180 quoting, CRLF, LF
// or CR line ends, UTF-8 or UTF-16 with a byte-order mark, windows-1252 otherwise) read into one
// sheet. Fields that read as numbers become numbers, TRUE and FALSE logical values, the rest
// labels; nothing is evaluated.
#ifndef SSMOD_CSV_READER_CSVREADER_H
#define SSMOD_CSV_READER_CSVREADER_H

#include "registry/Reader.h"

#include <string_view>

namespace ssmod {

// PLAUSIBLE for text (valid UTF-8, a UTF-8 or UTF-16 byte-order mark, or 8-bit text without
// control characters), NO for anything that looks binary. Looks at the first 64 KiB.
Recognition RecognizeCsv(std::string_view data);
// Reads `data` as described above. A quoted field that is not closed, or whose closing quote is
// followed by other text, is DAMAGED; an empty input too.
ReadResult ReadCsv(std::string_view data, const ReadOptions& options, DWorkbook& workbook, CellSink& sink);
// Adds the "csv" reader (.csv .tsv .txt).
void RegisterCsvReader(ReaderRegistry& registry);

// The delimiter the first lines of UTF-8 text suggest: ',' ';' or '\t' (',' when none does).
char SniffCsvDelimiter(std::string_view text);

}  // namespace ssmod

#endif  // SSMOD_CSV_READER_CSVREADER_H
