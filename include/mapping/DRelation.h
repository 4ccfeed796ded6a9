// DRelation: how one ID of a small enumeration relates to the others in a DRelationalDB.
// It holds alternative IDs of equal rank (cousins), one more general fallback ID (the
// relative) and the writer relation, the ID this one maps to in the writer's terms.
#ifndef SSMODEL_MAPPING_DRELATION_H
#define SSMODEL_MAPPING_DRELATION_H

#include <fstream>
#include <memory>

#include "SSExport.h"

class SSMODEL_API DRelation {
public:
    // Writer relation -1 (unsupported), no cousins, relative -1 (none).
    DRelation();
    // Frees the cousin array.
    virtual ~DRelation();
    // A deep copy: the copy owns its own cousin array.
    DRelation(const DRelation& other);
    // Deep assignment; assigning a relation to itself leaves it unchanged.
    DRelation& operator=(const DRelation& other);

    // Stores the writer relation unchecked; returns 0.
    long SetWriterRelation(long id);
    // The ID this one maps to for the writer; -1 when unsupported or not yet resolved.
    long GetWriterRelation() const;
    // Replaces the cousins by a copy of ids[0..count-1]; returns 0. Refuses count < 0
    // (0x8022060C) and null ids with count > 0 (0x80220401), changing nothing.
    // Count 0 clears the cousins; the relation's own array leaves it unchanged.
    long SetCousins(const long* ids, long count);
    // The cousin array, owned by the relation; null when there are none.
    long* GetCousins() const;
    // The number of cousins.
    long GetNumCousins() const;
    // Stores the fallback ID, any value below -1 as -1; returns 0.
    long SetRelative(long id);
    // The fallback ID, or -1 for none.
    long GetRelative() const;

    // Copies writer relation, relative and cousins of other; returns the status of
    // SetCousins. Refuses null with 0x80220401.
    virtual long Copy(const DRelation* other);
    // A new relation equal to this one; the caller owns it.
    virtual DRelation* Clone() const;
    // Writes the cousin, relative and writer-relation lines, each after the indent.
    virtual void DumpData(std::ofstream& out, long depth, char* indent);

private:
    long writerRelation_ = -1;
    std::unique_ptr<long[]> cousins_;
    long numCousins_ = 0;
    long relative_ = -1;
};

#endif  // SSMODEL_MAPPING_DRELATION_H
