// What every writer module shares: the options of a conversion's output, the writer interface
// (a CellSink that is opened before the read and committed after it) and the description a
// module registers so that ssconv can find the writer of an output name or format.
#ifndef SSMOD_REGISTRY_WRITER_H
#define SSMOD_REGISTRY_WRITER_H

#include "registry/Reader.h"
#include "sink/CellSink.h"

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class DWorkbook;

namespace ssmod {

// How to write. Writers take what applies to their format and ignore the rest.
struct WriteOptions {
    bool oneSheet = false;          // all sheets on one, through the library's flattening
    // Text outputs (csv):
    bool raw = false;               // dates and times as serial numbers instead of ISO 8601
    std::string sheet;              // one sheet only: its name or 1-based number; empty for all
    char delimiter = ',';           // the field separator
    bool bom = false;               // a byte-order mark before the text
    std::string encoding = "utf-8";  // the character set of the text
    bool safeText = false;          // a leading apostrophe before text a spreadsheet would run
};

// Why writing failed.
enum class WriteError {
    NONE,        // written
    UNWRITABLE,  // the output could not be created or written
    REFUSED      // the data cannot be written in this format (the message says why)
};

// A writer: the sink a reader hands its cells to. Open is called before the read, Commit after
// a read that succeeded; an output appears only when Commit succeeds, and a writer destroyed
// without a successful Commit leaves nothing behind.
class OutputWriter : public CellSink {
public:
    ~OutputWriter() override;
    // Checks that `output` can be written (its folder exists and is writable) and prepares it;
    // false with the reason in `why`. "-" names standard output where the writer allows it.
    virtual bool Open(const std::string& output, std::string& why) = 0;
    // Writes what remains and puts the output in place; `read` is the finished read.
    virtual WriteError Commit(DWorkbook& workbook, const ReadResult& read, std::string& why) = 0;
    // Prints what was mapped and what was lost, for --explain; the default prints nothing.
    virtual void Explain(std::ostream& out);
    // Characters the output's character set could not hold, replaced while writing.
    virtual long ReplacedCharacters() const;
    // Why the writer refused a cell or failed while the reader ran (a sink call returned an
    // error); empty when it did not fail or has nothing to say.
    virtual std::string Failure() const;
    // True when the writer can write to standard output ("-").
    virtual bool WritesToStream() const;
};

// A writer module as it registers itself.
struct WriterModule {
    std::string name;                     // short name: "csv", "xlsx", "ods", "dump"
    std::string description;              // one line for --help
    std::vector<std::string> extensions;  // lower case with the dot: ".csv"
    // A new writer for `workbook` (which it must not outlive), configured by `options`.
    std::unique_ptr<OutputWriter> (*create)(DWorkbook& workbook, const WriteOptions& options) = nullptr;
};

// The writer modules of a program, in registration order.
class WriterRegistry {
public:
    // The registry of every writer module this build holds, registered on first use.
    static const WriterRegistry& Builtin();
    // Adds a module; a later module with the same name replaces the earlier one.
    void Add(const WriterModule& module);
    // Every module, in registration order.
    const std::vector<WriterModule>& Modules() const { return modules_; }
    // The module of that name, or null.
    const WriterModule* ByName(std::string_view name) const;
    // The module an output name's extension names, or null.
    const WriterModule* ByExtension(std::string_view path) const;

private:
    std::vector<WriterModule> modules_;
};

}  // namespace ssmod

#endif  // SSMOD_REGISTRY_WRITER_H
