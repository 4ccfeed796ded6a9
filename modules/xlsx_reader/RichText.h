// Rich text of SpreadsheetML (shared strings, inline strings, comments): plain text, runs with
// their fonts, phonetic runs skipped.
#ifndef SSMOD_XLSX_READER_RICHTEXT_H
#define SSMOD_XLSX_READER_RICHTEXT_H

#include "package/Xml.h"
#include "xlsx_reader/XlsxText.h"

#include <memory>
#include <string>

class DFormatRunList;

namespace ssmod {
namespace xlsx {

class StyleSheet;

// Reads rich text element by element, reusing its buffers.
class RichTextReader {
public:
    // Runs get text attributes through `styles` (may be null: runs are then not kept).
    explicit RichTextReader(StyleSheet* styles) : styles_(styles) {}
    // After the START of a rich-text element (si, is, text): appends its text, _xHHHH_ escapes
    // decoded, to `text` (not cleared), and the runs of formatted segments to `runs` (created
    // when the first one is found; positions count from the start of `text`). Consumes the END.
    // False on malformed XML.
    bool Read(sspkg::XmlReader& xml, Units& text, std::unique_ptr<DFormatRunList>& runs);

private:
    StyleSheet* styles_;
    std::string scratch_;
};

}  // namespace xlsx
}  // namespace ssmod

#endif  // SSMOD_XLSX_READER_RICHTEXT_H
