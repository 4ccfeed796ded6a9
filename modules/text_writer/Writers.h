// The outputs of ssconv: the diagnostic dump and csv, each a CellSink that collects what the
// reader hands over and writes it once the whole file was read.
#ifndef SSCONV_WRITERS_H
#define SSCONV_WRITERS_H

#include "sink/CellSink.h"

#include <cstdint>
#include <deque>
#include <string_view>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class DCell;
class DWorkbook;

namespace ssconv {

// A file written under a temporary name beside its final path and renamed into place by
// Commit, so that a failed conversion leaves no output; the destructor removes an
// uncommitted file.
class OutputFile {
public:
    explicit OutputFile(std::string path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Creates the temporary file; false with the reason in `why` when it cannot be created.
    bool Open(std::string& why);
    // The stream to write to (open after a successful Open).
    std::ofstream& Stream() { return out_; }
    // Flushes, closes and renames into place; false with the reason when any step fails.
    bool Commit(std::string& why);
    const std::string& Path() const { return path_; }

private:
    std::string path_, temp_;
    std::ofstream out_;
    bool open_ = false, committed_ = false;
};

// The dump output: the workbook's full diagnostic dump, the worksheet list, then one line per
// cell (sorted by sheet, row and column) with location, kind, value or formula text and its
// resolved style, then the column and row descriptions and merged blocks.
class DumpWriter : public ssmod::CellSink {
public:
    DumpWriter();
    ~DumpWriter() override;
    long Cell(DCell& cell, const DFormatRunList* runs) override;
    long Line(long sheet, bool isColumn, DCellLine& line) override;
    long Merge(long sheet, DSSDimension& block) override;
    // Writes everything to `out`; `activeSheet` is the reader's active sheet (-1 when none).
    void Write(DWorkbook& workbook, long activeSheet, std::ofstream& out);

private:
    struct Held {
        std::unique_ptr<DCell> cell;
        long runs;
    };
    std::vector<Held> cells_;
    std::vector<std::string> lines_;
};

// The csv output: one file per sheet, or all sheets on one through the workbook's flattening;
// values as stored, formulas as their cached results, RFC 4180 quoting, UTF-8, CRLF.
class CsvWriter : public ssmod::CellSink {
public:
    long Cell(DCell& cell, const DFormatRunList* runs) override;
    // The files this output writes for `workbook`: `output` itself for one sheet or oneSheet,
    // else one per sheet, named after `output` and the sheet.
    static std::vector<std::string> FileNames(DWorkbook& workbook, const std::string& output, bool oneSheet);
    // Writes sheet `sheet` (all sheets, flattened, for -1) to `out`.
    void Write(DWorkbook& workbook, long sheet, std::ofstream& out);

private:
    // One cell's text: its place and where its bytes lie in the sheet's text chunks.
    // `where` holds the chunk number in its top 12 bits and the offset in the low 20; a text
    // of 65535 bytes or more has length 0xFFFF and its real length in 4 bytes before it.
    struct Entry {
        uint32_t row;
        uint16_t col, length;
        uint32_t where;
    };
    // The cells of one sheet in arrival order, sorted by place when written. Entries and text
    // grow in blocks (text in chunks of 1 MiB; a longer text gets a chunk of its own), so
    // memory never holds a doubled copy while growing.
    struct Sheet {
        std::deque<Entry> entries;
        std::vector<std::string> chunks;
        bool sorted = true;
    };
    void Sort(Sheet& sheet);
    std::vector<Sheet> sheets_;
    std::string text_;  // the current cell's text
};

}  // namespace ssconv

#endif  // SSCONV_WRITERS_H
