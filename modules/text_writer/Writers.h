// The outputs of ssconv: the diagnostic dump, which collects what the reader hands over and
// writes it once the whole file was read, and csv, which streams rows as they come.
#ifndef SSCONV_WRITERS_H
#define SSCONV_WRITERS_H

#include "registry/Writer.h"
#include "sink/CellSink.h"
#include "text_writer/CellText.h"

#include <cstdint>
#include <deque>
#include <string_view>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class DCell;
class DWorkbook;

namespace ssconv {

// A spool file's name in `folder`: hidden, short and named after the process, so a process
// that was killed leaves names its parent can find and remove (".ssconv-PID-N.tmp").
std::string SpoolName(const std::string& folder, long n);
// The folder of a path ("." for a bare name).
std::string FolderOf(const std::string& path);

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
    // The stream to write to (open after a successful Open); for "-", standard output's file.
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

// The character sets csv is written in.
enum class CsvEncoding { UTF8, UTF16, WINDOWS_1252, MACINTOSH, SHIFT_JIS, CP437, CP850 };
// The set a name means (utf-8, utf-16, windows-1252, macintosh, shift_jis, cp437, cp850 and
// their usual other spellings, any case); false for a name not among them.
bool CsvEncodingByName(const std::string& name, CsvEncoding& encoding);

// A file name fitted to the file system's limit on one name (NAME_MAX bytes of `folder`):
// a longer `stem` is cut at a character boundary and given "~" and 8 hex digits of a hash of
// the whole name, so two long names that differ only past the cut stay apart; `ext` is kept.
std::string FitFileName(const std::string& folder, const std::string& stem, const std::string& ext);

// The csv output: one file per sheet, one chosen sheet, or all sheets on one through the
// workbook's flattening; values as stored (dates and times in ISO 8601 unless raw), formulas as
// their cached results, RFC 4180 quoting, CRLF, in the chosen character set.
// Cells that arrive in row order are written at once to a spool file per sheet beside the
// output, so memory does not grow with a sheet; a cell that arrives after a later one of its
// sheet, or a number whose style is not known yet, is kept and merged in when the output is
// committed (flattened sheets are joined then). Rows are padded with empty fields to the
// sheet's used width unless the padding would add more than four times the bytes of the data
// plus 1 MiB (a lone cell far from the rest); then each row ends at its last cell.
class CsvWriter : public ssmod::CellSink {
public:
    CsvWriter(DWorkbook& workbook, const ssmod::WriteOptions& options);
    ~CsvWriter() override;
    CsvWriter(const CsvWriter&) = delete;
    CsvWriter& operator=(const CsvWriter&) = delete;
    // Checks the options and the output's folder; `output` "-" is standard output.
    bool Open(const std::string& output, std::string& why);
    long Cell(DCell& cell, const DFormatRunList* runs) override;
    // Writes what remains and puts the files in place; false with the reason (and `refused`
    // true when the data or options cannot be written rather than the file system failing).
    bool Commit(std::string& why, bool& refused);
    // Characters the character set could not hold, written as its substitution character.
    long Replaced() const { return replaced_; }
    // Why a cell was refused, or empty.
    const std::string& Failure() const { return failure_; }
    // The files this output writes for `workbook`: `output` itself for one sheet or oneSheet,
    // else one per sheet, named after `output` and the sheet, each fitted to the name limit.
    static std::vector<std::string> FileNames(DWorkbook& workbook, const std::string& output, bool oneSheet);

private:
    struct Part;
    Part* PartOf(long sheet);
    bool Selected(long sheet);
    // The cell's field; false (with the number's plain text and `number`) for a number whose
    // style the style manager cannot resolve yet.
    bool FieldText(DCell& cell, std::string& out, double& number);
    // The shape of a style's number format; false while the style is not known.
    bool Shape(long style, NumberShape& shape);
    // Ends a sheet's spool: its open row and empty rows to `height`, its late cells sorted.
    bool Close(Part& part, long height, std::string& why);
    // Joins the parts into one file ready to put in place (rewritten only when it must be).
    bool Assemble(const std::vector<Part*>& parts, long width, std::string& ready, std::string& why);

    DWorkbook& workbook_;
    ssmod::WriteOptions options_;
    CsvEncoding encoding_ = CsvEncoding::UTF8;
    std::string output_, folder_;
    std::vector<std::unique_ptr<Part>> parts_;  // per sheet
    std::vector<std::string> readies_;          // finished files not yet in place
    Part* open_ = nullptr;                      // the part whose spool is open for writing
    std::vector<signed char> selected_;         // per sheet: -1 not yet known, 0 no, 1 yes
    long chosen_ = -1;                          // the chosen sheet once known
    long spools_ = 0;
    long replaced_ = 0;
    std::string failure_;
    std::string text_, value_;
    std::unordered_map<long, NumberShape> shapes_;  // number shapes by style ID
    long lastStyle_ = -2;
    NumberShape lastShape_;
};

}  // namespace ssconv

#endif  // SSCONV_WRITERS_H
