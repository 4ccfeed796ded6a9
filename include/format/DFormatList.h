// DFormatList: the deduplicating list of format records of one kind, with its map from
// reader IDs to list indexes.
#ifndef SSMODEL_FORMAT_DFORMATLIST_H
#define SSMODEL_FORMAT_DFORMATLIST_H

#include <fstream>
#include <memory>
#include <vector>

#include "SSExport.h"
#include "format/DFormat.h"
#include "foundation/DSSList.h"

namespace ssmodel_detail {
class FormatIndex;
}

// Keeps one canonical clone of each distinct format record, in insertion order (a record's
// index is its position and never changes), and resolves reader IDs to indexes. A hash index
// beside the records finds equal records without comparing with each; records that give no
// key (DFormat::GetEqualityKey) are compared in index order as before. A stored record that a
// caller changes later is found under the description it had when it was stored.
class SSMODEL_API DFormatList {
public:
    // An empty list with an empty ID map.
    DFormatList();
    // A deep copy: every record is cloned and re-pointed at the new list; the map is copied.
    DFormatList(const DFormatList& other);
    // Replaces this list's records and map by a deep copy of `other`'s.
    DFormatList& operator=(const DFormatList& other);
    // Deletes every record.
    virtual ~DFormatList();

    // Deduplicating insert: the lowest-index stored record S with S->IsEqual(format) takes the
    // candidate's IDs; otherwise a clone is appended. Returns the canonical record (owned by
    // the list), or NULL for a NULL argument. The caller keeps `format`.
    DFormat* AddFormat(const DFormat* format);
    // Appends a clone without comparing and maps its IDs to it. Returns the clone (owned by
    // the list), or NULL for a NULL argument.
    DFormat* AddFormatNonUnique(const DFormat* format);

    // The record at that index, or NULL when the index is outside 0 .. count-1.
    DFormat* GetFormatByIndex(long index) const;
    // The index the ID map holds for the ID, or -1 when no record took it.
    long GetIndexByID(long id) const;
    // The record the ID map sends the ID to, or NULL when no record took it.
    DFormat* GetFormatByID(long id) const;
    // The index of the canonical record for `format`: its own index when it has one, else the
    // first of its IDs that the map resolves, else its position when it is stored here by
    // identity; -1 otherwise and for NULL.
    long GetIndex(const DFormat* format) const;
    // The number of records.
    long GetCount() const;

    // Writes "Format Index : (i) " and the record's dump for every record, one blank deeper.
    virtual void DumpData(std::ofstream& out, long depth, char* indent);

private:
    friend class DFormat;

    // Sets the ID's map entry to the index, replacing an earlier one. Returns SS_OK always.
    long AddIDToMap(long id, long index);
    // AddIDToMap for every ID of the record, ascending. Returns SS_OK always.
    long AddIDListToMap(const DFormat* format, long index);

    // The position of the first stored record that declares itself equal to the candidate,
    // or -1 (the one place where candidates are compared with stored records).
    long FindEqual(const DFormat* format) const;
    // The same by comparing with every record in index order (for candidates without key).
    long ScanEqual(const DFormat* format) const;
    // Appends a clone of the candidate at the end, owned by the list; NULL when Clone fails.
    DFormat* AppendClone(const DFormat* format);
    // Deletes every record and empties the map.
    void Clear();
    // Replaces the contents by clones of `other`'s records and a copy of its map.
    void CopyFrom(const DFormatList& other);

    // The records in index order, owned by this list.
    std::vector<DFormat*> m_records;
    // The hash index over m_records and the map from reader ID to the index of the record
    // that last took it.
    std::unique_ptr<ssmodel_detail::FormatIndex> m_lookup;
};

#endif  // SSMODEL_FORMAT_DFORMATLIST_H
