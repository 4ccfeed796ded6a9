// The string types' dump names and the character-set codes the text converter knows them by.
#ifndef SSMODEL_FOUNDATION_STRINGTYPES_H
#define SSMODEL_FOUNDATION_STRINGTYPES_H

namespace ssmodel_detail {

// The converter code of UTF-16 text, used for every wide input and output.
constexpr int kUnicodeCode = 1200;

// The name a dump prints for a string type: "TYPE_UNICODE" ... "TYPE_SHIFT_JIS", else "NO_TYPE".
const char* StringTypeName(long type);
// The converter code for a string type as the source of a mapping (0 for unknown values).
int SourceCode(long type);
// The converter code for a string type as the destination of a mapping (0 for unknown values).
int DestinationCode(long type);

}  // namespace ssmodel_detail

#endif  // SSMODEL_FOUNDATION_STRINGTYPES_H
