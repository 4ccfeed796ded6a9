// DColorPalette: the workbook's colour palette. It records the reader colours in use, holds the
// writer palette and maps every reader colour onto its nearest writer colour.
#ifndef SSMODEL_FORMAT_DCOLORPALETTE_H
#define SSMODEL_FORMAT_DCOLORPALETTE_H

#include <fstream>
#include <memory>
#include <vector>

#include "SSExport.h"
#include "format/ColorRep.h"
#include "foundation/DSSList.h"

namespace ssmodel_detail {
class PaletteIndex;
}

// A list of ColorRep entries, owned by the palette, whose positions are the reader palette
// indexes, plus the writer palette (2 to 32766 colours) that the writer declares once.
// Statuses carry no error bit; lookups that find nothing give 0xFFFFFFFF, or -1 for indexes.
// Entries are found through indexes by RGB value and by position; change them only through
// the palette's own operations (the list base is for reading them in position order).
class SSMODEL_API DColorPalette : public DSSList {
public:
    // Reader indexes are below this limit.
    static constexpr unsigned long READER_INDEX_LIMIT = 32767;
    // A writer palette holds at most this many colours (and at least 2).
    static constexpr unsigned long MAX_WRITER_PALETTE_SIZE = 32766;

    // No entries, no writer palette.
    DColorPalette();
    // A deep copy of the entries and the writer palette.
    DColorPalette(const DColorPalette& other);
    // Replaces the entries and the writer palette by a deep copy of `other`'s.
    DColorPalette& operator=(const DColorPalette& other);
    // Frees the writer palette and every entry.
    ~DColorPalette() override;

    // Counts one use of an RGB value (unchecked), on the first entry holding it or on a new
    // entry at the end. Returns SS_OK always.
    long AddColor(long rgb);
    // Counts one use of a reader index, creating placeholders up to it; an RGB entry in the
    // way moves to the end (SSR_COLOR_DISPLACED). SSR_VALUE_OUT_OF_RANGE for an index >= 32767.
    long AddColorByIndex(unsigned long index);
    // Releases one use of an RGB value; an index entry whose count falls to 0 is given up
    // (SSR_COLOR_DELETED) and its position becomes a placeholder. SS_OK otherwise.
    long DeleteColor(long rgb);
    // Releases one use of the entry at that position when its count is at least 1. SS_OK.
    long DeleteColorByIndex(unsigned long index);
    // Defines the colour of a reader index, creating placeholders up to it; a position not
    // yet a placeholder counts one more use (AddColorByIndex, whose status is returned).
    // SSR_VALUE_OUT_OF_RANGE for an index >= 32767 or rgb with bits 24-31 set.
    long SetColorAtIndex(unsigned long index, long rgb);

    // The writer colour for a reader RGB value, mapped and cached on first use; the reader
    // colour itself while no writer palette exists; 0xFFFFFFFF for an unknown value.
    long GetColor(long rgb);
    // The writer colour for a defined reader index (the reader colour when never mapped);
    // 0xFFFFFFFF for an index out of range, without entry or not defined.
    long GetColorByIndex(unsigned long index);

    // Creates the writer palette from the most used reader colours, white at 0 and black at 1.
    // SSR_ALREADY_DEFINED when it exists; SSR_VALUE_OUT_OF_RANGE for a size < 2 or >= 32767.
    long SetWriterPaletteSize(unsigned long size);
    // The number of writer colours; 0 while no writer palette exists.
    unsigned long GetWriterPaletteSize() const;
    // Stores a writer colour (unchecked); SSR_INDEX_OUT_OF_RANGE for an index >= the size.
    long SetColorInWriterPalette(unsigned long index, long rgb);
    // The writer colour at that index, or 0xFFFFFFFF for an index >= the size.
    unsigned long GetColorInWriterPalette(unsigned long index) const;
    // The writer index of the colour a reader RGB value maps to, cached; -1 when none.
    long GetIndexInWriterPalette(long rgb);
    // The writer index of the colour a reader index maps to, cached; -1 when none.
    long GetIndexInWriterPaletteByReaderIndex(unsigned long index);

    // Writes a banner and every entry's fields (moves the list cursor).
    void DumpData(std::ofstream& out, long depth, char* indent);
    // Writes every writer colour with its index; no header, no indent.
    void DumpWriterPalette(std::ofstream& out, long depth, char* indent);
    // Writes "Color : " and the value in hexadecimal ("0x000000" for 0), ends the line and
    // leaves the stream with fill ' ', width 0, decimal base and no adjustment.
    static void PrintColorValue(std::ofstream& out, long rgb);

private:
    // The first entry, in position order, whose RGB value is rgb; NULL when none.
    ColorRep* FindColor(long rgb);
    // The entry at a reader index, or NULL.
    ColorRep* EntryAt(unsigned long index);
    // Appends placeholders until an entry exists at the index.
    void EnsureEntryAt(unsigned long index);
    // The nearest writer colour to rgb.
    long MapRGB(long rgb) const;
    // The writer colour of an entry, mapping and caching it when a writer palette exists.
    long MappedColorOf(ColorRep* entry);
    // Caches and returns the first writer index holding w for the entry; -1 when none.
    long CacheWriterIndex(ColorRep* entry, long w);
    // Component extraction as DColor's static helpers.
    unsigned long Red(long rgb) const;
    unsigned long Green(long rgb) const;
    unsigned long Blue(long rgb) const;
    // Appends an entry at the end of the list and indexes it.
    void AppendEntry(ColorRep* entry);
    // Gives the entry at a position a new RGB value, keeping the index in step.
    void SetEntryRGB(unsigned long position, long rgb);
    // Rebuilds the indexes when the list was changed through its base class.
    void SyncIndexes();
    // The first writer position holding a colour, or -1.
    long FirstWriterPosition(unsigned long rgb) const;
    // The first position holding an RGB value (the list's position order), or -1.
    long FirstPosition(long rgb);
    // Deletes every entry and removes their records.
    void DeleteEntries();
    // Appends copies of `other`'s entries and copies its writer palette.
    void CopyFrom(const DColorPalette& other);

    // The writer palette; its size is the writer palette size.
    std::vector<unsigned long> m_writerPalette;

    // The entries by position, the positions of each RGB value and the writer positions.
    std::unique_ptr<ssmodel_detail::PaletteIndex> m_index;
};

#endif  // SSMODEL_FORMAT_DCOLORPALETTE_H
