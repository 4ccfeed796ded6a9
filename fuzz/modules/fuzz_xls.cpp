// The xls reader on arbitrary bytes: the compound-file container and the record reader from
// memory, then the whole read. Every read ends in success, damage or an unsupported version,
// never reads past the input, and hands over cells inside the sheet in row order.
#include "modules/ReaderFuzzSink.h"

#include "model/DWorkbook.h"
#include "xls_reader/BiffRecords.h"
#include "xls_reader/CompoundFile.h"
#include "xls_reader/XlsReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The container alone: every stream it lists is read or refused.
    ssmod::CompoundFile cf;
    std::string why;
    if (cf.Open(bytes, why)) {
        for (size_t i = 0; i < cf.Entries().size() && i < 64; ++i) {
            std::string storage;
            std::string_view stream;
            std::string reason;
            if (cf.ReadStream(static_cast<long>(i), storage, stream, reason)) {
                FUZZ_CHECK(stream.size() == cf.Entries()[i].size);
            }
        }
    }
    // The record reader on the raw bytes as a stream.
    ssmod::BiffRecordReader records(bytes, 0);
    ssmod::BiffRecord rec;
    size_t count = 0;
    while (records.Next(rec)) {
        FUZZ_CHECK(rec.body.size() <= size);
        ++count;
    }
    FUZZ_CHECK(count <= size / 4 + 1);

    (void)ssmod::RecognizeXls(bytes);
    ssmod::ReadOptions options;
    options.name = "in.xls";
    DWorkbook workbook;
    fuzz::CheckingSink sink;
    ssmod::ReadResult r = ssmod::ReadXls(bytes, options, workbook, sink);
    fuzz::CheckOutcome(r, sink, workbook);
    return 0;
}
