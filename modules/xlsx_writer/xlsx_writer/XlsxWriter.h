// The xlsx writer module: receives a reader's cells as a cell sink, keeps them in a spool on
// disk while the workbook is read, and writes the xlsx file in constant memory once the
// workbook is complete, through a temporary file that becomes the output only on success.
#ifndef SSMODULES_XLSX_WRITER_XLSXWRITER_H
#define SSMODULES_XLSX_WRITER_XLSXWRITER_H

#include <memory>
#include <string>
#include <vector>

#include "sink/CellSink.h"
#include "xlsx_writer/XlsxCellSpool.h"
#include "xlsx_writer/XlsxExplain.h"

struct lxw_workbook;
struct lxw_worksheet;
class DCell;
class DCellLine;
class DFormatRunList;
class DSSDimension;
class DWorkbook;

namespace ssmod {
class TableFormulaContext;
}

namespace ssxlsx {

class XlsxFormatTable;
class XlsxFormulaCheck;
class XlsxSheetWriter;

// Options of one xlsx conversion.
struct XlsxWriterOptions {
    // Lay every sheet out on one output sheet with the library's flattening.
    bool oneSheet = false;
};

// Writes one workbook as xlsx. Open the output first (a bad path fails before anything is
// read), hand over cells, lines and merged blocks in any order, then call Finish with the
// complete workbook. After a failure every call returns an error status and Error() says
// why; nothing is left at the output path then.
class XlsxWriter : public ssmod::CellSink {
public:
    // Most merged blocks written on one sheet (the xlsx library counts them in 16 bits);
    // further ones are reported and left out. A block is written as its corners, never
    // cell by cell, so a merge of a whole sheet costs no more than a small one.
    static const long kMaxMergesPerSheet = 65535;
    // Deepest formula tree written as a formula (4096 levels hold the longest chain of
    // operators the common applications' 8,192 characters can spell); a deeper one keeps
    // its cached value, and the report says so.
    static const long kMaxFormulaDepth = 4096;

    // `workbook` is the workbook the reader fills; it stays owned by the caller and must
    // outlive the writer.
    XlsxWriter(DWorkbook* workbook, XlsxWriterOptions options);
    // Discards an unfinished output (removes the temporary file).
    ~XlsxWriter() override;
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    // Prepares the output at `path`: refuses a missing directory or a path under a file,
    // and creates the temporary file beside the output (so an unwritable directory fails
    // here). Returns false with Error() set.
    bool Open(const std::string& path);
    // Spools one cell: a formula is checked for what xlsx can hold and rendered to A1 text; a
    // rejected one keeps its cached value. Returns 0, or 0x8022060C with Error() set.
    long Cell(DCell& cell, const DFormatRunList* runs) override;
    // Spools one row or column description.
    long Line(long sheet, bool isColumn, DCellLine& line) override;
    // Records a merged block (both corners carry the sheet).
    long Merge(long sheet, DSSDimension& block) override;
    // Writes the file from the complete workbook and the spool, closes it and moves it to
    // the output path. Returns 0, or 0x8022060C with Error() set and nothing at the path.
    long Finish(DWorkbook& workbook) override;
    // Gives the conversion up: the temporary file is removed, nothing appears at the path.
    void Abort();

    // Why the last call failed.
    const std::string& Error() const { return error_; }
    // What was mapped and lost.
    const XlsxExplain& Explain() const { return explain_; }

private:
    long Fail(const std::string& message);
    bool OpenFail(const std::string& message);
    bool RenderFormula(DCell& cell, XlsxCellRecord& record);
    bool ReplayFormula(XlsxCellRecord& record, long offset);
    bool CreateSheet(long sheet);
    std::string SheetName(long sheet);
    bool WriteSheet(long sheet, long offset);
    void WriteMerges(long sheet, long offset);
    void WriteNamedRanges();
    void ApplySheetSettings(long sheet);
    long SheetOffset(long sheet);
    ssmod::TableFormulaContext& Context();

    DWorkbook* workbook_;
    XlsxWriterOptions options_;
    XlsxExplain explain_;
    XlsxCellSpool spool_;
    std::unique_ptr<XlsxFormatTable> formats_;
    std::unique_ptr<XlsxFormulaCheck> check_;
    std::unique_ptr<XlsxSheetWriter> sheetWriter_;
    std::unique_ptr<ssmod::TableFormulaContext> context_;
    long contextSheets_ = -1;
    long contextRanges_ = -1;
    struct Merged {
        long sheet, row1, col1, row2, col2;
    };
    std::vector<Merged> merges_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    std::vector<std::string> sheetNames_;
    std::string path_;
    std::string tempPath_;
    std::string error_;
    bool failed_ = false;
    bool finished_ = false;
};

}  // namespace ssxlsx

#endif
