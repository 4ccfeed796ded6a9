// The xlsb reader on arbitrary bytes: the record reader from memory, the bytes as a whole
// package, and the bytes as the worksheet part, the styles part and the shared-strings part of
// an otherwise sound package. Every read ends in success or damage, never reads past its
// input, and hands over cells inside the sheet in row order.
#include "modules/ReaderFuzzSink.h"

#include "model/DWorkbook.h"
#include "package/Source.h"
#include "xlsb_reader/Biff12Records.h"
#include "xlsb_reader/XlsbReader.h"
#include "xlsb_reader/bench/XlsbBuilder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void ReadPackage(std::string_view bytes) {
    (void)ssmod::RecognizeXlsb(bytes);
    ssmod::ReadOptions options;
    options.name = "in.xlsb";
    DWorkbook workbook;
    fuzz::CheckingSink sink;
    ssmod::ReadResult r = ssmod::ReadXlsb(bytes, options, workbook, sink);
    fuzz::CheckOutcome(r, sink, workbook);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The record reader, in chunks of a few bytes so that records straddle them.
    sspkg::MemorySource source(bytes, 7);
    ssmod::Biff12RecordReader records(source, size);
    uint32_t type = 0;
    std::string_view body;
    size_t count = 0, total = 0;
    while (records.Next(type, body)) {
        total += body.size();
        ++count;
        FUZZ_CHECK(type < (1u << 14));
    }
    FUZZ_CHECK(total + count * 2 <= size);

    ReadPackage(bytes);
    // The bytes as each binary part of a package whose other parts are sound.
    std::string part(bytes);
    std::string a1 = xlsbbuild::Row(0) + xlsbbuild::Record(xlsbbuild::CELLISST, xlsbbuild::Body().Cell(0, 1).U32(0));
    xlsbbuild::Package p;
    p.sheetNames = {"S"};
    p.sheets = {part};
    ReadPackage(xlsbbuild::StoredZip(p.Parts()));
    p.sheets = {a1};
    p.styles = part;
    ReadPackage(xlsbbuild::StoredZip(p.Parts()));
    p.styles.clear();
    p.strings = part;
    ReadPackage(xlsbbuild::StoredZip(p.Parts()));
    p.strings.clear();
    p.bookRecords = part;
    ReadPackage(xlsbbuild::StoredZip(p.Parts()));
    return 0;
}
