// The built-in number formats of the spreadsheet file formats that number their formats
// (xlsx and its relatives): shared by the modules that read and write them.
#ifndef SSMOD_COMMON_BUILTINNUMBERFORMATS_H
#define SSMOD_COMMON_BUILTINNUMBERFORMATS_H

#include <cstddef>

namespace ssmod {

// One built-in format: its ID in the files and its format code.
struct BuiltInFormatRow {
    long id;
    const char* code;
};

// The locale-independent built-in formats, one row per ID in ascending order; *count
// receives the number of rows.
const BuiltInFormatRow* BuiltInFormatRows(std::size_t* count);
// The code of a built-in format ID, or null for an ID that is not built in.
const char* BuiltInFormatCode(long id);

}  // namespace ssmod

#endif  // SSMOD_COMMON_BUILTINNUMBERFORMATS_H
