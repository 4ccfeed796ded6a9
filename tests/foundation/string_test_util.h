// Helpers of the string tests: wide texts from char16_t literals and byte views of DStrings.
#ifndef SSMODEL_TESTS_FOUNDATION_STRINGTESTUTIL_H
#define SSMODEL_TESTS_FOUNDATION_STRINGTESTUTIL_H

#include <string>

#include "foundation/DString.h"

namespace sstest {

using Wide = std::basic_string<unsigned short>;

// The 16-bit units of a UTF-16 literal.
inline Wide W(const std::u16string& s) { return Wide(s.begin(), s.end()); }

// The narrow buffer of a string with its full length (embedded zero bytes included).
inline std::string Bytes(DString& s) {
    return std::string(s.GetString(), static_cast<std::size_t>(s.GetType() == TYPE_UNICODE ? 0 : s.GetNumberOfBytes()));
}

// The wide buffer of a string up to its terminator.
inline Wide Units(const DString& s) { return Wide(s.GetWideString()); }

// A DString of the given narrow type holding `bytes`. SetString stops at a zero byte, so
// text with zero bytes is made by replacing a one-byte marker with the bytes.
inline DString Narrow(const std::string& bytes, long type) {
    DString s;
    if (bytes.find('\0') == std::string::npos) {
        s.SetString(bytes.c_str(), type);
        return s;
    }
    s.SetString("\x01", type);
    std::string run = bytes;
    s.Replace('\x01', &run[0], static_cast<long>(run.size()));
    return s;
}

}  // namespace sstest

#endif  // SSMODEL_TESTS_FOUNDATION_STRINGTESTUTIL_H
