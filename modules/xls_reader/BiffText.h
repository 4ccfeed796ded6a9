// Text of the binary workbook formats: the string types of code pages, and DStrings made from
// UTF-16 units or from bytes in a code page.
#ifndef SSMOD_XLS_READER_BIFFTEXT_H
#define SSMOD_XLS_READER_BIFFTEXT_H

#include "foundation/DString.h"

#include <string>
#include <string_view>

namespace ssmod {

class BiffCursor;

// The DString type (TYPE_...) that text in Windows code page `codePage` is kept in; code
// pages the model has no type for read as Windows ANSI.
long StringTypeOfCodePage(unsigned codePage);
// A TYPE_UNICODE DString of UTF-16 units.
DString BiffUnicodeString(const std::u16string& units);
// A DString of type `type` holding `bytes` (cut at a NUL byte).
DString BiffCodePageString(std::string_view bytes, long type);

// Reads the strings of the record bodies. BIFF8 strings are UTF-16 or compressed Latin-1
// (an option byte says which); BIFF5/7 strings are bytes in the file's code page.
class BiffStrings {
public:
    BiffStrings(bool biff8, long codePageType) : biff8_(biff8), type_(codePageType) {}
    bool Biff8() const { return biff8_; }
    long CodePageType() const { return type_; }
    void SetCodePageType(long type) { type_ = type; }
    // A string whose character count is an 8-bit (`wideCount` false) or 16-bit number before
    // it; BIFF8 strings then have their option byte. Runs and extended data of a BIFF8 rich
    // string are skipped. Sets the cursor's failure flag when the string runs past the body.
    DString Read(BiffCursor& c, bool wideCount);
    // A string's characters when the count is known and, in BIFF8, the option byte follows.
    DString ReadChars(BiffCursor& c, uint32_t count);

private:
    bool biff8_;
    long type_;
    std::u16string units_;
};

}  // namespace ssmod

#endif  // SSMOD_XLS_READER_BIFFTEXT_H
