// The cell-attribute format record: alignment, orientation, rotation, wrap, lock, background.
#ifndef SSMODEL_FORMAT_DCELLATTR_H
#define SSMODEL_FORMAT_DCELLATTR_H

#include <fstream>
#include <memory>

#include "SSExport.h"
#include "format/DColor.h"
#include "format/DFormat.h"
#include "mapping/DRelationalDB.h"

// How a cell's content is placed and protected, as a format record: horizontal and vertical
// alignment, orientation, rotation, wrapping, lock and an owned background colour.
class SSMODEL_API DCellAttr : public DFormat {
public:
    // Horizontal alignments; horizontal and vertical alignments share one ID space (0-9).
    enum Alignment {
        LEFT = 0,
        CENTER = 1,  // horizontal centre; the vertical centre is VERTICAL_CENTER (7)
        RIGHT = 2,
        FILL = 3,
        GENERAL = 4,  // the default horizontal alignment
        JUSTIFY = 5
    };
    // Vertical alignments. Value 8 is a vertical value of the alignment database without a name.
    enum VerticalAlignment {
        TOP = 6,
        VERTICAL_CENTER = 7,  // named CENTER among vertical alignments; the plain CENTER is horizontal (1)
        BOTTOM = 9  // the default vertical alignment
    };
    // Text orientations.
    enum Orientation {
        HORIZONTAL = 0,
        VERTICAL = 1
    };

    // Alignment GENERAL, vertical BOTTOM, no wrap, rotation 0, HORIZONTAL, lock -1 (none given),
    // no background colour, empty format part.
    DCellAttr();
    // A deep copy: the format part, the fields, and a copy of the background colour.
    DCellAttr(const DCellAttr& other);
    // Makes this record a deep copy of other (a copy of its colour, or no colour).
    DCellAttr& operator=(const DCellAttr& other);
    // Deletes the background colour, which releases it from its palette.
    ~DCellAttr() override;

    // Store the value unchecked; each returns 0x00220000.
    long SetAlignment(long alignment);
    long SetVerticalAlignment(long alignment);
    long SetRotation(long rotation);
    long SetOrientation(long orientation);
    // Stores the lock unchecked: 1 is locked, any other value is not; returns 0x00220000.
    long SetLock(long lock);

    // Return the stored values.
    long GetAlignment() const;
    long GetVerticalAlignment() const;
    long GetRotation() const;
    long GetOrientation() const;
    long GetLock() const;
    // Returns db's GetRelatedID of the horizontal alignment; -1 for a null db.
    long GetAlignment(DRelationalDB* db) const;
    // Returns db's GetRelatedID of the vertical alignment; -1 for a null db.
    long GetVerticalAlignment(DRelationalDB* db) const;

    // Sets bit 0 of the wrap word; returns 0x00220000.
    long SetWrap();
    // Clears bit 0 of the wrap word; returns 0x00220000.
    long SetNoWrap();
    // Returns bit 0 of the wrap word.
    bool IsWrap() const;

    // Makes the owned background colour (created when absent) a copy of color; null changes
    // nothing. Returns 0x00220000.
    long SetBGColor(const DColor* color);
    // Returns the background colour, or null when none was given; the record keeps ownership.
    DColor* GetBGColor();
    // Returns the background colour, or null when none was given.
    const DColor* GetBGColor() const;

    // Returns true when other is a cell attribute with equal fields (the whole wrap word) and a
    // matching background colour, this record's colour being the receiver of DColor::IsEqual.
    // False for null or a record of another kind.
    bool IsEqual(const DFormat* other) override;
    // Writes the banner, one line per field, the colour, the ID list and the closing banner.
    void DumpData(std::ofstream& out, long depth, char* indent) override;
    // Returns a new record, owned by the caller, that is a copy of this one.
    DCellAttr* Clone() const override;
    // Copies the fields, the background colour when source has one, and the format part;
    // returns 0x00220000. A null source, or a record of another kind, changes nothing.
    long Copy(const DFormat* source) override;

    // Fills the alignment database: last ID 9, default GENERAL, a relation for IDs 0 to 9 with
    // no relatives and 9 (BOTTOM) as the cousin of 8, all supported.
    // Returns 0x00220000; refuses a null db with 0x00220401 (SSR_NULL_ARG).
    static long SetUpRelationalDB(DRelationalDB* db);

protected:
    // Hash keys that follow IsEqual, for the format list's index (DFormat::GetEqualityKey).
    bool GetEqualityKey(EqualityKey* key) const override;

private:
    std::unique_ptr<DColor> bgColor_;
    long alignment_;
    long verticalAlignment_;
    unsigned long wrap_;
    long rotation_;
    long orientation_;
    long lock_;
};

#endif  // SSMODEL_FORMAT_DCELLATTR_H
