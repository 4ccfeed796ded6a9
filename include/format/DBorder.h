// The border format record: up to four border lines, one per side of a cell.
#ifndef SSMODEL_FORMAT_DBORDER_H
#define SSMODEL_FORMAT_DBORDER_H

#include <fstream>
#include <memory>

#include "SSExport.h"
#include "format/DBorderLine.h"
#include "format/DColor.h"
#include "format/DFormat.h"

// A cell's border as a format record: left, right, top and bottom lines, each owned and
// created on first request. Deduplicated in the style manager's border list.
class SSMODEL_API DBorder : public DFormat {
public:
    // Four absent sides and an empty format part.
    DBorder();
    // A deep copy: the format part, and a copy of every side that exists.
    DBorder(const DBorder& other);
    // Makes this border a deep copy of other (sides that other lacks become absent).
    DBorder& operator=(const DBorder& other);
    // Deletes the four lines.
    ~DBorder() override;

    // Returns the left side, created as a NONE line without colour on first request.
    DBorderLine* GetLeftBorder();
    // Returns the right side, created as a NONE line without colour on first request.
    DBorderLine* GetRightBorder();
    // Returns the top side, created as a NONE line without colour on first request.
    DBorderLine* GetTopBorder();
    // Returns the bottom side, created as a NONE line without colour on first request.
    DBorderLine* GetBottomBorder();

    // Returns true when at least one side exists with a kind other than NONE.
    bool HasBorders() const;
    // Returns the colour of the first side (left, right, top, bottom) that exists with a kind
    // other than NONE (null when that side has no colour); null when there is no such side.
    DColor* GetBorderColor();
    // The same, read-only.
    const DColor* GetBorderColor() const;

    // Returns true when other is a border whose sides match this one's side by side; a side
    // created as NONE differs from an absent side. False for null or a record of another kind.
    bool IsEqual(const DFormat* other) override;
    // Writes the border banner, the four sides, the ID list and the closing banner.
    void DumpData(std::ofstream& out, long depth, char* indent) override;
    // Returns a new border, owned by the caller, that is a copy of this one.
    DBorder* Clone() const override;
    // Replaces the sides by copies of source's, then copies the format part; 0x00220000.
    // Refuses a null source, or a record of another kind, with 0x00220401 and changes nothing.
    long Copy(const DFormat* source) override;

protected:
    // Hash keys that follow IsEqual, for the format list's index (DFormat::GetEqualityKey).
    bool GetEqualityKey(EqualityKey* key) const override;

private:
    void CopySides(const DBorder& source);

    std::unique_ptr<DBorderLine> left_;
    std::unique_ptr<DBorderLine> right_;
    std::unique_ptr<DBorderLine> top_;
    std::unique_ptr<DBorderLine> bottom_;
};

#endif  // SSMODEL_FORMAT_DBORDER_H
