// The plain colour palette: entries found by walking them in position order, writer colours
// by walking the writer palette. Kept beside the library's indexed palette to check it and to
// time it; same statuses, results and dump text.
#ifndef SSMODEL_TESTS_REFERENCE_REFERENCEPALETTE_H
#define SSMODEL_TESTS_REFERENCE_REFERENCEPALETTE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <utility>
#include <vector>

#include "SSStatus.h"
#include "format/ColorRep.h"
#include "format/DColorPalette.h"

namespace reference {

// An entry's position is the reader's colour index. Mapping onto the writer palette is lazy: an
// entry gets its writer colour on the first lookup after the writer palette exists, and the answer
// is cached in the entry under the status MAPPED. Whatever changes the entry's colour or the
// writer palette has to take that status back.
class ColorPalette {
public:
    // The colour is matched by value alone, so an indexed entry with the same RGB is counted
    // instead of a new one being added.
    long AddColor(long rgb) {
        ColorRep* entry = FindColor(rgb);
        if (entry == nullptr) {
            entries_.push_back(ColorRep(Pattern(rgb), ColorRep::NON_INDEXED));
            // The pointer is taken after push_back, because growth may move the entries.
            entry = &entries_.back();
        }
        ++entry->count;
        return SS_OK;
    }
    // Only the low 32 bits of the index count, and positions run from 0 to 32766. The check comes
    // before the palette is grown, so a refused index leaves no placeholders behind.
    long AddColorByIndex(unsigned long index) {
        const unsigned long position = index & 0xFFFFFFFFUL;
        if (position >= kLimit) return SSR_VALUE_OUT_OF_RANGE;
        long status = SS_OK;
        EnsureEntryAt(position);
        // A position asked for by index belongs to the reader's index, so an RGB-only entry
        // standing there has to give way. The status tells the caller that this colour now has
        // another position.
        if (entries_[position].indexedStatus == ColorRep::NON_INDEXED) {
            // The RGB entry moves, unchanged, to the end; a placeholder takes its place.
            const ColorRep moved = entries_[position];
            entries_[position] = ColorRep::Placeholder();
            entries_.push_back(moved);
            status = SSR_COLOR_DISPLACED;
        }
        // The use is counted on the entry now at the position, not on the one that moved away.
        ++entries_[position].count;
        return status;
    }
    // Deleting an unknown colour is no error. At count 0 an indexed entry turns back into a
    // placeholder, so the positions after it don't shift; an RGB-only entry stays as it is.
    long DeleteColor(long rgb) {
        ColorRep* entry = FindColor(rgb);
        if (entry == nullptr) return SS_OK;
        --entry->count;
        if (entry->count == 0 &&
            (entry->indexedStatus == ColorRep::INDEXED || entry->indexedStatus == ColorRep::INDEXED_DEFINED)) {
            *entry = ColorRep::Placeholder();
            return SSR_COLOR_DELETED;
        }
        return SS_OK;
    }
    // Unlike DeleteColor, this stops at zero, never resets the entry, and reports SS_OK even for a
    // position that doesn't exist.
    long DeleteColorByIndex(unsigned long index) {
        ColorRep* entry = EntryAt(index & 0xFFFFFFFFUL);
        if (entry != nullptr && entry->count >= 1) --entry->count;
        return SS_OK;
    }
    // Gives a position its colour. Both checks run before anything changes: the colour must fit 24
    // bits, so 0x01000000 is refused, and the position must be below kLimit.
    long SetColorAtIndex(unsigned long index, long rgb) {
        const unsigned long position = index & 0xFFFFFFFFUL;
        const long value = Pattern(rgb);
        if ((value & 0xFF000000L) != 0 || position >= kLimit) return SSR_VALUE_OUT_OF_RANGE;
        EnsureEntryAt(position);
        long status = SS_OK;
        // An INDEXED entry is filled in place without another count. Otherwise AddColorByIndex
        // counts a use and moves an RGB-only entry out of the way, and its status becomes the
        // result.
        if (entries_[position].indexedStatus != ColorRep::INDEXED) status = AddColorByIndex(position);
        // A new colour is mapped anew.
        if (entries_[position].status == ColorRep::MAPPED && entries_[position].rgb != value)
            entries_[position].status = ColorRep::NOT_MAPPED;
        entries_[position].rgb = value;
        entries_[position].indexedStatus = ColorRep::INDEXED_DEFINED;
        return status;
    }
    long GetColor(long rgb) {
        ColorRep* entry = FindColor(rgb);
        return entry == nullptr ? kNone : MappedColorOf(entry);
    }
    // Only a position with a defined colour has an answer. An entry still ORIGINAL gives its own
    // colour unmapped, whereas GetColor would map it once a writer palette exists.
    long GetColorByIndex(unsigned long index) {
        ColorRep* entry = EntryAt(index & 0xFFFFFFFFUL);
        if (entry == nullptr || entry->indexedStatus != ColorRep::INDEXED_DEFINED) return kNone;
        if (entry->status == ColorRep::ORIGINAL) return entry->rgb;
        return MappedColorOf(entry);
    }
    // Answers from the cached index if there is one. Otherwise GetColor has to run first, because
    // mapping resets writerIndex to -1 and would wipe an index stored before it.
    long GetIndexInWriterPalette(long rgb) {
        ColorRep* entry = FindColor(rgb);
        if (entry == nullptr) return -1;
        if (entry->status == ColorRep::MAPPED && entry->writerIndex != -1) return entry->writerIndex;
        const long w = GetColor(rgb);
        return CacheWriterIndex(FindColor(rgb), w);
    }
    // The same by position. A position without a defined colour makes GetColorByIndex return
    // kNone, which CacheWriterIndex turns into -1.
    long GetIndexInWriterPaletteByReaderIndex(unsigned long index) {
        const unsigned long position = index & 0xFFFFFFFFUL;
        ColorRep* entry = EntryAt(position);
        if (entry == nullptr) return -1;
        if (entry->status == ColorRep::MAPPED && entry->writerIndex != -1) return entry->writerIndex;
        const long w = GetColorByIndex(position);
        return CacheWriterIndex(EntryAt(position), w);
    }
    // Can succeed only once. The size must be 2 to 32766, since slots 0 and 1 are meant for white
    // and black.
    long SetWriterPaletteSize(unsigned long size) {
        if (!writer_.empty()) return SSR_ALREADY_DEFINED;
        const unsigned long n = size & 0xFFFFFFFFUL;
        if (n < 2 || n > kLimit - 1) return SSR_VALUE_OUT_OF_RANGE;
        // Slots that no entry fills stay white.
        writer_.assign(n, static_cast<unsigned long>(kWhite));
        const unsigned long c = static_cast<unsigned long>(entries_.size());
        // When everything fits, the colours are copied in position order, so a reader index and
        // its writer slot agree until white and black are moved.
        if (c <= n) {
            for (unsigned long k = 0; k < c; ++k) writer_[k] = static_cast<unsigned long>(entries_[k].rgb);
        } else {
            // Repeatedly the ORIGINAL entry with the greatest count, the first among equals.
            unsigned long k = 0;
            // Each round takes one entry out of the ORIGINAL state, so the loop ends even when
            // duplicates leave slots unfilled.
            while (k < n) {
                ColorRep* best = nullptr;
                for (ColorRep& entry : entries_) {
                    // Entries whose count DeleteColor has taken below zero are passed over. The
                    // strict comparison keeps the lower position among equal counts.
                    if (entry.status == ColorRep::ORIGINAL && entry.count >= 0 &&
                        (best == nullptr || entry.count > best->count)) {
                        best = &entry;
                    }
                }
                if (best == nullptr) break;
                best->status = ColorRep::NOT_MAPPED;
                const unsigned long rgb = static_cast<unsigned long>(best->rgb);
                // Only the k slots filled so far are searched, and a colour already there uses up
                // no second slot.
                if (std::find(writer_.begin(), writer_.begin() + k, rgb) == writer_.begin() + k) writer_[k++] = rgb;
            }
        }
        // From here on lookups go through the writer palette instead of returning the entry's own
        // colour.
        for (ColorRep& entry : entries_) entry.status = ColorRep::NOT_MAPPED;
        const unsigned long white = static_cast<unsigned long>(kWhite);
        const unsigned long black = 0;
        bool whiteSeen = false;
        bool blackSeen = false;
        // Moves white to slot 0 and black to slot 1 by swapping, so the colours that stood there
        // are kept.
        for (unsigned long i = 0; i < n; ++i) {
            if (writer_[i] == white) {
                if (i != 0) std::swap(writer_[0], writer_[i]);
                whiteSeen = true;
            }
            if (writer_[i] == black) {
                if (i != 1) std::swap(writer_[1], writer_[i]);
                blackSeen = true;
            }
        }
        // A swap can bring white to slot 0 after the scan has passed it. With {black, white}, the
        // step at i = 0 swaps both into place, and i = 1 then sees only black. Without this check
        // white would count as absent and black would be overwritten below.
        if (writer_[0] == white) whiteSeen = true;
        if (writer_[1] == black) blackSeen = true;
        // If white is absent, slot 0's colour moves to the last slot, whose colour is dropped;
        // black does the same with the slot before it. {red, green, blue, yellow} becomes {white,
        // black, green, red}.
        if (!whiteSeen) {
            writer_[n - 1] = writer_[0];
            writer_[0] = white;
        }
        if (!blackSeen) {
            writer_[n - 2] = writer_[1];
            writer_[1] = black;
        }
        return SS_OK;
    }
    // Before the size is set the palette is empty, so every index is out of range.
    long SetColorInWriterPalette(unsigned long index, long rgb) {
        const unsigned long position = index & 0xFFFFFFFFUL;
        if (position >= writer_.size()) return SSR_INDEX_OUT_OF_RANGE;
        const unsigned long value = static_cast<unsigned long>(rgb) & 0xFFFFFFFFUL;
        if (writer_[position] != value) {
            writer_[position] = value;
            // A cached mapping may point to the replaced colour or no longer be the nearest, so
            // mapped entries are mapped again on their next lookup. Writing the same colour keeps
            // the cache.
            for (ColorRep& entry : entries_) {
                if (entry.status == ColorRep::MAPPED) entry.status = ColorRep::NOT_MAPPED;
            }
        }
        return SS_OK;
    }
    unsigned long GetColorInWriterPalette(unsigned long index) const {
        const unsigned long position = index & 0xFFFFFFFFUL;
        return position >= writer_.size() ? static_cast<unsigned long>(kNone) : writer_[position];
    }

