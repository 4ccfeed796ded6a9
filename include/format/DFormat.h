// DFormat: the base of every format record (border set, cell and text attributes, font,
// number format, style).
#ifndef SSMODEL_FORMAT_DFORMAT_H
#define SSMODEL_FORMAT_DFORMAT_H

#include <fstream>
#include <set>

#include "SSExport.h"

class DFormatList;

// The common part of a format record: the reader IDs it is known under, its position in the
// format list that owns it, and that list. Derived records add their fields and compare them.
class SSMODEL_API DFormat {
public:
    // The set of reader IDs of a record, ascending and without duplicates.
    typedef std::set<long> IDList;

    // Hash keys that let a format list find the stored records that may equal a candidate
    // without comparing it with every record (see GetEqualityKey).
    struct EqualityKey {
        // Equal for a stored record S and a decisive candidate F whenever S->IsEqual(F).
        unsigned long long exact;
        // Equal for a stored record S and any candidate F whenever S->IsEqual(F).
        unsigned long long loose;
        // True when, as a candidate, only records with the same exact key can equal it.
        bool decisive;
    };

    // An empty ID list, index -1, no parent list.
    DFormat();
    // Copies the ID list, the index and the parent-list pointer.
    DFormat(const DFormat& other);
    // Copies the ID list, the index and the parent-list pointer.
    DFormat& operator=(const DFormat& other);
    virtual ~DFormat();

    // True when `other` describes the same formatting as this record; the base answers false.
    virtual bool IsEqual(const DFormat* other);
    // Writes the record's dump; the base writes nothing.
    virtual void DumpData(std::ofstream& out, long depth, char* indent);
    // A new record of the same class filled by Copy from this one; the caller owns it.
    virtual DFormat* Clone() const;
    // Copies the IDs (unless the source has none), the index and the parent list; NULL
    // changes nothing. Returns SS_OK always.
    virtual long Copy(const DFormat* source);

    // Adds an ID (no effect when present) and, while the record sits in a list, maps the ID
    // to this record there. Returns SS_OK always.
    long AddID(long id);
    // True when the ID is in the record's ID list.
    bool HasID(long id) const;
    // Removes an ID from the record's ID list; the list's ID map keeps it. Returns SS_OK.
    long DeleteID(long id);
    // Empties the record's ID list; the list's ID map keeps the IDs. Returns SS_OK.
    long DeleteAllID();
    // The record's IDs in ascending order, owned by the record.
    const IDList& GetIDList() const;

    // Writes the line "List of IDs : " with every ID followed by ", ", or "None"; for the
    // DumpData of derived records. The depth is not used.
    void DumpFormatData(std::ofstream& out, long depth, char* indent) const;

protected:
    // Stores the position in the owning list; any negative value is stored as -1. SS_OK.
    virtual long SetIndex(long index);
    // The position in the owning list, or -1 while the record belongs to no list.
    virtual long GetIndex() const;
    // Stores the owning list (not owned). Returns SS_OK always.
    virtual long SetParentList(DFormatList* list);

    // Extension for record classes: fills `key` and returns true when the record can be
    // looked up by hash. The keys must follow IsEqual in both roles (stored and candidate);
    // a class whose IsEqual changes must override this as well. The base answers false
    // (cannot hash): such records are compared with every record, in index order.
    virtual bool GetEqualityKey(EqualityKey* key) const;

private:
    friend class DFormatList;

    IDList m_idList;
    long m_index;
    DFormatList* m_parentList;
};

#endif  // SSMODEL_FORMAT_DFORMAT_H
