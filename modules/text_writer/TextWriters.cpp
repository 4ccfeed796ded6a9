// The dump and csv outputs as registered writer modules: each is opened before the read,
// collects what the reader hands over and writes its files once the read succeeded.
#include "text_writer/Writers.h"

#include "registry/Writer.h"

#include "model/DWorkbook.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace ssmod {
namespace {

// The folder of an output must exist and be a folder before anything is read.
bool CheckPlace(const std::string& output, std::string& why) {
    size_t slash = output.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : output.substr(0, slash));
    struct stat st;
    if (stat(dir.c_str(), &st) != 0) {
        why = "cannot create '" + output + "': " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        why = "cannot create '" + output + "': " + dir + " is not a folder";
        return false;
    }
    return true;
}

class DumpOutput : public OutputWriter {
public:
    long Cell(DCell& cell, const DFormatRunList* runs) override { return dump_.Cell(cell, runs); }
    long Line(long sheet, bool isColumn, DCellLine& line) override { return dump_.Line(sheet, isColumn, line); }
    long Merge(long sheet, DSSDimension& block) override { return dump_.Merge(sheet, block); }
    bool Open(const std::string& output, std::string& why) override {
        output_ = output;
        return output == "-" || CheckPlace(output, why);
    }
    WriteError Commit(DWorkbook& workbook, const ReadResult& read, std::string& why) override {
        ssconv::OutputFile file(output_);
        if (!file.Open(why)) return WriteError::UNWRITABLE;
        dump_.Write(workbook, read.activeSheet, file.Stream());
        return file.Commit(why) ? WriteError::NONE : WriteError::UNWRITABLE;
    }
    bool WritesToStream() const override { return true; }

private:
    ssconv::DumpWriter dump_;
    std::string output_;
};

class CsvOutput : public OutputWriter {
public:
    CsvOutput(DWorkbook& workbook, const WriteOptions& options) : csv_(workbook, options), oneSheet_(options.oneSheet) {}
    long Cell(DCell& cell, const DFormatRunList* runs) override { return csv_.Cell(cell, runs); }
    bool Open(const std::string& output, std::string& why) override { return csv_.Open(output, why); }
    WriteError Commit(DWorkbook& workbook, const ReadResult&, std::string& why) override {
        // One sheet: the workbook-level items move as the library's flattening lays the sheets
        // out; the writer places each sheet's rows at the same offsets.
        if (oneSheet_) workbook.Convert3DTo2D();
        bool refused = false;
        if (csv_.Commit(why, refused)) return WriteError::NONE;
        return refused ? WriteError::REFUSED : WriteError::UNWRITABLE;
    }
    long ReplacedCharacters() const override { return csv_.Replaced(); }
    std::string Failure() const override { return csv_.Failure(); }
    bool WritesToStream() const override { return true; }

private:
    ssconv::CsvWriter csv_;
    bool oneSheet_;
};

std::unique_ptr<OutputWriter> CreateDump(DWorkbook&, const WriteOptions&) { return std::make_unique<DumpOutput>(); }
std::unique_ptr<OutputWriter> CreateCsv(DWorkbook& workbook, const WriteOptions& options) {
    return std::make_unique<CsvOutput>(workbook, options);
}

}  // namespace

void RegisterTextWriters(WriterRegistry& registry) {
    WriterModule csv;
    csv.name = "csv";
    csv.description = "comma-separated values, one file per sheet (RFC 4180; dates in ISO 8601)";
    csv.extensions = {".csv"};
    csv.create = CreateCsv;
    registry.Add(csv);
    WriterModule dump;
    dump.name = "dump";
    dump.description = "the workbook's diagnostic dump and every cell, as text";
    dump.extensions = {".txt", ".dump"};
    dump.create = CreateDump;
    registry.Add(dump);
}

}  // namespace ssmod
