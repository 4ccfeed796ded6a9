// The xlsx reader alone: a whole file read into a workbook and a sink that only counts cells,
// the reading without any output.   bare_xlsx_parse FILE.xlsx
#include "model/DWorkbook.h"
#include "package/Input.h"
#include "sink/CellSink.h"
#include "xlsx_reader/XlsxReader.h"

#include <cstdio>
#include <string>

namespace {

class CountingSink : public ssmod::CellSink {
public:
    long Cell(DCell&, const DFormatRunList*) override {
        ++cells;
        return 0;
    }
    long cells = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bare_xlsx_parse FILE.xlsx\n");
        return 1;
    }
    sspkg::InputFile input;
    std::string why;
    if (!input.Open(argv[1], why)) {
        std::fprintf(stderr, "bare_xlsx_parse: %s\n", why.c_str());
        return 1;
    }
    DWorkbook workbook;
    CountingSink sink;
    ssmod::ReadOptions options;
    options.name = argv[1];
    ssmod::ReadResult result = ssmod::ReadXlsx(input.View(), options, workbook, sink);
    if (result.error != ssmod::ReadError::NONE) {
        std::fprintf(stderr, "bare_xlsx_parse: %s\n", result.message.c_str());
        return 1;
    }
    std::printf("%ld cells\n", sink.cells);
    return 0;
}
