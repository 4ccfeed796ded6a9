// The csv reader on arbitrary bytes: every read ends in success or damage, never reads past
// the input, and hands over cells inside the sheet in row order.
#include "modules/ReaderFuzzSink.h"

#include "csv_reader/CsvReader.h"
#include "model/DWorkbook.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)ssmod::RecognizeCsv(bytes);
    // The first byte picks the name, so that the tab-separated path is fuzzed too.
    ssmod::ReadOptions options;
    options.name = size > 0 && (data[0] & 1) != 0 ? "in.tsv" : "in.csv";
    DWorkbook workbook;
    fuzz::CheckingSink sink;
    ssmod::ReadResult r = ssmod::ReadCsv(bytes, options, workbook, sink);
    fuzz::CheckOutcome(r, sink, workbook);
    return 0;
}
