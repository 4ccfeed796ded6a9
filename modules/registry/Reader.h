// What every reader module shares: how a read is asked for, how it ends, and the description a
// module registers so that ssconv can find the reader of a file by its content.
#ifndef SSMOD_REGISTRY_READER_H
#define SSMOD_REGISTRY_READER_H

#include <string>
#include <string_view>
#include <vector>

class DWorkbook;

namespace ssmod {

class CellSink;

// Why a read failed.
enum class ReadError {
    NONE,            // the file was read
    UNREADABLE,      // the file could not be opened or read
    UNKNOWN_FORMAT,  // no reader recognises the content
    DAMAGED,         // the file is not a sound file of its format (the message says why)
    UNSUPPORTED,     // a sound file that this reader cannot read (a version, encryption)
    SINK             // the sink refused a cell; ReadResult::status holds its status
};

// How to read.
struct ReadOptions {
    std::string name;  // the input's name, for messages
    // Called now and then with the number of cells handed over so far, when not null.
    void (*progress)(long cells, void* data) = nullptr;
    void* progressData = nullptr;  // passed to progress
};

// The outcome of a read.
struct ReadResult {
    ReadError error = ReadError::NONE;  // NONE, or why the read failed
    long status = 0;            // 0, or the sink's refusing status
    std::string message;        // one line saying what went wrong; empty on success
    long cells = 0;             // cells handed to the sink
    long activeSheet = -1;      // the sheet shown when the file was saved, -1 when not given
    long invalidFormulas = 0;   // formulas that could not be read (their cells keep the result)
};

// How sure a module is that some bytes are of its format.
enum class Recognition {
    NO = 0,        // not this format
    // Could be: a text format without a signature, or a container of this format's kind whose
    // structure cannot be read (a damaged zip). Chosen only by extension, so a damaged file
    // named for its format is reported as damaged by its reader.
    PLAUSIBLE = 1,
    CERTAIN = 2    // the content carries this format's signature and structure
};

// A reader module as it registers itself: its name, the extensions it is named by, a content
// check and the read. Both functions take the whole input in memory and never throw.
struct ReaderModule {
    std::string name;                     // short name: "xlsx", "ods", "xls", "csv"
    std::string description;              // one line for --help
    std::vector<std::string> extensions;  // lower case with the dot: ".xlsx", ".xlsm"
    // How sure the module is that `data` (the whole input) is of its format.
    Recognition (*recognize)(std::string_view data) = nullptr;
    // Reads `data` into `workbook` (which should be new) and hands its cells to `sink`, in
    // row order within each sheet, then calls sink.Finish(workbook).
    ReadResult (*read)(std::string_view data, const ReadOptions& options, DWorkbook& workbook,
                       CellSink& sink) = nullptr;
};

// The reader modules of a program, in registration order.
class ReaderRegistry {
public:
    // The registry of every reader module this build holds, registered on first use.
    static const ReaderRegistry& Builtin();
    // Adds a module; a later module with the same name replaces the earlier one.
    void Add(const ReaderModule& module);
    // Every module, in registration order.
    const std::vector<ReaderModule>& Modules() const { return modules_; }
    // The module of that name, or null.
    const ReaderModule* ByName(std::string_view name) const;
    // The module a file name's extension names, or null.
    const ReaderModule* ByExtension(std::string_view path) const;
    // The reader for `data` named `path`: a module CERTAIN of the content first (the one the
    // extension names when several are), then a PLAUSIBLE module that the extension names;
    // null when none fits, so a file named .xlsx that is something else is refused.
    const ReaderModule* Choose(std::string_view data, std::string_view path) const;

private:
    std::vector<ReaderModule> modules_;
};

// The lower-case extension of a path with its dot (".xlsx"), or empty.
std::string ExtensionOf(std::string_view path);

}  // namespace ssmod

#endif  // SSMOD_REGISTRY_READER_H
