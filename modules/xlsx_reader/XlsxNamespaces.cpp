// The namespace URIs of the transitional and strict vocabularies.
#include "xlsx_reader/XlsxNamespaces.h"

namespace ssmod {
namespace xlsx {
namespace {

struct Uri {
    const char* uri;
    Ns id;
};
const Uri kUris[] = {
    {"http://schemas.openxmlformats.org/spreadsheetml/2006/main", NS_MAIN},
    {"http://purl.oclc.org/ooxml/spreadsheetml/main", NS_MAIN},
    {"http://schemas.openxmlformats.org/officeDocument/2006/relationships", NS_REL},
    {"http://purl.oclc.org/ooxml/officeDocument/relationships", NS_REL},
    {"http://schemas.openxmlformats.org/drawingml/2006/main", NS_DRAWING},
    {"http://purl.oclc.org/ooxml/drawingml/main", NS_DRAWING},
    {"http://schemas.openxmlformats.org/drawingml/2006/chart", NS_CHART},
    {"http://purl.oclc.org/ooxml/drawingml/chart", NS_CHART},
    {"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing", NS_SHEET_DRAWING},
    {"http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing", NS_SHEET_DRAWING},
    {"http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments", NS_THREADED},
    {"http://schemas.openxmlformats.org/markup-compatibility/2006", NS_MARKUP},
};

}  // namespace

void MapNamespaces(sspkg::XmlReader& xml) {
    for (const Uri& u : kUris) xml.MapNamespace(u.uri, u.id);
}

}  // namespace xlsx
}  // namespace ssmod
