#ifndef SSMODEL_FORMULA_DLOCATIONTOKEN_H
#define SSMODEL_FORMULA_DLOCATIONTOKEN_H

#include <fstream>

#include "SSExport.h"
#include "formula/DToken.h"
#include "model/DLocationCoord.h"
#include "model/DSSDimension.h"

// A reference operand of a formula: a cell, a block (on the current sheet or with a
// sheet) or a named range; its ends are the corners of the block it also is.
class SSMODEL_API DLocationToken : public DToken, public DSSDimension {
public:
    // Type KPL_UNDEFINED, no ends, range index 0.
    DLocationToken();
    // Copies type, parent, range index and clones of both ends.
    DLocationToken(const DLocationToken& other);
    // Copies type, parent, range index and clones of both ends; self-assignment is a no-op.
    DLocationToken& operator=(const DLocationToken& other);
    // Deletes the ends.
    ~DLocationToken() override;

    using DSSDimension::AdjustThis;
    using DToken::Copy;
    using DSSDimension::Copy;
    // delta 0: a clone; otherwise a new KPL_ADD/KPL_SUB of a clone and |delta|.
    DToken* AdjustThis(double delta) const override;
    // A new location token with clones of both ends, the same range index and type.
    DToken* Clone() const override;
    // Writes the type name, " : " and the reference (condensed ends or the range index),
    // without a final line end.
    void DumpData(std::ofstream& out, long depth, char* indent) override;
    // True when the reference names a sheet: every present end has a sheet other than -1.
    bool Is3D() const override;

    // Refers to the named range with ID i; type KPL_NAMED_RANGE; returns 0x00220000.
    virtual long SetRangeIndex(long i);
    // Sets the start to a clone of c and retypes a token without an end as a cell;
    // null changes nothing; returns 0x00220000.
    virtual long SetStartCoord(const DLocationCoord* c);
    // Sets the end to a clone of c (kept when c is null) and retypes the token as a block
    // (as a cell for null c); returns 0x00220000.
    virtual long SetEndCoord(const DLocationCoord* c);
    // The named range ID.
    virtual long GetRangeIndex() const;
    // The start (owned by the token) or null.
    virtual DLocationCoord* GetStartCoord() const;
    // The end (owned by the token) or null.
    virtual DLocationCoord* GetEndCoord() const;
    // Makes disagreeing column marks, then row marks, of the two ends absolute;
    // returns 0x00220000.
    virtual long MatchAbsolute();
    // Makes disagreeing column marks, then row marks, of the two ends relative;
    // returns 0x00220000.
    virtual long MatchRelative();

private:
    // A location token keeps its ends as given; returns 0x00220000.
    long VerifyEnds() override;

    long rangeIndex;
};

#endif
