// One side of a cell border: a line kind and an optional colour.
#ifndef SSMODEL_FORMAT_DBORDERLINE_H
#define SSMODEL_FORMAT_DBORDERLINE_H

#include <fstream>
#include <memory>

#include "SSExport.h"
#include "format/DColor.h"
#include "mapping/DRelationalDB.h"

// A border line: its kind (one of the line kinds below, stored unchecked) and a colour it owns.
// Writers resolve the kind to one they support through the border-line relational database.
class SSMODEL_API DBorderLine {
public:
    // Line kinds, shared with separately built modules.
    enum LineKind {
        NONE = 0,
        THIN_SINGLE = 1,
        THIN_DOT = 2,
        THIN_DASH = 3,
        THIN_DOT_DASH = 4,
        THICK_SINGLE = 5,
        THICK_DOT = 6,
        THICK_DASH = 7,
        THICK_DOT_DASH = 8,
        EXTRA_THICK = 9,
        DOUBLE = 10
    };

    // A line of kind NONE without colour.
    DBorderLine();
    // A deep copy: the new line owns a copy of the colour, registered with its palette.
    DBorderLine(const DBorderLine& other);
    // Makes this line a deep copy of other (kind, and a copy of its colour or no colour).
    DBorderLine& operator=(const DBorderLine& other);
    // Deletes the owned colour, which releases it from its palette.
    ~DBorderLine();

    // Stores the kind unchecked; returns 0x00220000.
    long SetBorder(long border);
    // Returns the stored kind.
    long GetBorder() const;
    // Returns db's GetRelatedID of the stored kind (the writer-supported kind); -1 for a null db.
    long GetBorder(DRelationalDB* db) const;

    // Makes the owned colour (created when absent) a copy of color; null changes nothing.
    // Returns 0x00220000 for null, else the status of the colour's Copy.
    long SetColor(const DColor* color);
    // Returns the owned colour, or null when none was given; the line keeps ownership.
    DColor* GetColor();
    // Returns the owned colour, or null when none was given.
    const DColor* GetColor() const;

    // Returns true when the kind is not NONE.
    bool HasBorder() const;
    // Returns true when other is this line, or has the same kind and a matching colour;
    // false for null. This line's colour is the receiver of DColor::IsEqual.
    bool IsEqual(const DBorderLine* other) const;
    // Returns a new line, owned by the caller, with this kind and a copy of this colour.
    DBorderLine* Clone() const;

    // Writes the kind line and the colour line, indented one blank deeper than depth.
    void DumpData(std::ofstream& out, long depth, char* indent);

    // Fills the border-line database: last ID 10, default NONE, the fallback of every kind
    // (thick to thin, dotted to plain, EXTRA_THICK and DOUBLE as cousins), all supported.
    // Returns 0x00220000; refuses a null db with 0x00220401 (SSR_NULL_ARG).
    static long SetUpRelationalDB(DRelationalDB* db);

private:
    long border_;
    std::unique_ptr<DColor> color_;
};

#endif  // SSMODEL_FORMAT_DBORDERLINE_H
