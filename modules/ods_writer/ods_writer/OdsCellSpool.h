// The ods writer's cell spool: cells and row/column descriptions kept on disk as they arrive,
// handed back per sheet in row order, so that memory does not grow with the cells. Readers
// deliver rows in order except for formula cells some formats hand over after their sheet; the
// spool keeps ascending runs and merges them on the way out.
#ifndef SSMOD_ODS_WRITER_ODSCELLSPOOL_H
#define SSMOD_ODS_WRITER_ODSCELLSPOOL_H

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace ssods {

using Utf16 = std::basic_string<unsigned short>;

// One spooled item: a cell with its value, style reference, formula text and note, or a row
// or column description. Rows and columns are those of the source sheet.
struct OdsCellRecord {
    enum Kind : uint8_t {
        BLANK = 0, STRING = 1, NUMBER = 2, BOOLEAN = 3, NA = 4, ERROR = 5, FORMULA = 6,
        ROW_LINE = 7, COLUMN_LINE = 8
    };
    int32_t sheet = 0;
    int32_t row = 0;      // -1 for a column description
    int32_t column = 0;   // -1 for a row description
    int32_t style = -1;   // the reader's style ID, -1 for none
    uint8_t kind = BLANK;
    uint8_t cached = BLANK;  // a formula's cached kind (STRING .. ERROR)
    uint8_t hidden = 0;      // lines: hidden
    double number = 0.0;     // number or boolean value; line size in twips
    Utf16 text;              // label text or cached string, UTF-16 as the model holds it
    std::string formula;     // formula text without '=', UTF-8
    Utf16 note;              // note text
    // Rich-text runs of a label: (first, last) UTF-16 positions, inclusive, and the
    // text-attribute list index, as consecutive 32-bit triples.
    std::vector<int32_t> runs;
};

// An append-only temporary file of records, split into runs of ascending (row, column) keys.
class OdsCellSpool {
public:
    // Runs of one sheet merged at once; beyond that a sheet is sorted in memory.
    static const size_t kMaxMergedRuns = 64;

    OdsCellSpool() = default;
    // Closes the temporary file, which the system then removes.
    ~OdsCellSpool();
    OdsCellSpool(const OdsCellSpool&) = delete;
    OdsCellSpool& operator=(const OdsCellSpool&) = delete;

    // Creates the temporary file; false when it cannot be created.
    bool Open();
    // Appends a record; false when the file cannot be written.
    bool Append(const OdsCellRecord& record);
    // Calls `visit` for every record of `sheet` in (row, column) order: column descriptions
    // first, then each row's description before its cells; equal keys in arrival order.
    // Stops and returns false when `visit` does, or when reading fails.
    bool ForEach(int32_t sheet, const std::function<bool(const OdsCellRecord&)>& visit);
    // The highest sheet number appended, -1 when empty.
    int32_t LastSheet() const { return lastSheet_; }

private:
    struct Run {
        int32_t sheet;
        uint64_t begin;
        uint64_t end;
    };
    FILE* file_ = nullptr;
    uint64_t size_ = 0;
    std::vector<Run> runs_;
    bool haveLast_ = false;
    int32_t lastKeySheet_ = 0, lastRow_ = 0, lastColumn_ = 0;
    int32_t lastSheet_ = -1;
    std::string buffer_;
};

}  // namespace ssods

#endif
