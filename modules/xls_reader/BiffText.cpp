// Code pages to string types, and string reading.
#include "xls_reader/BiffText.h"

#include "xls_reader/BiffRecords.h"

namespace ssmod {

long StringTypeOfCodePage(unsigned codePage) {
    switch (codePage) {
        case 1200: return TYPE_UNICODE;
        case 437: return TYPE_CP437;
        case 850: return TYPE_CP850;
        case 932: return TYPE_SHIFT_JIS;
        case 10000:
        case 32768: return TYPE_MAC_ANSI;
        default: return TYPE_WIN_ANSI;
    }
}

DString BiffUnicodeString(const std::u16string& units) {
    std::basic_string<unsigned short> buf(units.begin(), units.end());
    DString s;
    s.SetWideString(buf.c_str(), TYPE_UNICODE);
    return s;
}

DString BiffCodePageString(std::string_view bytes, long type) {
    size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);
    std::string buf(bytes);
    DString s;
    s.SetString(buf.c_str(), type);
    return s;
}

DString BiffStrings::ReadChars(BiffCursor& c, uint32_t count) {
    if (!biff8_) return BiffCodePageString(c.Bytes(count), type_);
    uint8_t flags = c.U8();
    if (flags & 0x08) c.Skip(2);  // rich-text run count
    if (flags & 0x04) c.Skip(4);  // extended data size
    units_.clear();
    c.Chars16(count, (flags & 0x01) != 0, units_);
    return BiffUnicodeString(units_);
}

DString BiffStrings::Read(BiffCursor& c, bool wideCount) {
    uint32_t count = wideCount ? c.U16() : c.U8();
    if (!biff8_) return BiffCodePageString(c.Bytes(count), type_);
    uint8_t flags = c.U8();
    uint16_t runs = (flags & 0x08) ? c.U16() : 0;
    uint32_t ext = (flags & 0x04) ? c.U32() : 0;
    units_.clear();
    c.Chars16(count, (flags & 0x01) != 0, units_);
    c.Skip(static_cast<size_t>(runs) * 4 > c.Remaining() ? c.Remaining() : static_cast<size_t>(runs) * 4);
    c.Skip(ext > c.Remaining() ? c.Remaining() : ext);
    return BiffUnicodeString(units_);
}

}  // namespace ssmod
