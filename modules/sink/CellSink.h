// CellSink: where a reader module hands what it reads that the workbook does not store:
// cells one at a time, row and column descriptions, merged blocks.
#ifndef SSMOD_SINK_CELLSINK_H
#define SSMOD_SINK_CELLSINK_H

class DCell;
class DCellLine;
class DFormatRunList;
class DSSDimension;
class DWorkbook;

namespace ssmod {

// The receiving end of a reader: a writer, or anything that consumes cells. Every call gets
// objects the reader keeps and may reuse after the call returns; a sink copies what it keeps.
// A non-zero status with the error bit stops the reader, which reports it.
// Cells arrive sheet by sheet in file order, but a format may hand formula cells over after
// the rest of their sheet (xlsx does), so a sink that needs row order sorts them.
class CellSink {
public:
    virtual ~CellSink();
    // One cell: its location (sheet, column, row) and style (the reader's style ID, -1 for
    // none, resolvable with DStyleMgr::GetStyleByID) are set. `runs`, when not null, are the
    // rich-text runs of a label cell: UTF-16 positions and text-attribute list indexes.
    virtual long Cell(DCell& cell, const DFormatRunList* runs) = 0;
    // One column (isColumn) or row description of sheet `sheet`: width or height in twips.
    virtual long Line(long sheet, bool isColumn, DCellLine& line);
    // A block of merged cells on sheet `sheet` (both corners carry the sheet).
    virtual long Merge(long sheet, DSSDimension& block);
    // Called once after the whole file was read and the workbook is complete.
    virtual long Finish(DWorkbook& workbook);
};

}  // namespace ssmod

#endif  // SSMOD_SINK_CELLSINK_H
