// The ods writer module: receives a reader's cells as a cell sink, keeps them in a spool on
// disk while the workbook is read, and on Commit writes an OpenDocument spreadsheet (a zip
// package, or one flat XML file for .fods) through a temporary file that becomes the output
// only when it is complete.
#ifndef SSMOD_ODS_WRITER_ODSWRITER_H
#define SSMOD_ODS_WRITER_ODSWRITER_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ods_writer/OdsCellSpool.h"
#include "ods_writer/OdsSupport.h"
#include "registry/Writer.h"

class DWorkbook;
class DWorksheet;
class DPrintData;
class DViewInfo;

namespace sspkg {
class XmlWriter;
}
namespace ssmod {
class TableFormulaContext;
}

namespace ssods {

class OdsStyles;

// Writes one workbook as ods. Open the output first (a bad path fails before anything is
// read), hand over cells, lines and merged blocks, let the reader call Finish, then Commit.
// After a failure every call returns an error status; nothing is left at the output path then.
class OdsWriter : public ssmod::OutputWriter {
public:
    // `workbook` is the workbook the reader fills; it must outlive the writer. An output named
    // .fods is written as one flat XML document, any other as a package.
    OdsWriter(DWorkbook& workbook, const ssmod::WriteOptions& options);
    // Removes an unfinished output's temporary file.
    ~OdsWriter() override;
    OdsWriter(const OdsWriter&) = delete;
    OdsWriter& operator=(const OdsWriter&) = delete;

    // Checks that the output's directory exists and is writable (a temporary file is created
    // beside the output) and opens the cell spool; false with the reason in `why`.
    bool Open(const std::string& output, std::string& why) override;
    // Spools one cell: a formula is checked and rendered as OpenFormula text, a rejected one
    // keeps its cached value. Returns 0, or 0x8022060C when the spool cannot be written.
    long Cell(DCell& cell, const DFormatRunList* runs) override;
    // Spools one row or column description.
    long Line(long sheet, bool isColumn, DCellLine& line) override;
    // Records a merged block.
    long Merge(long sheet, DSSDimension& block) override;
    // Nothing is written here: Commit writes the file from the complete workbook.
    long Finish(DWorkbook& workbook) override;
    // Writes the document and moves it to the output path.
    ssmod::WriteError Commit(DWorkbook& workbook, const ssmod::ReadResult& read, std::string& why) override;
    // What was mapped and lost.
    void Explain(std::ostream& out) override;
    // Characters XML could not hold, dropped while writing.
    long ReplacedCharacters() const override;
    // Why a sink call failed (the spool could not be written); empty otherwise.
    std::string Failure() const override { return error_; }

    // The record behind Explain.
    const OdsExplain& Report() const { return explain_; }

private:
    struct Merged {
        long sheet, row1, col1, row2, col2;
    };
    // One output table: the model sheets laid into it with their row offsets, and the
    // settings (view, page, tab colour) it carries.
    struct Table {
        std::string name;
        std::vector<std::pair<long, long>> sheets;  // (model sheet, row offset)
        DWorksheet* settings = nullptr;
        DPrintData* print = nullptr;
        DViewInfo* view = nullptr;
        long defaultColumn = -1;  // the column style of columns without a description, or -1
        long defaultRow = -1;     // the row style of rows without a description, or -1
    };

    long Fail(const std::string& message);
    ssmod::TableFormulaContext& Context();
    bool RenderFormula(DCell& cell, OdsCellRecord& record);
    bool ReplayFormula(OdsCellRecord& record, long offset);
    // Fills the placeholders a formula was rendered with in the final sheet and range names;
    // false when one names a sheet or range the output does not have.
    bool ResolveNames(std::string& formula);
    long SheetOffset(long sheet);
    // The index of `twips` among `sizes` (added when new), or -1 for no size.
    static long SizeStyle(std::vector<long>& sizes, long twips);
    bool WriteDocument(sspkg::XmlWriter& xml, const ssmod::ReadResult& read, bool flat, int part);
    void WriteAutomaticStyles(sspkg::XmlWriter& xml);
    void WritePageStyles(sspkg::XmlWriter& xml, bool automatic);
    void WriteCommonStyles(sspkg::XmlWriter& xml);
    bool HasMeta();
    void WriteMeta(sspkg::XmlWriter& xml);
    void WriteSettings(sspkg::XmlWriter& xml, const ssmod::ReadResult& read);
    bool WriteBody(sspkg::XmlWriter& xml);
    bool WriteTable(sspkg::XmlWriter& xml, size_t table);
    void WriteNamedRanges(sspkg::XmlWriter& xml);
    void Abort();

    DWorkbook* workbook_;
    ssmod::WriteOptions options_;
    bool flat_ = false;
    OdsExplain explain_;
    OdsCellSpool spool_;
    std::unique_ptr<OdsFormulaCheck> check_;
    std::unique_ptr<ssmod::TableFormulaContext> context_;
    long contextSheets_ = -1;
    long contextRanges_ = -1;
    std::vector<Merged> merges_;
    std::vector<long> columnWidths_;  // distinct widths in twips, in first-use order
    std::vector<long> rowHeights_;
    std::vector<std::string> sheetNames_;
    std::map<long, std::string> rangeNames_;  // named ranges written, by ID
    std::vector<Table> tables_;
    bool anyBreaks_ = false;  // some table has page breaks
    std::unique_ptr<OdsColors> colors_;
    std::unique_ptr<OdsStyles> styles_;
    std::string path_;
    std::string tempPath_;
    std::string error_;
    bool opened_ = false;
    bool failed_ = false;
    bool committed_ = false;
};

// Registers the ods writer: "ods" for .ods (package) and .fods (flat XML).
void RegisterOdsWriter(ssmod::WriterRegistry& registry);

}  // namespace ssods

namespace ssmod {
// The registration entry the module list calls.
void RegisterOdsWriter(WriterRegistry& registry);
}  // namespace ssmod

#endif