    // The same text as DColorPalette::DumpData and DumpWriterPalette.
    void DumpData(std::ofstream& out, long /*depth*/, char* indent) {
        // The dump maps nothing; an entry that hasn't been looked up shows the mapped colour and
        // index it holds at that moment.
        out << "\n" << indent << "<<********** Palette Color **********>>\n";
        for (size_t position = 0; position < entries_.size(); ++position) {
            const ColorRep& entry = entries_[position];
            out << "PALETTE COLOR " << position << " : " << "\n" << std::flush;
            out << "RGB ";
            DColorPalette::PrintColorValue(out, entry.rgb);
            out << "Status : " << StatusName(entry.status) << "\n" << std::flush;
            out << "Indexed Status : " << IndexedStatusName(entry.indexedStatus) << "\n" << std::flush;
            out << "Index : " << entry.writerIndex << "\n" << std::flush;
            out << "Count : " << entry.count << "\n" << std::flush;
            out << "Mapped RGB ";
            DColorPalette::PrintColorValue(out, entry.mappedRGB);
            out << "<<**********************>>\n" << "\n" << std::flush;
        }
    }
    void DumpWriterPalette(std::ofstream& out, long /*depth*/, char* /*indent*/) {
        for (size_t i = 0; i < writer_.size(); ++i) {
            out << "Writer Palette Color " << i << " : " << "\n" << std::flush;
            out << "RGB ";
            DColorPalette::PrintColorValue(out, static_cast<long>(writer_[i]));
        }
    }

private:
    static constexpr unsigned long kLimit = 32767;
    // Returned for "no colour"; it lies outside the 24-bit colours that SetColorAtIndex accepts.
    static constexpr long kNone = 0xFFFFFFFFL;
    static constexpr long kWhite = 0x00FFFFFFL;

