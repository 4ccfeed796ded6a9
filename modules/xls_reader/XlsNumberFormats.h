// Number-format codes as the binary workbook gives them, read for the model.
#ifndef SSMOD_XLS_READER_XLSNUMBERFORMATS_H
#define SSMOD_XLS_READER_XLSNUMBERFORMATS_H

#include <string>
#include <string_view>

namespace ssmod {

// The code with minutes spelt as the library's number formats spell them: an 'm' run of one
// or two letters after an hour or before a second becomes 'M'.
std::string XlsLibraryFormatCode(std::string_view code);
// True when the code shows dates or times of day (outside quoted text, escapes and colour
// brackets); elapsed-time codes such as [h]:mm are durations, not dates.
bool IsDateFormatCode(std::string_view code);

}  // namespace ssmod

#endif  // SSMOD_XLS_READER_XLSNUMBERFORMATS_H
