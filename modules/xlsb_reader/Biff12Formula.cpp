// BIFF12 widths over the binary formats' token conversion.
#include "xlsb_reader/Biff12Formula.h"

#include "formula/DStringToken.h"
#include "xls_reader/BiffRecords.h"
#include "xls_reader/BiffText.h"

#include <memory>

namespace ssmod {
namespace {

// Most elements of one array constant, as for the other binary formats.
constexpr uint32_t kMaxElements = 1024;

}  // namespace

BiffTokenWidths Biff12TokenConverter::Widths() {
    BiffTokenWidths w;
    w.rowBytes = 4;
    w.colBytes = 2;
    w.rowLimit = 1048576;
    w.colLimit = 16384;
    w.nameIndexBytes = 4;
    w.nameTrailBytes = 0;
    w.strings = BiffTokenWidths::UTF16;
    w.stringCountBytes = 2;
    w.arrayReserved = 14;
    return w;
}

Biff12TokenConverter::Biff12TokenConverter(const BiffFormulaLinks* links) : BiffTokenConverter(Widths(), links) {}

bool Biff12TokenConverter::IsExpReference(std::string_view tokens, long& row, long& col) const {
    // The row, and in some writers' files the column as well.
    if ((tokens.size() != 5 && tokens.size() != 7) || static_cast<uint8_t>(tokens[0]) != 0x01) return false;
    BiffCursor c(tokens.substr(1), nullptr);
    row = static_cast<long>(c.U32());
    col = tokens.size() == 7 ? static_cast<long>(c.U16()) : -1;
    return c.Ok() && row < widths_.rowLimit && col < widths_.colLimit;
}

bool Biff12TokenConverter::ReadArraySize(BiffCursor& extra, long& count) {
    uint32_t rows = extra.U32();
    uint32_t cols = extra.U32();
    if (!extra.Ok()) return Fail("an array constant lacks its values");
    if (rows == 0 || cols == 0 || rows > kMaxElements || cols > kMaxElements || rows * cols > kMaxElements)
        return Fail("an array constant is too large");
    count = static_cast<long>(rows * cols);
    return true;
}

bool Biff12TokenConverter::ReadArrayElement(BiffCursor& extra, std::unique_ptr<DToken>& element) {
    switch (extra.U8()) {
        case 0x00:
            return NumberElement(extra.F64(), element);
        case 0x01: {
            uint32_t count = extra.U16();
            if (extra.Ok() && count > extra.Remaining() / 2) return Fail("an array constant runs past the formula");
            std::u16string units;
            extra.Chars16(count, true, units);
            auto t = std::make_unique<DStringToken>();
            t->SetString(BiffUnicodeString(units));
            element = std::move(t);
            return true;
        }
        case 0x02:
            element = BooleanElement(extra.U8() != 0);
            return true;
        default:
            return Fail("an array constant holds an error value");
    }
}

}  // namespace ssmod
