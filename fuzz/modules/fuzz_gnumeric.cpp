// The Gnumeric reader on arbitrary bytes (plain XML, or gzip when the input starts with its
// signature): every read ends in success or damage within the inflate cap, never reads past the
// input, and hands over cells inside the sheet in row order.
#include "modules/ReaderFuzzSink.h"

#include "gnumeric_reader/GnumericReader.h"
#include "model/DWorkbook.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)ssmod::RecognizeGnumeric(bytes);
    ssmod::ReadOptions options;
    options.name = "in.gnumeric";
    DWorkbook workbook;
    fuzz::CheckingSink sink;
    // A small cap keeps bombs quick.
    ssmod::ReadResult r = ssmod::ReadGnumericLimited(bytes, options, workbook, sink, 16u << 20);
    fuzz::CheckOutcome(r, sink, workbook);
    return 0;
}
