// Rich text of SpreadsheetML (shared strings, inline strings, comments): plain text, runs with
// their fonts, phonetic runs skipped.
#ifndef SSMOD_XLSX_READER_RICHTEXT_H
#define SSMOD_XLSX_READER_RICHTEXT_H

#include "package/Xml.h"
#include "xlsx_reader/XlsxText.h"

#include <memory>
#include <string>
#include <vector>

class DFormatRunList;

namespace ssmod {
namespace xlsx {

class StyleSheet;
struct FontDesc;

// A formatted segment of rich text whose text attribute is still to be made.
struct RunDesc {
    size_t start = 0, end = 0;  // UTF-16 positions, end included
    size_t font = 0;            // index in the reader's font list
};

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
    // The same, with the runs' fonts appended to `fonts` and the runs to `descs` instead of
    // made into text attributes, so that a thread that must not touch the workbook can read.
    bool ReadDeferred(sspkg::XmlReader& xml, Units& text, std::vector<RunDesc>& descs, std::vector<FontDesc>& fonts);

private:
    bool ReadAny(sspkg::XmlReader& xml, Units& text, std::unique_ptr<DFormatRunList>* runs, std::vector<RunDesc>* descs,
                 std::vector<FontDesc>* fonts);
    StyleSheet* styles_;
    std::string scratch_;
};

}  // namespace xlsx
}  // namespace ssmod

#endif  // SSMOD_XLSX_READER_RICHTEXT_H
