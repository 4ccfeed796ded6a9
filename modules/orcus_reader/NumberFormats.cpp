// The built-in number formats by ID (the month/minute spelling of format codes is the readers'
// common LibraryFormatCode).
#include "orcus_reader/NumberFormats.h"

#include "common/BuiltInNumberFormats.h"

namespace ssmod {

std::string BuiltInNumberFormat(long id) {
    const char* code = BuiltInFormatCode(id);
    return code != nullptr ? std::string(code) : std::string();
}

}  // namespace ssmod
