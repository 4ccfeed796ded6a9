// The xlsx writer as a registered writer module.
#include "registry/Writer.h"
#include "xlsx_writer/XlsxWriter.h"

#include <memory>

namespace ssmod {
namespace {

class XlsxOutput : public OutputWriter {
public:
    XlsxOutput(DWorkbook& workbook, const WriteOptions& options) {
        ssxlsx::XlsxWriterOptions o;
        o.oneSheet = options.oneSheet;
        writer_ = std::make_unique<ssxlsx::XlsxWriter>(&workbook, o);
    }
    long Cell(DCell& cell, const DFormatRunList* runs) override { return writer_->Cell(cell, runs); }
    long Line(long sheet, bool isColumn, DCellLine& line) override { return writer_->Line(sheet, isColumn, line); }
    long Merge(long sheet, DSSDimension& block) override { return writer_->Merge(sheet, block); }
    // The file is written here, once the workbook is complete.
    long Finish(DWorkbook& workbook) override { return writer_->Finish(workbook); }
    bool Open(const std::string& output, std::string& why) override {
        if (writer_->Open(output)) return true;
        why = writer_->Error();
        return false;
    }
    WriteError Commit(DWorkbook&, const ReadResult&, std::string& why) override {
        if (writer_->Error().empty()) return WriteError::NONE;
        why = writer_->Error();
        return WriteError::UNWRITABLE;
    }
    std::string Failure() const override { return writer_->Error(); }
    void Explain(std::ostream& out) override { writer_->Explain().Print(out); }

private:
    std::unique_ptr<ssxlsx::XlsxWriter> writer_;
};

std::unique_ptr<OutputWriter> CreateXlsx(DWorkbook& workbook, const WriteOptions& options) {
    return std::make_unique<XlsxOutput>(workbook, options);
}

}  // namespace

void RegisterXlsxWriter(WriterRegistry& registry) {
    WriterModule m;
    m.name = "xlsx";
    m.description = "Office Open XML workbook, written in constant memory";
    m.extensions = {".xlsx"};
    m.create = CreateXlsx;
    registry.Add(m);
}

}  // namespace ssmod
