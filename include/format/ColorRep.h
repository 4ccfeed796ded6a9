// ColorRep: one entry of the colour palette, a reader colour with its use count and its
// mapping onto the writer palette.
#ifndef SSMODEL_FORMAT_COLORREP_H
#define SSMODEL_FORMAT_COLORREP_H

// A reader colour as the palette records it: added by RGB value, or a reader palette position
// (a placeholder until its colour is defined). Entries are owned by DColorPalette.
class ColorRep {
public:
    // Mapping state of an entry.
    enum {
        ORIGINAL = 0,    // never mapped
        MAPPED = 1,      // the mapped RGB is valid
        NOT_MAPPED = 2,  // must be mapped again
    };
    // Kind of entry.
    enum {
        INDEXED = 3,          // placeholder for a reader index, colour not defined
        NON_INDEXED = 4,      // added by RGB value, not tied to a position
        INDEXED_DEFINED = 5,  // reader index with its colour defined
    };

    // A new entry: the given RGB value and kind, count 0, ORIGINAL, not mapped.
    ColorRep(long rgbValue, long kind)
        : rgb(rgbValue), count(0), status(ORIGINAL), mappedRGB(0xFFFFFFFFL), writerIndex(-1),
          indexedStatus(kind) {}
    // A placeholder for a reader index: no colour, count 0, ORIGINAL, INDEXED.
    static ColorRep Placeholder() { return ColorRep(0xFFFFFFFFL, INDEXED); }

    long rgb;            // the reader colour (a 32-bit pattern); 0xFFFFFFFF for a placeholder
    long count;          // use count: registrations minus releases
    long status;         // ORIGINAL, MAPPED or NOT_MAPPED
    long mappedRGB;      // the writer colour chosen for this entry; 0xFFFFFFFF until mapped
    long writerIndex;    // cached position of mappedRGB in the writer palette; -1 when not known
    long indexedStatus;  // INDEXED, NON_INDEXED or INDEXED_DEFINED
};

#endif  // SSMODEL_FORMAT_COLORREP_H
