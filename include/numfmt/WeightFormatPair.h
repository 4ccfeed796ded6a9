// WeightFormatPair: one candidate writer format while a source number format is mapped.
// It pairs the candidate's weight in the current phase with its place in the mapper.
#ifndef SSMODEL_NUMFMT_WEIGHTFORMATPAIR_H
#define SSMODEL_NUMFMT_WEIGHTFORMATPAIR_H

#include <list>

#include "SSExport.h"
#include "numfmt/DNumFmt.h"

// A weight and a writer-supported format (not owned); ordering puts the heavier pair first,
// so an ascending sort lists the best candidate at the front.
class SSMODEL_API WeightFormatPair {
public:
    // The position of a format in the mapper's sequence of writer-supported formats.
    typedef std::list<DNumFmt>::const_iterator FormatPosition;

    // Weight 0 and a singular position, to be assigned before use.
    WeightFormatPair();
    // A candidate with the given weight and format.
    WeightFormatPair(long weight, FormatPosition format);
    // Copies weight and format.
    WeightFormatPair(const WeightFormatPair& other);
    // Copies weight and format; returns this pair.
    WeightFormatPair& operator=(const WeightFormatPair& other);

    // True when this pair's weight is greater than the other's.
    bool operator<(const WeightFormatPair& other) const;

    long weight;            // the candidate's weight in the current phase; higher is better
    FormatPosition format;  // the candidate writer format
};

#endif  // SSMODEL_NUMFMT_WEIGHTFORMATPAIR_H
