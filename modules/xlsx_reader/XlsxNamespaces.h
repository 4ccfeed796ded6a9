// The namespaces the xlsx reader understands, by the ids it maps them to: transitional and
// strict URIs of one vocabulary share an id, so both read alike.
#ifndef SSMOD_XLSX_READER_XLSXNAMESPACES_H
#define SSMOD_XLSX_READER_XLSXNAMESPACES_H

#include "package/Xml.h"

#include <cstdint>

namespace ssmod {
namespace xlsx {

enum Ns : uint32_t {
    NS_NONE = sspkg::kNoNamespace,
    NS_MAIN = 1,           // SpreadsheetML
    NS_REL,                // relationship ids in attributes (r:id)
    NS_DRAWING,            // DrawingML main (a:)
    NS_CHART,              // DrawingML charts (c:)
    NS_SHEET_DRAWING,      // spreadsheet drawings (xdr:)
    NS_THREADED,           // threaded comments
    NS_MARKUP              // markup compatibility (mc:)
};

// Maps every URI of the reader's vocabularies on `xml`.
void MapNamespaces(sspkg::XmlReader& xml);

}  // namespace xlsx
}  // namespace ssmod

#endif  // SSMOD_XLSX_READER_XLSXNAMESPACES_H
