// The lookup indexes beside a colour palette's entries: entries by position, the positions
// of each RGB value, and the first writer position of each writer colour.
#ifndef SSMODEL_FORMAT_PALETTEINDEX_H
#define SSMODEL_FORMAT_PALETTEINDEX_H

#include <memory>
#include <set>
#include <vector>

#include "format/ColorRep.h"
#include "format/FlatHash.h"

namespace ssmodel_detail {

class PaletteIndex {
public:
    // The entries in position order (the palette's list order).
    std::vector<ColorRep*> entries;

    // Forgets every entry position (the writer positions are kept).
    void ClearEntries() {
        entries.clear();
        m_positions.Clear();
    }
    // Records that the entry at `position` holds `rgb`.
    void AddPosition(unsigned long rgb, unsigned long position) {
        const std::pair<Positions*, bool> inserted = m_positions.Insert(rgb, Positions{position, nullptr});
        if (inserted.second) return;
        Positions& at = *inserted.first;
        if (!at.more) at.more.reset(new std::set<unsigned long>);
        if (position < at.first) {
            at.more->insert(at.first);
            at.first = position;
        } else {
            at.more->insert(position);
        }
    }
    // Records that the entry at `position` no longer holds `rgb`.
    void RemovePosition(unsigned long rgb, unsigned long position) {
        Positions* at = m_positions.Find(rgb);
        if (at == nullptr) return;
        if (at->first != position) {
            if (at->more) at->more->erase(position);
            return;
        }
        if (!at->more || at->more->empty()) {
            m_positions.Erase(rgb);
            return;
        }
        at->first = *at->more->begin();
        at->more->erase(at->more->begin());
    }
    // The first position holding rgb, or -1.
    long FirstPosition(unsigned long rgb) const {
        const Positions* at = m_positions.Find(rgb);
        return at == nullptr ? -1 : static_cast<long>(at->first);
    }

    // The first position of a colour in the writer palette, or -1; rebuilt when stale.
    long FirstWriterPosition(const std::vector<unsigned long>& writer, unsigned long rgb) {
        if (m_writerStale) {
            m_writer.Clear();
            for (size_t i = 0; i < writer.size(); ++i) m_writer.Insert(writer[i], static_cast<unsigned long>(i));
            m_writerStale = false;
        }
        const unsigned long* at = m_writer.Find(rgb);
        return at == nullptr ? -1 : static_cast<long>(*at);
    }
    // The writer palette changed.
    void WriterChanged() { m_writerStale = true; }

private:
    // The lowest position of an RGB value and, when several entries hold it, the others.
    struct Positions {
        unsigned long first;
        std::unique_ptr<std::set<unsigned long>> more;
    };

    FlatHash<Positions> m_positions;
    FlatHash<unsigned long> m_writer;
    bool m_writerStale = true;
};

}  // namespace ssmodel_detail

#endif  // SSMODEL_FORMAT_PALETTEINDEX_H
