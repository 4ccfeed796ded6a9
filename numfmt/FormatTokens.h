// A number-format string read once into its tokens, for the mapper: weights are computed on
// token positions instead of re-reading the string for every candidate and phase.
#ifndef SSMODEL_NUMFMT_FORMATTOKENS_H
#define SSMODEL_NUMFMT_FORMATTOKENS_H

#include <unordered_map>
#include <vector>

#include "numfmt/DNumFmt.h"
#include "numfmt/FormatToken.h"

namespace ssmodel_detail {

// The tokens of one format in order (the end token not included: reading at or past the
// last position gives the end token and stays there) and the first-phase types it holds.
struct TokenizedFormat {
    std::vector<FormatToken> tokens;
    // Bit t is set for every first-phase token type t of the format, the end token included.
    unsigned long firstPhaseKinds = 0;
};

// The writer-supported formats read once, by the address of the mapper's copy.
struct WriterTokens {
    std::unordered_map<const DNumFmt*, TokenizedFormat> byFormat;
};

}  // namespace ssmodel_detail

#endif  // SSMODEL_NUMFMT_FORMATTOKENS_H
