// Cell text as OpenDocument paragraphs: line feeds start new paragraphs, runs of spaces and
// spaces at either end of a paragraph become text:s, tabs text:tab, format runs text:span.
#ifndef SSMOD_ODS_WRITER_ODSTEXT_H
#define SSMOD_ODS_WRITER_ODSTEXT_H

#include <cstdint>
#include <string>
#include <vector>

#include "ods_writer/OdsCellSpool.h"

namespace sspkg {
class XmlWriter;
}

namespace ssods {

class OdsStyles;

// Writes `text` as one or more <text:p>. `runs` are (first, last, text attribute) triples of
// UTF-16 positions; each run's text becomes a span of that attribute's text style (`styles`
// may be null when there are no runs). Characters XML cannot hold (control characters,
// U+FFFE, U+FFFF, unpaired surrogates) are dropped; returns how many were.
uint64_t WriteParagraphs(sspkg::XmlWriter& xml, const Utf16& text, const std::vector<int32_t>& runs,
                         const OdsStyles* styles);

}  // namespace ssods

#endif
