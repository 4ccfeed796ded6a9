// Number-format codes as files give them, turned into the library's format strings.
#ifndef SSMOD_ORCUS_READER_NUMBERFORMATS_H
#define SSMOD_ORCUS_READER_NUMBERFORMATS_H

#include <string>
#include <string_view>

namespace ssmod {

// The code of a built-in spreadsheet number format ID (0 General, 9 0%, 14 a date ...), or an
// empty string for an ID that is not built in.
std::string BuiltInNumberFormat(long id);
// The library's form of a file's format code: a minute written as m or mm (after an hour or
// before a second) becomes M or MM, since the library reads a lower-case m as a month.
std::string LibraryFormatCode(std::string_view code);

}  // namespace ssmod

#endif  // SSMOD_ORCUS_READER_NUMBERFORMATS_H
