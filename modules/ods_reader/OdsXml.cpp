// The namespace URIs of OpenDocument and the ids the reader gives them.
#include "ods_reader/OdsXml.h"

namespace ssods {
namespace {

struct Binding {
    const char* uri;
    uint32_t id;
};
const Binding kBindings[] = {
    {"urn:oasis:names:tc:opendocument:xmlns:office:1.0", NS_OFFICE},
    {"urn:oasis:names:tc:opendocument:xmlns:style:1.0", NS_STYLE},
    {"urn:oasis:names:tc:opendocument:xmlns:text:1.0", NS_TEXT},
    {"urn:oasis:names:tc:opendocument:xmlns:table:1.0", NS_TABLE},
    {"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0", NS_FO},
    {"http://www.w3.org/1999/XSL/Format", NS_FO},
    {"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0", NS_NUMBER},
    {"http://purl.org/dc/elements/1.1/", NS_DC},
    {"urn:oasis:names:tc:opendocument:xmlns:meta:1.0", NS_META},
    {"urn:oasis:names:tc:opendocument:xmlns:config:1.0", NS_CONFIG},
    {"http://www.w3.org/1999/xlink", NS_XLINK},
    {"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0", NS_SVG},
    {"http://www.w3.org/2000/svg", NS_SVG},
    {"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0", NS_CALCEXT},
    {"urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0", NS_LOEXT},
};

}  // namespace

void MapNamespaces(sspkg::XmlReader& xml) {
    for (const Binding& b : kBindings) xml.MapNamespace(b.uri, b.id);
}

}  // namespace ssods
