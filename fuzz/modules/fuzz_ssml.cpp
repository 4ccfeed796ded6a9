// The SpreadsheetML 2003 reader on arbitrary bytes: every read ends in success or damage,
// never reads past the input, and hands over cells inside the sheet in row order.
#include "modules/ReaderFuzzSink.h"

#include "model/DWorkbook.h"
#include "ssml_reader/SsmlReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)ssmod::RecognizeSsml(bytes);
    ssmod::ReadOptions options;
    options.name = "in.xml";
    DWorkbook workbook;
    fuzz::CheckingSink sink;
    ssmod::ReadResult r = ssmod::ReadSsml(bytes, options, workbook, sink);
    fuzz::CheckOutcome(r, sink, workbook);
    return 0;
}
