// The number formats of the xlsx writer: the built-in formats of the file format and the
// choice, for a source format, between a built-in ID and a custom format string.
#ifndef SSMODULES_XLSX_WRITER_XLSXNUMBERFORMATS_H
#define SSMODULES_XLSX_WRITER_XLSXNUMBERFORMATS_H

#include <map>
#include <string>

class DNumFmt;
class DNumFmtMapper;

namespace ssxlsx {

class XlsxExplain;

// How one number format is written: a built-in ID, or a custom format string.
struct XlsxNumFmtChoice {
    bool builtIn = true;   // true: write `id`; false: write `custom`
    long id = 0;           // the built-in format ID (0 = General)
    std::string custom;    // the custom format string
};

// Declares the xlsx built-in formats to the workbook's mapper and decides per source format.
// A built-in is used only when the mapper's closest built-in has exactly the source's string;
// any other format is kept as a custom string (xlsx stores any format string), unless it is
// longer than the file format allows, when the mapper's closest built-in replaces it.
class XlsxNumberFormats {
public:
    // The longest custom format string an xlsx file may carry.
    static const size_t kMaxCustomLength = 255;

    // Reports its choices to `explain` (may be null; not owned).
    explicit XlsxNumberFormats(XlsxExplain* explain) : explain_(explain) {}

    // Adds every xlsx built-in format with its ID to `mapper` (AddWriterSupportedNumFmt).
    // Returns SS_OK; a null mapper adds nothing and returns SSR_NULL_ARG.
    long Declare(DNumFmtMapper* mapper);
    // The way `format` is written; an empty format or a null mapper gives General (ID 0).
    // Results are remembered per format string.
    XlsxNumFmtChoice Choose(DNumFmtMapper* mapper, const DNumFmt* format);
    // The built-in format string of `id`, or null when xlsx has no built-in with that ID.
    static const char* BuiltInString(long id);

private:
    XlsxExplain* explain_;
    std::map<std::string, XlsxNumFmtChoice> chosen_;
};

}  // namespace ssxlsx

#endif
