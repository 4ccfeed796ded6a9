// SpreadsheetML styles: each Style element (over its parent) as a StyleDesc, added to the style
// manager under a reader ID; cells name styles by their ss:ID.
#ifndef SSMOD_SSML_READER_SSMLSTYLES_H
#define SSMOD_SSML_READER_SSMLSTYLES_H

#include "reader_common/StyleBuilder.h"

#include <map>
#include <string>
#include <string_view>

namespace sspkg {
class XmlReader;
}

namespace ssmod {

// Namespace ids of the SpreadsheetML reader.
enum : uint32_t { SSML_NS = 1, SSML_OFFICE = 2, SSML_EXCEL = 3, SSML_HTML = 4 };

// The value of a SpreadsheetML attribute: in the ss: namespace, or without a namespace.
const std::string_view* SsmlAttr(sspkg::XmlReader& xml, std::string_view name);

// The library code of a SpreadsheetML number format: its named formats ("Percent", "Fixed",
// "Short Date" ...) spelled out, any other text taken as a code.
std::string SsmlFormatCode(std::string_view format);

class SsmlStyles {
public:
    explicit SsmlStyles(StyleBuilder& builder) : builder_(builder) {}
    // Reads the Style element the reader stands on (START consumed) to its END and adds it.
    // False when the XML fails.
    bool ReadStyle(sspkg::XmlReader& xml);
    // The reader ID of a style's ss:ID, -1 when there is none of that ID.
    long IdOf(std::string_view id) const;
    // The reader ID of the "Default" style, -1 when the file has none.
    long DefaultId() const { return IdOf("Default"); }
    // The font of a style ID (the base of rich text in its cells), or null.
    const FontDesc* FontOf(long id) const;
    // Whether the style's number format shows a date or time.
    bool IsDate(long id) const;

private:
    StyleBuilder& builder_;
    std::map<std::string, long, std::less<>> ids_;
    std::map<long, StyleDesc> descs_;
    long next_ = 0;
};

}  // namespace ssmod

#endif  // SSMOD_SSML_READER_SSMLSTYLES_H
