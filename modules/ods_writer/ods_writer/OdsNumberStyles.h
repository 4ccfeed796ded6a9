// Number formats as OpenDocument data styles: a format string's sections, digits, dates,
// times, percent, currency, colours and literal text as number:*-style elements.
#ifndef SSMOD_ODS_WRITER_ODSNUMBERSTYLES_H
#define SSMOD_ODS_WRITER_ODSNUMBERSTYLES_H

#include <string>

namespace sspkg {
class XmlWriter;
}

namespace ssods {

// What a cell with a number format holds in an ods file (its office:value-type).
enum class OdsValueKind { FLOAT, PERCENT, DATE, TIME, TEXT };

class OdsNumberStyles {
public:
    // Writes the data style(s) named `name` (and `name`P0, `name`P1 for the other sections) for
    // the format string `code` into `xml`, and sets the kind of value the first section shows.
    // Returns false, writing nothing, for what a data style cannot express (conditions, fill
    // characters, numbered colours, text after a fraction); "General" needs no style and
    // returns true with `written` false.
    static bool Write(const std::string& code, const std::string& name, sspkg::XmlWriter& xml, OdsValueKind& kind,
                      bool& written);
    // The kind of value a format string shows, without writing anything (FLOAT for formats
    // Write refuses).
    static OdsValueKind KindOf(const std::string& code);
};

}  // namespace ssods

#endif
