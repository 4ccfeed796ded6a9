// The OpenDocument namespaces as the reader's namespace ids, and small attribute helpers.
#ifndef SSMOD_ODS_READER_ODSXML_H
#define SSMOD_ODS_READER_ODSXML_H

#include "package/Xml.h"

#include <cstdint>
#include <string_view>

namespace ssods {

// Namespace ids of the reader (0 is "no namespace").
enum Ns : uint32_t {
    NS_OFFICE = 1,
    NS_STYLE,
    NS_TEXT,
    NS_TABLE,
    NS_FO,
    NS_NUMBER,
    NS_DC,
    NS_META,
    NS_CONFIG,
    NS_XLINK,
    NS_SVG,
    NS_CALCEXT,
    NS_LOEXT
};

// Maps every namespace URI the reader reads to its id.
void MapNamespaces(sspkg::XmlReader& xml);

// The value of an attribute of the current START element, or an empty view.
inline std::string_view Attr(const sspkg::XmlReader& xml, uint32_t ns, std::string_view name) {
    const std::string_view* v = xml.Attribute(ns, name);
    return v != nullptr ? *v : std::string_view();
}

// True when the current element is `name` in namespace `ns`.
inline bool Is(const sspkg::XmlReader& xml, uint32_t ns, std::string_view name) {
    return xml.Namespace() == ns && xml.Name() == name;
}

// Walks the children of the element whose START was just read: `onChild` is called on each
// child's START and must consume it through its END (Skip() for a child it does not read),
// returning false on an XML error. True once the element's END is read.
template <typename F>
bool ForChildren(sspkg::XmlReader& xml, F&& onChild) {
    for (;;) {
        switch (xml.Next()) {
            case sspkg::XmlReader::START:
                if (!onChild()) return false;
                break;
            case sspkg::XmlReader::END:
                return true;
            case sspkg::XmlReader::TEXT:
                break;
            default:
                return false;
        }
    }
}

}  // namespace ssods

#endif  // SSMOD_ODS_READER_ODSXML_H
