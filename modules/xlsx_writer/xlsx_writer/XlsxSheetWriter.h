// The xlsx writer's sheet writer: one output sheet's cells, rows and columns, and the
// settings of the model worksheets written into it.
#ifndef SSMODULES_XLSX_WRITER_XLSXSHEETWRITER_H
#define SSMODULES_XLSX_WRITER_XLSXSHEETWRITER_H

#include <cstdint>
#include <string>

struct lxw_worksheet;
struct lxw_format;
class DPrintData;
class DViewInfo;
class DWorksheet;
class DDefaults;

namespace ssxlsx {

class XlsxExplain;
class XlsxFormatTable;
struct XlsxCellRecord;

// Writes cells row by row into one xlsx sheet (constant-memory: rows only move forward).
// With a row offset (one-sheet output) every row is moved down by that many rows.
class XlsxSheetWriter {
public:
    // The longest text an xlsx cell holds.
    static const size_t kMaxCellText = 32767;
    // Most fragments of one rich-text label, after touching runs of equal formatting are
    // joined; a label of more is written as plain text (and reported), since the xlsx
    // library's cost grows faster than the fragments.
    static const size_t kMaxRichRuns = 1000;

    // Every argument is owned by the caller and must outlive the writer.
    XlsxSheetWriter(lxw_worksheet* sheet, XlsxFormatTable* formats, XlsxExplain* explain);

    // Rows of the cells and lines written from now on move down by `rows`.
    void SetRowOffset(long rows) { rowOffset_ = rows; }
    // The row offset in use.
    long RowOffset() const { return rowOffset_; }

    // Writes one spooled cell with its value, style and note, or one row description (height,
    // style, hidden flag) or column description (width, style, hidden flag). A formula is
    // written as formula text with its cached result. Text is written as XlsxText::CellText
    // makes it. Returns false (with Error()) for a cell outside the sheet or one the library
    // refused.
    bool Write(const XlsxCellRecord& record);
    // Writes a sheet's view settings: frozen or split panes, zoom, shown grid lines.
    void ApplyView(DViewInfo* view, DPrintData* print);
    // Writes a sheet's default row height.
    void ApplyDefaults(DDefaults* defaults);
    // Writes name-independent sheet settings of `sheet`: tab colour and protection.
    void ApplySheet(DWorksheet* sheet);
    // Why the last call failed.
    const std::string& Error() const { return error_; }

private:
    bool Fail(const std::string& message);
    bool WriteLine(const XlsxCellRecord& line);
    // Writes a label with rich-text runs as formatted fragments; returns the library's status.
    // Cell text with what XML cannot hold escaped, cut to what a cell holds (and reported).
    std::string Escaped(const std::string& text);
    int WriteRichString(const XlsxCellRecord& record, uint32_t row, uint16_t col, lxw_format* format);
    bool WriteValue(uint8_t kind, const XlsxCellRecord& record, long row, long col, lxw_format* format);

    lxw_worksheet* sheet_;
    XlsxFormatTable* formats_;
    XlsxExplain* explain_;
    long rowOffset_ = 0;
    std::string error_;
};

}  // namespace ssxlsx

#endif
