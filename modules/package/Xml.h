// A streaming XML pull tokenizer sized for office formats: elements with their attributes and
// character data, fed in chunks by a ByteSource so that memory does not grow with a part.
// Namespaces are resolved by URI to ids the reader chooses, so documents that bind the same
// URI to other prefixes, or several URIs to one meaning (transitional and strict
// SpreadsheetML), read alike. A DOCTYPE is refused (no entity expansion); depth is capped.
#ifndef SSMOD_PACKAGE_XML_H
#define SSMOD_PACKAGE_XML_H

#include "package/Source.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sspkg {

// Namespace ids: 0 is "no namespace" (unprefixed attributes, elements outside any default
// namespace), kUnknownNamespace a URI the reader did not map; others are the reader's own.
constexpr uint32_t kNoNamespace = 0;
constexpr uint32_t kUnknownNamespace = 0xFFFFFFFFu;

struct XmlLimits {
    uint32_t maxDepth = 256;                 // elements open at once
    uint32_t maxAttributes = 4096;           // attributes of one element
    uint64_t maxToken = 64ull << 20;         // bytes of one tag or one run of character data
};

// One attribute of the current element; `value` has its references decoded.
struct XmlAttribute {
    uint32_t ns = kNoNamespace;
    std::string_view name;  // local name
    std::string_view value;
};

class XmlReader {
public:
    enum Event {
        START,  // an element opens: Namespace(), Name(), attributes
        END,    // an element closes (also right after START for an empty element <a/>)
        TEXT,   // character data (references decoded, CDATA included) between two tags
        DONE,   // the document ended well formed (the root element closed)
        ERROR   // malformed, over a limit, or the source failed: Error() says why; stays ERROR
    };

    // Reads from `source` (not owned; it must outlive the reader).
    explicit XmlReader(ByteSource& source, const XmlLimits& limits = XmlLimits());
    ~XmlReader();
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // Maps a namespace URI to `id` (several URIs may share one id); unmapped URIs resolve to
    // kUnknownNamespace. The xml: prefix is always bound (mapped with MapNamespace like others).
    void MapNamespace(std::string_view uri, uint32_t id);

    // The next event. Comments, processing instructions and the XML declaration are skipped;
    // a part that ends with elements open, a mismatched end tag, a character XML forbids
    // (a control other than tab, line feed and carriage return, U+FFFE, U+FFFF) standing in
    // text, CDATA, a name or an attribute value or referred to (&#0;), an unknown entity, and
    // text after the root are ERROR.
    Event Next();

    // START and END: the element's namespace id and local name.
    uint32_t Namespace() const { return ns_; }
    std::string_view Name() const { return name_; }
    // START: the element's attributes (namespace declarations are not among them).
    const std::vector<XmlAttribute>& Attributes() const { return attributes_; }
    // START: the value of an attribute, or null when the element has none of that name.
    const std::string_view* Attribute(uint32_t ns, std::string_view name) const;
    // TEXT: the character data.
    std::string_view Text() const { return text_; }
    // Elements open, counting the current START element (0 before the root and after it);
    // at END the closing element still counts, so an element's START and END give one depth.
    uint32_t Depth() const { return depth_; }
    // After START: skips the element's content up to and including its END. False on ERROR.
    bool Skip();
    // After START: the element's character data up to its END, text of nested elements
    // included (in order), into `out`; the END is consumed. False on ERROR.
    bool ReadText(std::string& out);
    // Why the reader stopped with ERROR (with the line number where it can be told).
    const std::string& Error() const { return error_; }

private:
    struct Impl;
    Impl* impl_;
    uint32_t ns_ = kNoNamespace;
    std::string_view name_;
    std::string_view text_;
    std::vector<XmlAttribute> attributes_;
    uint32_t depth_ = 0;
    std::string error_;
    friend struct Impl;
};

// Whether `data` begins (after a byte-order mark, the declaration, comments and processing
// instructions) with a root element of local name `root` in namespace `uri` (any namespace
// for an empty uri); reads at most the first 64 KiB. Used by the content checks.
bool XmlRootIs(std::string_view data, std::string_view uri, std::string_view root);

}  // namespace sspkg

#endif  // SSMOD_PACKAGE_XML_H
