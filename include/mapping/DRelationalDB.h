// DRelationalDB: a small enumeration as a fixed table of IDs 0 to a last ID, one DRelation
// per ID, mapping any ID read from a source to the nearest ID the writer supports.
#ifndef SSMODEL_MAPPING_DRELATIONALDB_H
#define SSMODEL_MAPPING_DRELATIONALDB_H

#include <fstream>
#include <memory>

#include "SSExport.h"
#include "mapping/DRelation.h"

// Calling order: SetLastID once; SetDefault and DefineRelation for each ID with a meaning;
// then SetAllSupported, or ClearSupported followed by WriterSupported per supported ID;
// then any number of GetRelatedID calls, which remember their answers.
class SSMODEL_API DRelationalDB {
public:
    // No table, default ID -1, last ID -1.
    DRelationalDB();
    // Deletes every relation of the table, then the table.
    virtual ~DRelationalDB();
    // A deep copy: the copy owns clones of every relation.
    DRelationalDB(const DRelationalDB& other);
    // Deep assignment; assigning a database to itself leaves it unchanged.
    DRelationalDB& operator=(const DRelationalDB& other);

    // Makes the table for IDs 0 to last; returns 0. Refuses last < 0 or beyond 32 bits
    // (0x8022060C) and a table already set up (0x8022060E).
    long SetLastID(long last);
    // Stores the ID answered when an ID cannot be resolved, unchecked; returns 0.
    long SetDefault(long id);
    // The ID answered when an ID cannot be resolved.
    long GetDefault() const;
    // The highest ID of the table; -1 while the table is not set up.
    long GetLastID() const;
    // Stores a clone of rel at id, replacing any relation there; returns 0. Refuses an id
    // outside 0 to last ID (0x8022060C), a null rel (0x80220401), a missing table (0x8022060D).
    long DefineRelation(long id, const DRelation* rel);
    // The relation stored at id, owned by the database; null when there is none.
    DRelation* GetRelation(long id) const;
    // Marks id as supported by the writer; returns 0. Refuses an id outside the table
    // (0x8022060C) and an id without relation (0x80220401).
    long WriterSupported(long id);
    // Makes every defined ID supported; returns 0. Refuses a missing table (0x80220401) and
    // a last ID of -1 (0x8022060C).
    long SetAllSupported();
    // Forgets every supported ID and every remembered answer; returns 0. Refuses a missing
    // table (0x8022060C).
    long ClearSupported();
    // The writer-supported ID for id: itself, a supported cousin, what its relative maps to,
    // or the default ID. Remembers the answer in the relation; never fails.
    long GetRelatedID(long id);
    // Writes the default ID, the number of relations and every relation.
    void DumpData(std::ofstream& out, long depth, char* indent);

private:
    // One ID of the table: the relation, and the flag that marks it while it is resolved.
    struct Entry {
        bool resolving = false;
        std::unique_ptr<DRelation> relation;
    };

    bool InTable(long id) const;

    std::unique_ptr<Entry[]> table_;
    long defaultID_ = -1;
    long lastID_ = -1;
};

#endif  // SSMODEL_MAPPING_DRELATIONALDB_H
