// The hash index beside a format list's records.
#include "format/FormatIndex.h"

namespace ssmodel_detail {

void FormatIndex::Clear() {
    m_exact.Clear();
    m_loose.Clear();
    m_nextExact.clear();
    m_nextLoose.clear();
    m_unhashed.clear();
    m_ids.Clear();
}

void FormatIndex::Link(Buckets& buckets, std::vector<std::uint32_t>& next, std::uint64_t key,
                       std::uint32_t position) {
    // The first position under a key is both head and tail; later ones are hung on the old tail.
    // Positions 2, 5, 9 under one key give head 2, next[2] = 5, next[5] = 9, tail 9.
    const std::pair<Chain*, bool> inserted = buckets.Insert(key, Chain{position, position});
    if (!inserted.second) {
        next[inserted.first->tail] = position;
        inserted.first->tail = position;
    }
}

void FormatIndex::Append(std::uint32_t position, bool hashed, const DFormat::EqualityKey& key) {
    // Both link arrays grow even for an unhashed record, so a later position can index them
    // directly.
    m_nextExact.resize(static_cast<size_t>(position) + 1, kEnd);
    m_nextLoose.resize(static_cast<size_t>(position) + 1, kEnd);
    if (!hashed) {
        m_unhashed.push_back(position);
        return;
    }
    Link(m_exact, m_nextExact, key.exact, position);
    Link(m_loose, m_nextLoose, key.loose, position);
}

}  // namespace ssmodel_detail