    // Reduces a colour to its low 32 bits, so that a negative long and its unsigned form compare
    // equal: with a 64-bit long, -1 becomes 0xFFFFFFFF.
    static long Pattern(long rgb) { return static_cast<long>(static_cast<unsigned long>(rgb) & 0xFFFFFFFFUL); }
    static const char* StatusName(long status) {
        switch (status) {
            case ColorRep::ORIGINAL: return "ORIGINAL";
            case ColorRep::MAPPED: return "MAPPED";
            case ColorRep::NOT_MAPPED: return "NOT_MAPPED";
            default: return "***ERROR*** - the status is invalid";
        }
    }
    static const char* IndexedStatusName(long indexedStatus) {
        switch (indexedStatus) {
            case ColorRep::INDEXED: return "INDEXED";
            case ColorRep::NON_INDEXED: return "NON_INDEXED";
            case ColorRep::INDEXED_DEFINED: return "INDEXED_DEFINED";
            default: return "***ERROR*** - the indexed status is invalid";
        }
    }

    // The lowest position wins when several entries hold the same colour. The pointer is valid
    // only until entries_ grows.
    ColorRep* FindColor(long rgb) {
        const long value = Pattern(rgb);
        for (ColorRep& entry : entries_) {
            if (entry.rgb == value) return &entry;
        }
        return nullptr;
    }
    ColorRep* EntryAt(unsigned long index) {
        if (index >= kLimit || index >= entries_.size()) return nullptr;
        return &entries_[index];
    }
    // Fills the gap with placeholders: asking for position 5 with two entries adds four. Callers
    // check the limit first.
    void EnsureEntryAt(unsigned long index) {
        while (entries_.size() < index + 1) entries_.push_back(ColorRep::Placeholder());
    }
    static unsigned long Red(long rgb) { return (static_cast<unsigned long>(rgb) >> 16) & 0xFF; }
    static unsigned long Green(long rgb) { return (static_cast<unsigned long>(rgb) >> 8) & 0xFF; }
    static unsigned long Blue(long rgb) { return static_cast<unsigned long>(rgb) & 0xFF; }
    // An exact match wins before any distance is computed. The writer palette must not be empty,
    // because the last line reads a slot in any case; MappedColorOf checks this.
    long MapRGB(long rgb) const {
        const unsigned long value = static_cast<unsigned long>(rgb) & 0xFFFFFFFFUL;
        const size_t n = writer_.size();
        for (size_t i = 0; i < n; ++i) {
            if (writer_[i] == value) return static_cast<long>(value);
        }
        const long r = static_cast<long>(Red(rgb));
        const long g = static_cast<long>(Green(rgb));
        const long b = static_cast<long>(Blue(rgb));
        // Also the farthest distance accepted: if no colour comes closer than 99999, slot 0 is the
        // answer. Black to white, for comparison, is 3 * 255 * 255 = 195075.
        long best = 99999;
        size_t bestIndex = 0;
        for (size_t i = 0; i < n; ++i) {
            const long candidate = static_cast<long>(writer_[i]);
            long dr = std::labs(r - static_cast<long>(Red(candidate)));
            long dg = std::labs(g - static_cast<long>(Green(candidate)));
            long db = std::labs(b - static_cast<long>(Blue(candidate)));
            // A channel's difference is halved when another channel is 0 in both colours, which
            // favours shades of the same hue. For 0x800000 against 0xFF0000 the red difference 127
            // becomes 63, and the distance 3969 instead of 16129.
            if (dr != 0 && ((dg == 0 && g == 0) || (db == 0 && b == 0))) dr /= 2;
            if (dg != 0 && ((dr == 0 && r == 0) || (db == 0 && b == 0))) dg /= 2;
            if (db != 0 && ((dr == 0 && r == 0) || (dg == 0 && g == 0))) db /= 2;
            const long distance = static_cast<long>(std::pow(static_cast<double>(dr), 2.0) +
                                                    std::pow(static_cast<double>(dg), 2.0) +
                                                    std::pow(static_cast<double>(db), 2.0));
            if (distance < best) {
                best = distance;
                bestIndex = i;
            }
            // A distance of 0 or 1 ends the search, so a later slot isn't considered even if it is
            // closer. Halving can make 0 out of a difference of 1.
            if (best < 2) break;
        }
        return static_cast<long>(writer_[bestIndex]);
    }
    long MappedColorOf(ColorRep* entry) {
        if (entry->status == ColorRep::MAPPED) return entry->mappedRGB;
        // The status is left alone here, so the entry is still mapped later, once a writer palette
        // exists.
        if (writer_.empty()) return entry->rgb;
        entry->mappedRGB = MapRGB(entry->rgb);
        // The old index belonged to the previous mapping; CacheWriterIndex finds the new one when
        // it is asked for.
        entry->writerIndex = -1;
        entry->status = ColorRep::MAPPED;
        return entry->mappedRGB;
    }
    // Stores the first slot that holds the colour. Without a writer palette or a colour the entry
    // isn't touched, so a later call can still find the index.
    long CacheWriterIndex(ColorRep* entry, long w) {
        if (writer_.empty() || w == kNone) return -1;
        long found = -1;
        for (size_t i = 0; i < writer_.size(); ++i) {
            if (writer_[i] == static_cast<unsigned long>(w)) {
                found = static_cast<long>(i);
                break;
            }
        }
        entry->writerIndex = found;
        return found;
    }

    // Positions are handed out as indexes, so entries are never erased; only AddColorByIndex moves
    // one, to the end.
    std::vector<ColorRep> entries_;
    // Empty until SetWriterPaletteSize succeeds, and that emptiness is the test for whether
    // colours get mapped at all.
    std::vector<unsigned long> writer_;
};

}  // namespace reference

#endif  // SSMODEL_TESTS_REFERENCE_REFERENCEPALETTE_H
