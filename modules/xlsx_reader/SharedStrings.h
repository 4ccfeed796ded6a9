// The shared-string table of an xlsx workbook, each string kept as the model's string so that
// a cell takes it without converting; rich-text runs are kept for the strings that have them.
#ifndef SSMOD_XLSX_READER_SHAREDSTRINGS_H
#define SSMOD_XLSX_READER_SHAREDSTRINGS_H

#include "foundation/DString.h"
#include "package/Source.h"
#include "xlsx_reader/XlsxText.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class DFormatRunList;

namespace ssmod {
namespace xlsx {

class StyleSheet;

class SharedStrings {
public:
    SharedStrings();
    ~SharedStrings();
    // Reads the shared-strings part; false with the reason in `why` when it is not well formed.
    // At most `maxStrings` are kept (cells that name a string past them are left out), which
    // bounds the table at a few gigabytes whatever the part claims.
    bool Read(sspkg::ByteSource& part, StyleSheet* styles, std::string& why, size_t maxStrings = 1u << 25);
    size_t Count() const { return strings_.size(); }
    // String `i` (< Count()).
    const DString& String(size_t i) const { return strings_[i]; }
    // The runs of string `i`, or null when it is plain text.
    const DFormatRunList* Runs(size_t i) const;

private:
    std::vector<DString> strings_;
    std::unordered_map<size_t, std::unique_ptr<DFormatRunList>> runs_;
};

}  // namespace xlsx
}  // namespace ssmod

#endif  // SSMOD_XLSX_READER_SHAREDSTRINGS_H
