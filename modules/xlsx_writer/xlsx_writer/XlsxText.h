// Text as an xlsx file can hold it. XML 1.0 cannot hold most control characters, U+FFFE,
// U+FFFF or malformed UTF-8, and the xlsx library passes text through as it is given.
#ifndef SSMODULES_XLSX_WRITER_XLSXTEXT_H
#define SSMODULES_XLSX_WRITER_XLSXTEXT_H

#include <cstddef>
#include <string>

namespace ssxlsx {

class XlsxText {
public:
    // Cell text (values, rich-text runs, cached formula strings, notes) with every character
    // XML cannot hold written as the xlsx escape _xHHHH_ (control characters other than tab,
    // line feed and carriage return, U+FFFE, U+FFFF), and the '_' of text that reads like an
    // escape written as _x005F_, so that a reader gets the very same text back. Malformed
    // UTF-8 becomes U+FFFD. At most `maxChars` characters are written (escapes count at their
    // length, never cut); `cut` tells whether text was left out for that.
    static std::string CellText(const std::string& utf8, size_t maxChars, bool& cut);
    // Plain text (names, document properties, header and footer, chart titles) with every
    // character XML cannot hold replaced by `replacement` (UTF-8) and malformed UTF-8 by
    // U+FFFD; with `allControls` every control character U+0000..U+001F and U+007F is
    // replaced, tab and line ends too.
    static std::string PlainText(const std::string& utf8, const char* replacement, bool allControls);
};

}  // namespace ssxlsx

#endif
