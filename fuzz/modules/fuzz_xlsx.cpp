// The xlsx reader on arbitrary bytes, package and XML alike: every read ends in success or
// damage, never reads past the input, and hands over cells inside the sheet in row order.
#include "modules/ReaderFuzzSink.h"

#include "model/DWorkbook.h"
#include "xlsx_reader/XlsxReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)ssmod::RecognizeXlsx(bytes);
    ssmod::ReadOptions options;
    options.name = "in.xlsx";
    DWorkbook workbook;
    fuzz::CheckingSink sink;
    ssmod::ReadResult r = ssmod::ReadXlsx(bytes, options, workbook, sink);
    fuzz::CheckOutcome(r, sink, workbook);
    return 0;
}
