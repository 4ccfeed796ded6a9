// Number-format codes as spreadsheet files spell them, turned into the library's spelling.
#ifndef SSMOD_READER_COMMON_FORMATCODE_H
#define SSMOD_READER_COMMON_FORMATCODE_H

#include <string>
#include <string_view>

namespace ssmod {

// The library's form of a file's format code: a minute written as m or mm (after an hour or
// before a second) becomes M or MM, since the library reads a lower-case m as a month.
std::string LibraryFormatCode(std::string_view code);

}  // namespace ssmod

#endif  // SSMOD_READER_COMMON_FORMATCODE_H
