// The hash index beside a format list's records: finds the few stored records that may equal
// a candidate, in index order, so that deduplication does not compare with every record.
#ifndef SSMODEL_FORMAT_FORMATINDEX_H
#define SSMODEL_FORMAT_FORMATINDEX_H

#include <cstdint>
#include <vector>

#include "format/DFormat.h"
#include "format/FlatHash.h"

namespace ssmodel_detail {

// Buckets of positions by exact and by loose key, each a chain through the positions in
// ascending order, and the ascending positions of records that have no key (they may equal
// anything, so every lookup visits them too).
class FormatIndex {
public:
    // Forgets every position.
    void Clear();
    // Records the record stored at `position`; positions arrive in ascending order. A record
    // without key (`hashed` false) is visited by every lookup.
    void Append(std::uint32_t position, bool hashed, const DFormat::EqualityKey& key);

    // Sets the ID's entry to the index, replacing an earlier one.
    void MapID(long id, long index) { *m_ids.Insert(KeyOfID(id), index).first = index; }
    // The index the ID's entry holds, or -1.
    long IndexOfID(long id) const {
        const long* index = m_ids.Find(KeyOfID(id));
        return index == nullptr ? -1 : *index;
    }
    // Replaces the ID entries by those of another index.
    void CopyIDMap(const FormatIndex& other) { m_ids = other.m_ids; }

    // Calls visit(p) on every position that may hold a record equal to a candidate with this
    // key, in ascending order, until it returns true; returns that position or -1.
    template <class Visit>
    long FindFirst(const DFormat::EqualityKey& key, Visit visit) const;

private:
    static constexpr std::uint32_t kEnd = 0xFFFFFFFFU;
    struct Chain {
        std::uint32_t head;
        std::uint32_t tail;
    };
    typedef FlatHash<Chain> Buckets;

    // IDs are 32-bit values; their pattern is the key.
    static std::uint64_t KeyOfID(long id) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(id)); }

    static void Link(Buckets& buckets, std::vector<std::uint32_t>& next, std::uint64_t key,
                     std::uint32_t position);

    Buckets m_exact;
    Buckets m_loose;
    std::vector<std::uint32_t> m_nextExact;
    std::vector<std::uint32_t> m_nextLoose;
    std::vector<std::uint32_t> m_unhashed;
    FlatHash<long> m_ids;
};

template <class Visit>
long FormatIndex::FindFirst(const DFormat::EqualityKey& key, Visit visit) const {
    const Buckets& buckets = key.decisive ? m_exact : m_loose;
    const std::vector<std::uint32_t>& next = key.decisive ? m_nextExact : m_nextLoose;
    const Chain* found = buckets.Find(key.decisive ? key.exact : key.loose);
    std::uint32_t chained = found == nullptr ? kEnd : found->head;
    std::vector<std::uint32_t>::const_iterator unhashed = m_unhashed.begin();
    // Merge the bucket's chain with the unkeyed positions, both ascending.
    for (;;) {
        const std::uint32_t other = unhashed == m_unhashed.end() ? kEnd : *unhashed;
        std::uint32_t position;
        if (chained == kEnd && other == kEnd) return -1;
        if (chained < other) {
            position = chained;
            chained = next[chained];
        } else {
            position = other;
            ++unhashed;
        }
        if (visit(position)) return static_cast<long>(position);
    }
}

}  // namespace ssmodel_detail

#endif  // SSMODEL_FORMAT_FORMATINDEX_H
