// The window split of a sheet view: split bars or frozen panes.
#ifndef SSMODEL_SETTINGS_DSPLITINFO_H
#define SSMODEL_SETTINGS_DSPLITINFO_H

#include <fstream>
#include <memory>

#include "SSExport.h"
#include "foundation/DTwip.h"

class DCoord;

// The window split of a sheet view: movable split bars or frozen rows and columns, where the
// split lies, the active pane and the cell positions of the top left and bottom right panes.
class SSMODEL_API DSplitInfo {
public:
    // Active pane values.
    enum { TOP_LEFT = 0, TOP_RIGHT = 1, BOTTOM_LEFT = 2, BOTTOM_RIGHT = 3 };
    // Split mode values; -1 means neither a split nor a freeze.
    enum { SPLIT = 0, FREEZE = 1 };

    // No coordinates, counts -1, distances undefined, active pane -1, mode -1.
    DSplitInfo();
    // Deletes the pane coordinates.
    ~DSplitInfo();
    // A full copy with coordinates of its own.
    DSplitInfo(const DSplitInfo& other);
    // Replaces the whole state by a full copy of other (coordinates of its own).
    DSplitInfo& operator=(const DSplitInfo& other);

    // Stores n; refuses n below -1 with SSR_VALUE_OUT_OF_RANGE (no error bit), else SS_OK.
    long SetNumColFromLeft(long n);
    // Stores n unchecked; SS_OK.
    long SetNumRowsFromTop(long n);
    // Columns left of the vertical split, -1 when not given.
    long GetNumColFromLeft() const { return numColFromLeft_; }
    // Rows above the horizontal split, -1 when not given.
    long GetNumRowsFromTop() const { return numRowsFromTop_; }

    // Copies the distance from the left edge, unchecked (undefined accepted); SS_OK.
    long SetDistFromLeft(const DTwip& d);
    // Copies the distance from the top edge; refuses an undefined one with
    // SSR_VALUE_OUT_OF_RANGE (no error bit), else SS_OK.
    long SetDistFromTop(const DTwip& d);
    // The split's distance from the left edge.
    const DTwip& GetDistFromLeft() const { return distFromLeft_; }
    // The split's distance from the top edge.
    const DTwip& GetDistFromTop() const { return distFromTop_; }

    // Copies sheet, column and row of c into the top left pane's coordinate (created if
    // absent; relative marks are not kept); NULL deletes it. SS_OK.
    long SetTopLeftPaneCoord(const DCoord* c);
    // Copies sheet, column and row of c into the bottom right pane's coordinate (created if
    // absent; relative marks are not kept); NULL deletes it. SS_OK.
    long SetBottomRightPaneCoord(const DCoord* c);
    // The top left pane's coordinate or NULL; owned by this record.
    DCoord* GetTopLeftPaneCoord() const { return topLeftPaneCoord_.get(); }
    // The bottom right pane's coordinate or NULL; owned by this record.
    DCoord* GetBottomRightPaneCoord() const { return bottomRightPaneCoord_.get(); }

    // Stores p when it is 0..3, BOTTOM_RIGHT for any other value; SS_OK.
    long SetActivePane(long p);
    // The active pane, -1 when not given.
    long GetActivePane() const { return activePane_; }
    // Stores the split mode unchecked; SS_OK.
    long SetMode(long m);
    // The split mode, -1 for neither split nor freeze.
    long GetMode() const { return mode_; }

    // Copies counts, pane and mode directly, distances and coordinates through their setters
    // (an undefined top distance in src keeps this one's; a missing coordinate deletes this
    // one's). NULL changes nothing. SS_OK.
    long Copy(DSplitInfo* src);

    // Writes the "<<** SplitInfo Data : **>>" record.
    void DumpData(std::ofstream& out, long depth, char* indent);

private:
    void Swap(DSplitInfo& other) noexcept;

    std::unique_ptr<DCoord> topLeftPaneCoord_;
    std::unique_ptr<DCoord> bottomRightPaneCoord_;
    long numColFromLeft_;
    long numRowsFromTop_;
    DTwip distFromLeft_;
    DTwip distFromTop_;
    long activePane_;
    long mode_;
};

#endif  // SSMODEL_SETTINGS_DSPLITINFO_H
