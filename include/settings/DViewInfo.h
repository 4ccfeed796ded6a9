// How a sheet (or, as a default, the workbook) is shown on screen.
#ifndef SSMODEL_SETTINGS_DVIEWINFO_H
#define SSMODEL_SETTINGS_DVIEWINFO_H

#include <fstream>
#include <memory>

#include "SSExport.h"

class DColor;
class DSplitInfo;

// How a sheet, or as a default the whole workbook, is shown on screen: zoom, grid lines and
// their colour, row and column headings, and the window split.
class SSMODEL_API DViewInfo {
public:
    // Grid line values.
    enum { BOTH_GRIDS = 0, HORIZONTAL = 1, VERTICAL = 2, NO_GRIDS = 3 };
    // Heading values.
    enum { BOTH_HEADINGS = 0, NO_HEADINGS = 1, ROW = 2, COLUMN = 3 };

    // Both grids, both headings, no grid colour, no split, zoom -1 (not given).
    DViewInfo();
    // Deletes the split info and the grid colour.
    ~DViewInfo();
    // A full copy with a split info and a colour of its own (the colour registers itself
    // with the source colour's palette, as DColor::Copy does).
    DViewInfo(const DViewInfo& other);
    // Replaces the whole state by a full copy of other; pointers obtained from the getters
    // become invalid.
    DViewInfo& operator=(const DViewInfo& other);

    // Stores the zoom percentage, -1 for a negative one; SS_OK.
    long SetZoom(long z);
    // The zoom percentage, -1 when not given.
    long GetZoom() const { return zoom_; }
    // Stores the grid value unchecked; SS_OK.
    long SetGrids(long grids);
    // Stores the heading value unchecked; SS_OK.
    long SetHeadings(long headings);
    // The grid value.
    long GetGrids() const { return grids_; }
    // The heading value.
    long GetHeadings() const { return headings_; }

    // Copies c into this record's grid colour (created if absent); NULL deletes it. SS_OK.
    long SetGridColor(const DColor* c);
    // The grid colour or NULL (the application's standard colour); owned by this record.
    DColor* GetGridColor();
    // Copies s into this record's split info (created if absent); NULL changes nothing. SS_OK.
    long SetSplitInfo(DSplitInfo* s);
    // The split info or NULL; owned by this record.
    DSplitInfo* GetSplitInfo();

    // Copies grids, headings and zoom, then SetGridColor with src's colour (a source without
    // colour removes this one's) and SetSplitInfo with src's split info (a source without one
    // keeps this one's). NULL changes nothing. SS_OK.
    long Copy(DViewInfo* src);

    // Writes the "ViewInfo Data" record with the grid colour and the split info.
    void DumpData(std::ofstream& out, long depth, char* indent);

private:
    void Swap(DViewInfo& other) noexcept;

    std::unique_ptr<DSplitInfo> splitInfo_;
    long grids_;
    long headings_;
    std::unique_ptr<DColor> gridColor_;
    long zoom_;
};

#endif  // SSMODEL_SETTINGS_DVIEWINFO_H
