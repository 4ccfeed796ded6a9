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
        return CheckPlace(output, why);
    }
    WriteError Commit(DWorkbook& workbook, const ReadResult& read, std::string& why) override {
        ssconv::OutputFile file(output_);
        if (!file.Open(why)) return WriteError::UNWRITABLE;
        dump_.Write(workbook, read.activeSheet, file.Stream());
        return file.Commit(why) ? WriteError::NONE : WriteError::UNWRITABLE;
    }

private:
    ssconv::DumpWriter dump_;
    std::string output_;
};

class CsvOutput : public OutputWriter {
public:
    explicit CsvOutput(const WriteOptions& options) : options_(options) {}
    long Cell(DCell& cell, const DFormatRunList* runs) override { return csv_.Cell(cell, runs); }
    bool Open(const std::string& output, std::string& why) override {
        output_ = output;
        return CheckPlace(output, why);
    }
    WriteError Commit(DWorkbook& workbook, const ReadResult&, std::string& why) override {
        // One sheet: the workbook-level items move as the library's flattening lays the sheets
        // out; the writer places each sheet's rows at the same offsets.
        if (options_.oneSheet) workbook.Convert3DTo2D();
        std::vector<std::string> names = ssconv::CsvWriter::FileNames(workbook, output_, options_.oneSheet);
        std::vector<std::unique_ptr<ssconv::OutputFile>> files;
        for (size_t i = 0; i < names.size(); ++i) {
            files.push_back(std::make_unique<ssconv::OutputFile>(names[i]));
            if (!files.back()->Open(why)) return WriteError::UNWRITABLE;
            csv_.Write(workbook, names.size() == 1 && options_.oneSheet ? -1 : static_cast<long>(i),
                       files.back()->Stream());
        }
        for (auto& f : files) {
            if (!f->Commit(why)) return WriteError::UNWRITABLE;
        }
        return WriteError::NONE;
    }

private:
    WriteOptions options_;
    ssconv::CsvWriter csv_;
    std::string output_;
};

std::unique_ptr<OutputWriter> CreateDump(DWorkbook&, const WriteOptions&) { return std::make_unique<DumpOutput>(); }
std::unique_ptr<OutputWriter> CreateCsv(DWorkbook&, const WriteOptions& options) {
    return std::make_unique<CsvOutput>(options);
}

}  // namespace

void RegisterTextWriters(WriterRegistry& registry) {
    WriterModule csv;
    csv.name = "csv";
    csv.description = "comma-separated values, one file per sheet (RFC 4180, UTF-8)";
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
