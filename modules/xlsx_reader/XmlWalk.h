// Walking the children of an element with the pull tokenizer.
#ifndef SSMOD_XLSX_READER_XMLWALK_H
#define SSMOD_XLSX_READER_XMLWALK_H

#include "package/Xml.h"

namespace ssmod {
namespace xlsx {

// After the START of an element: calls `child(xml)` on the START of each child element, which
// must consume that child up to and including its END (Skip, ReadText or a nested walk), and
// returns true at the element's END; false on ERROR or a premature end (or when `child` fails).
template <typename Child>
bool WalkChildren(sspkg::XmlReader& xml, Child child) {
    for (;;) {
        sspkg::XmlReader::Event e = xml.Next();
        switch (e) {
            case sspkg::XmlReader::START:
                if (!child(xml)) return false;
                break;
            case sspkg::XmlReader::END: return true;
            case sspkg::XmlReader::TEXT: break;
            default: return false;
        }
    }
}

// True for an element of namespace `ns` with local name `name`.
inline bool Is(const sspkg::XmlReader& xml, uint32_t ns, std::string_view name) {
    return xml.Namespace() == ns && xml.Name() == name;
}

// The value of an unprefixed attribute, or an empty view.
inline std::string_view Attr(const sspkg::XmlReader& xml, std::string_view name) {
    const std::string_view* v = xml.Attribute(sspkg::kNoNamespace, name);
    return v != nullptr ? *v : std::string_view();
}

}  // namespace xlsx
}  // namespace ssmod

#endif  // SSMOD_XLSX_READER_XMLWALK_H
