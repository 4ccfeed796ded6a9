// Token arrays to formula streams.
#include "xls_reader/BiffFormula.h"

#include "formula/BiffFunctions.h"
#include "formula/DArrayToken.h"
#include "formula/DFormulaStream.h"
#include "formula/DFunctionToken.h"
#include "formula/DLocationToken.h"
#include "formula/DStringToken.h"
#include "formula/DToken.h"
#include "formula/DValueToken.h"
#include "formula/FunctionTable.h"
#include "model/DLocationCoord.h"
#include "xls_reader/BiffRecords.h"
#include "xls_reader/BiffText.h"

#include <cmath>
#include <memory>

namespace ssmod {
namespace {

// The model's sheet extent, which whole rows and columns span.
constexpr long kModelRows = 1048576;
constexpr long kModelColumns = 16384;
// Most arguments of one function and most elements of one array constant.
constexpr long kMaxArgs = 1024;
// Deepest nesting of operators and functions accepted, as the formula parser accepts it, so
// that the token trees stay shallow enough to copy and delete.
constexpr int kMaxDepth = 256;

// Token numbers (the operand class bits folded to the reference class).
enum Ptg : uint8_t {
    PTG_EXP = 0x01, PTG_TBL = 0x02, PTG_ADD = 0x03, PTG_SUB = 0x04, PTG_MUL = 0x05, PTG_DIV = 0x06,
    PTG_POWER = 0x07, PTG_CONCAT = 0x08, PTG_LT = 0x09, PTG_LE = 0x0A, PTG_EQ = 0x0B, PTG_GE = 0x0C,
    PTG_GT = 0x0D, PTG_NE = 0x0E, PTG_ISECT = 0x0F, PTG_UNION = 0x10, PTG_RANGE = 0x11, PTG_UPLUS = 0x12,
    PTG_UMINUS = 0x13, PTG_PERCENT = 0x14, PTG_PAREN = 0x15, PTG_MISSARG = 0x16, PTG_STR = 0x17,
    PTG_ATTR = 0x19, PTG_ERR = 0x1C, PTG_BOOL = 0x1D, PTG_INT = 0x1E, PTG_NUM = 0x1F,
    PTG_ARRAY = 0x20, PTG_FUNC = 0x21, PTG_FUNCVAR = 0x22, PTG_NAME = 0x23, PTG_REF = 0x24,
    PTG_AREA = 0x25, PTG_MEMAREA = 0x26, PTG_MEMERR = 0x27, PTG_MEMNOMEM = 0x28, PTG_MEMFUNC = 0x29,
    PTG_REFERR = 0x2A, PTG_AREAERR = 0x2B, PTG_REFN = 0x2C, PTG_AREAN = 0x2D, PTG_MEMAREAN = 0x2E,
    PTG_MEMNOMEMN = 0x2F, PTG_NAMEX = 0x39, PTG_REF3D = 0x3A, PTG_AREA3D = 0x3B, PTG_REFERR3D = 0x3C,
    PTG_AREAERR3D = 0x3D
};

// The binary operators and their token types.
long BinaryType(uint8_t ptg) {
    switch (ptg) {
        case PTG_ADD: return KPL_ADD;
        case PTG_SUB: return KPL_SUB;
        case PTG_MUL: return KPL_MUL;
        case PTG_DIV: return KPL_DIV;
        case PTG_POWER: return KPL_POWER;
        case PTG_CONCAT: return KPL_CONCAT;
        case PTG_LT: return KPL_LT;
        case PTG_LE: return KPL_LE;
        case PTG_EQ: return KPL_EQ;
        case PTG_GE: return KPL_GE;
        case PTG_GT: return KPL_GT;
        case PTG_NE: return KPL_NE;
        default: return -1;
    }
}

void PushNumber(double v, DFormulaStream& out) {
    DValueToken t;
    if (v == std::trunc(v) && v >= -32768.0 && v <= 32767.0) t.SetShortVal(static_cast<short>(v));
    else t.SetFloatVal(v);
    out.PushToken(&t);
}

long SignExtend(long v, int bits) {
    long m = 1L << (bits - 1);
    v &= (1L << bits) - 1;
    return (v ^ m) - m;
}

// The token types of function numbers, looked up once through the function-name table.
struct FunctionTypes {
    long type[512];
    FunctionTypes() {
        for (long& t : type) t = -1;
        for (long i = 0; i < BiffFunctions::RowCount(); ++i) {
            const BiffFunction& f = BiffFunctions::Rows()[i];
            if (f.index >= 0 && f.index < 512) type[f.index] = FunctionTable::TypeOf(f.name);
        }
    }
};

long FunctionTypeOf(int index) {
    static const FunctionTypes types;
    return index >= 0 && index < 512 ? types.type[index] : -1;
}

}  // namespace

BiffTokenWidths BiffTokenWidths::Biff8() { return BiffTokenWidths(); }

BiffTokenWidths BiffTokenWidths::Biff5() {
    BiffTokenWidths w;
    w.colBytes = 1;
    w.flagsInRow = true;
    w.rowLimit = 16384;
    w.nameTrailBytes = 12;
    w.extern5 = true;
    w.strings = BiffTokenWidths::CODE_PAGE_BYTES;
    return w;
}

BiffTokenConverter::BiffTokenConverter(const BiffTokenWidths& widths, const BiffFormulaLinks* links)
    : widths_(widths), links_(links) {}

BiffTokenConverter::~BiffTokenConverter() = default;

bool BiffTokenConverter::Fail(const std::string& why) {
    if (error_.empty()) error_ = why;
    return false;
}

void BiffTokenConverter::Operand() {
    ++depth_;
    nesting_.push_back(1);
}

bool BiffTokenConverter::PushFunction(long type, long nargs, DFormulaStream& out) {
    if (nargs < 0 || nargs > kMaxArgs || nargs > depth_) return Fail("an operator lacks its operands");
    // The nesting of the new token: one more than its deepest argument's.
    int nesting = 1;
    for (long i = 0; i < nargs; ++i) {
        int d = nesting_.back();
        nesting_.pop_back();
        if (d + 1 > nesting) nesting = d + 1;
    }
    if (nesting > kMaxDepth) return Fail("the formula is nested too deeply");
    nesting_.push_back(nesting);
    DFunctionToken f;
    f.SetType(type);
    f.SetNumArgs(nargs);
    out.PushFunctionToken(&f);
    depth_ -= nargs - 1;
    return true;
}

bool BiffTokenConverter::IsExpReference(std::string_view tokens, long& row, long& col) const {
    if (tokens.size() < 1 || static_cast<uint8_t>(tokens[0]) != PTG_EXP) return false;
    BiffCursor c(tokens.substr(1), nullptr);
    row = widths_.rowBytes == 4 ? static_cast<long>(c.U32()) : static_cast<long>(c.U16());
    col = widths_.colBytes == 1 && !widths_.flagsInRow ? c.U8() : c.U16();
    return c.Ok();
}

void BiffTokenConverter::ReadAddress(BiffCursor& c, long& row, long& col, bool& rowRel, bool& colRel) {
    if (widths_.flagsInRow) {
        uint16_t r = c.U16();
        rowRel = (r & 0x8000) != 0;
        colRel = (r & 0x4000) != 0;
        row = r & 0x3FFF;
        col = c.U8();
        return;
    }
    row = widths_.rowBytes == 4 ? static_cast<long>(c.U32()) : static_cast<long>(c.U16());
    uint16_t cc = c.U16();
    rowRel = (cc & 0x8000) != 0;
    colRel = (cc & 0x4000) != 0;
    col = cc & 0x3FFF;
}

void BiffTokenConverter::ReadArea(BiffCursor& c, long& r1, long& r2, long& c1, long& c2, bool& r1Rel, bool& r2Rel,
                                  bool& c1Rel, bool& c2Rel) {
    if (widths_.flagsInRow) {
        uint16_t a = c.U16(), b = c.U16();
        r1Rel = (a & 0x8000) != 0;
        c1Rel = (a & 0x4000) != 0;
        r2Rel = (b & 0x8000) != 0;
        c2Rel = (b & 0x4000) != 0;
        r1 = a & 0x3FFF;
        r2 = b & 0x3FFF;
        c1 = c.U8();
        c2 = c.U8();
        return;
    }
    if (widths_.rowBytes == 4) {
        r1 = static_cast<long>(c.U32());
        r2 = static_cast<long>(c.U32());
    } else {
        r1 = c.U16();
        r2 = c.U16();
    }
    uint16_t a = c.U16(), b = c.U16();
    r1Rel = (a & 0x8000) != 0;
    c1Rel = (a & 0x4000) != 0;
    r2Rel = (b & 0x8000) != 0;
    c2Rel = (b & 0x4000) != 0;
    c1 = a & 0x3FFF;
    c2 = b & 0x3FFF;
}

bool BiffTokenConverter::ReadSheets(BiffCursor& c, long& first, long& last) {
    if (widths_.extern5) {
        int16_t ixals = c.I16();
        c.Skip(8);
        int16_t a = c.I16();
        int16_t b = c.I16();
        if (!c.Ok()) return false;
        // A negative index names this workbook; the sheets are given directly.
        if (ixals >= 0 || links_ == nullptr || a < 0 || b < 0 || a > b || b >= links_->sheetCount) return false;
        first = a;
        last = b;
        return true;
    }
    uint16_t ixti = c.U16();
    if (!c.Ok() || links_ == nullptr || ixti >= links_->externSheets.size()) return false;
    const BiffFormulaLinks::SheetSpan& span = links_->externSheets[ixti];
    if (span.first < 0 || span.last < span.first || span.last >= links_->sheetCount) return false;
    first = span.first;
    last = span.last;
    return true;
}

bool BiffTokenConverter::PushString(BiffCursor& c, DFormulaStream& out) {
    uint32_t count = widths_.stringCountBytes == 2 ? c.U16() : c.U8();
    DString s;
    if (widths_.strings != BiffTokenWidths::CODE_PAGE_BYTES) {
        bool wide = widths_.strings == BiffTokenWidths::UTF16 || (c.U8() & 0x01) != 0;
        std::u16string units;
        c.Chars16(count, wide, units);
        s = BiffUnicodeString(units);
    } else {
        s = BiffCodePageString(c.Bytes(count), links_ != nullptr ? links_->stringType : static_cast<long>(TYPE_WIN_ANSI));
    }
    if (!c.Ok()) return Fail("a string constant runs past the formula");
    DStringToken t;
    t.SetString(s);
    out.PushToken(&t);
    return true;
}

bool BiffTokenConverter::ReadArraySize(BiffCursor& extra, long& count) {
    long cols = static_cast<long>(extra.U8()) + 1;
    long rows = static_cast<long>(extra.U16()) + 1;
    if (!extra.Ok()) return Fail("an array constant lacks its values");
    if (cols * rows > kMaxArgs) return Fail("an array constant is too large");
    count = cols * rows;
    return true;
}

bool BiffTokenConverter::NumberElement(double v, std::unique_ptr<DToken>& element) {
    if (!std::isfinite(v)) return Fail("an array constant holds a number out of range");
    auto t = std::make_unique<DValueToken>();
    if (v == std::trunc(v) && v >= -32768.0 && v <= 32767.0) t->SetShortVal(static_cast<short>(v));
    else t->SetFloatVal(v);
    element = std::move(t);
    return true;
}

std::unique_ptr<DToken> BiffTokenConverter::BooleanElement(bool value) {
    auto t = std::make_unique<DFunctionToken>();
    t->SetType(value ? KPL_TRUE_FUNC : KPL_FALSE_FUNC);
    t->SetNumArgs(0);
    return t;
}

bool BiffTokenConverter::ReadArrayElement(BiffCursor& extra, std::unique_ptr<DToken>& element) {
    switch (extra.U8()) {
        case 0x01:
            return NumberElement(extra.F64(), element);
        case 0x02: {
            uint32_t count = widths_.strings != BiffTokenWidths::CODE_PAGE_BYTES ? extra.U16() : extra.U8();
            DString s;
            if (widths_.strings != BiffTokenWidths::CODE_PAGE_BYTES) {
                bool wide = widths_.strings == BiffTokenWidths::UTF16 || (extra.U8() & 0x01) != 0;
                std::u16string units;
                extra.Chars16(count, wide, units);
                s = BiffUnicodeString(units);
            } else {
                s = BiffCodePageString(extra.Bytes(count), links_ != nullptr ? links_->stringType : static_cast<long>(TYPE_WIN_ANSI));
            }
            auto t = std::make_unique<DStringToken>();
            t->SetString(s);
            element = std::move(t);
            return true;
        }
        case 0x04: {
            uint8_t b = extra.U8();
            extra.Skip(7);
            element = BooleanElement(b != 0);
            return true;
        }
        default:
            return Fail("an array constant holds an empty or error value");
    }
}

bool BiffTokenConverter::PushArray(BiffCursor& extra, DFormulaStream& out) {
    long n = 0;
    if (!ReadArraySize(extra, n)) return false;
    DArrayToken array;
    for (long i = 0; i < n; ++i) {
        std::unique_ptr<DToken> element;
        if (!ReadArrayElement(extra, element)) return false;
        if (!extra.Ok()) return Fail("an array constant runs past the formula");
        array.AddElement(element.get(), i);
    }
    out.PushToken(&array);
    Operand();
    return true;
}

void BiffTokenConverter::FillEnd(DLocationCoord& coord, long sheet, long row, long col, bool rowRel, bool colRel,
                                 bool offsets) {
    coord.SetSheet(sheet);
    if (colRel) {
        coord.SetColumn(offsets ? col : col - pos_.column);
        coord.SetColumnRelative();
    } else {
        coord.SetColumn(col);
        coord.SetColumnAbsolute();
    }
    if (rowRel) {
        coord.SetRow(offsets ? row : row - pos_.row);
        coord.SetRowRelative();
    } else {
        coord.SetRow(row);
        coord.SetRowAbsolute();
    }
}

bool BiffTokenConverter::PushReference(long sheetA, long sheetB, long r1, long c1, bool r1Rel, bool c1Rel, long r2,
                                       long c2, bool r2Rel, bool c2Rel, bool isArea, bool offsets,
                                       DFormulaStream& out) {
    if (offsets) {
        // Relative parts of shared formulas and names are signed offsets of the field's width.
        int rowBits = widths_.flagsInRow ? 14 : widths_.rowBytes * 8;
        int colBits = widths_.colBytes == 1 || widths_.rowBytes == 2 ? 8 : 14;
        if (r1Rel) r1 = SignExtend(r1, rowBits);
        if (r2Rel) r2 = SignExtend(r2, rowBits);
        if (c1Rel) c1 = SignExtend(c1, colBits);
        if (c2Rel) c2 = SignExtend(c2, colBits);
    }
    // Every part within the model's sheet: positions inside it, offsets less than its size.
    auto fits = [](long v, bool rel, long limit) { return rel ? v > -limit && v < limit : v >= 0 && v < limit; };
    if (!fits(r1, r1Rel, kModelRows) || !fits(r2, r2Rel, kModelRows) || !fits(c1, c1Rel, kModelColumns) ||
        !fits(c2, c2Rel, kModelColumns))
        return Fail("a reference outside the sheet");
    DLocationToken t;
    DLocationCoord start, end;
    if (isArea) {
        // Blocks over every row or every column of the version's sheet span the model's sheet,
        // so that whole columns and rows stay whole in every format.
        bool wholeColumns = !r1Rel && !r2Rel && r1 == 0 && r2 == widths_.rowLimit - 1;
        bool wholeRows = !c1Rel && !c2Rel && c1 == 0 && c2 == widths_.colLimit - 1;
        if (wholeColumns) r2 = kModelRows - 1;
        if (wholeRows && !wholeColumns) c2 = kModelColumns - 1;
        FillEnd(start, sheetA, r1, c1, r1Rel, c1Rel, offsets);
        FillEnd(end, sheetB, r2, c2, r2Rel, c2Rel, offsets);
        t.SetStartCoord(&start);
        t.SetEndCoord(&end);
    } else {
        FillEnd(start, sheetA, r1, c1, r1Rel, c1Rel, offsets);
        t.SetStartCoord(&start);
        if (sheetB != sheetA) {
            FillEnd(end, sheetB, r1, c1, r1Rel, c1Rel, offsets);
            t.SetEndCoord(&end);
        }
    }
    out.PushToken(&t);
    Operand();
    return true;
}

bool BiffTokenConverter::Convert(std::string_view tokens, std::string_view extra, const FormulaPosition& pos,
                                 bool relativeForm, DFormulaStream& out) {
    error_.clear();
    while (DToken* t = out.PopToken()) delete t;
    pos_ = pos;
    depth_ = 0;
    nesting_.clear();
    BiffCursor c(tokens, nullptr);
    BiffCursor extraCursor(extra, nullptr);
    bool ok = true;
    while (ok && c.Remaining() > 0) {
        uint8_t raw = c.U8();
        // Operand tokens come in three classes (reference, value, array) of one meaning.
        uint8_t ptg = raw >= 0x20 && raw < 0x80 ? static_cast<uint8_t>((raw & 0x1F) | 0x20) : raw;
        if (raw >= 0x80) {
            ok = Fail("unknown token");
            break;
        }
        long binary = BinaryType(ptg);
        if (binary >= 0) {
            ok = PushFunction(binary, 2, out);
            continue;
        }
        switch (ptg) {
            case PTG_UPLUS: ok = PushFunction(KPL_UPLUS, 1, out); break;
            case PTG_UMINUS: ok = PushFunction(KPL_UMINUS, 1, out); break;
            case PTG_PAREN: ok = PushFunction(KPL_PAREN, 1, out); break;
            case PTG_PERCENT:
                // The model has no percent operator: a division by 100.
                if (depth_ < 1) { ok = Fail("an operator lacks its operands"); break; }
                PushNumber(100, out);
                Operand();
                ok = PushFunction(KPL_DIV, 2, out);
                break;
            case PTG_MISSARG: {
                DToken missing;
                missing.SetType(KPL_INVALID_FUNC);
                out.PushToken(&missing);
                Operand();
                break;
            }
            case PTG_STR:
                ok = PushString(c, out);
                if (ok) Operand();
                break;
            case PTG_ATTR: {
                uint8_t flags = c.U8();
                uint16_t data = c.U16();
                if (flags & 0x04) {
                    // A choice's jump table.
                    c.Skip((static_cast<size_t>(data) + 1) * 2);
                } else if (flags & 0x10) {
                    ok = PushFunction(KPL_SUM_FUNC, 1, out);
                }
                break;
            }
            case PTG_ERR: {
                uint8_t code = c.U8();
                DFunctionToken f;
                f.SetType(code == 0x2A ? KPL_NA_FUNC : KPL_ERR_FUNC);
                f.SetNumArgs(0);
                out.PushFunctionToken(&f);
                Operand();
                break;
            }
            case PTG_BOOL: {
                uint8_t b = c.U8();
                DFunctionToken f;
                f.SetType(b ? KPL_TRUE_FUNC : KPL_FALSE_FUNC);
                f.SetNumArgs(0);
                out.PushFunctionToken(&f);
                Operand();
                break;
            }
            case PTG_INT:
                PushNumber(c.U16(), out);
                Operand();
                break;
            case PTG_NUM: {
                double v = c.F64();
                if (!std::isfinite(v)) { ok = Fail("a number out of range"); break; }
                PushNumber(v, out);
                Operand();
                break;
            }
            case PTG_ARRAY:
                c.Skip(static_cast<size_t>(widths_.arrayReserved));
                if (c.Ok()) ok = PushArray(extraCursor, out);
                break;
            case PTG_FUNC:
            case PTG_FUNCVAR: {
                long nargs = -1;
                if (ptg == PTG_FUNCVAR) nargs = c.U8() & 0x7F;
                uint16_t index = c.U16();
                if (!c.Ok()) break;
                if (index & 0x8000) { ok = Fail("a command in a formula"); break; }
                const BiffFunction* f = BiffFunctions::Find(index);
                long type = f != nullptr ? FunctionTypeOf(index) : -1;
                if (type < 0) {
                    ok = Fail(f != nullptr ? std::string("function ") + f->name + " has no token type"
                                           : "unknown function number " + std::to_string(index));
                    break;
                }
                if (nargs < 0) nargs = f->minArgs;
                if (nargs < f->minArgs || nargs > f->maxArgs) { ok = Fail("wrong argument count"); break; }
                ok = PushFunction(type, nargs, out);
                break;
            }
            case PTG_NAME: {
                uint32_t index = widths_.nameIndexBytes == 4 ? c.U32() : c.U16();
                c.Skip(static_cast<size_t>(widths_.nameTrailBytes));
                if (!c.Ok()) break;
                long id = -1;
                if (links_ != nullptr && index >= 1 && index <= links_->nameIDs.size()) id = links_->nameIDs[index - 1];
                if (id < 0) { ok = Fail("a name that cannot be used"); break; }
                DLocationToken t;
                t.SetRangeIndex(id);
                out.PushToken(&t);
                Operand();
                break;
            }
            case PTG_REF:
            case PTG_REFN: {
                long r, col;
                bool rr, cr;
                ReadAddress(c, r, col, rr, cr);
                if (!c.Ok()) break;
                bool offsets = ptg == PTG_REFN || relativeForm;
                ok = PushReference(-1, -1, r, col, rr, cr, r, col, rr, cr, false, offsets && ptg == PTG_REFN, out);
                break;
            }
            case PTG_AREA:
            case PTG_AREAN: {
                long r1, r2, c1, c2;
                bool r1r, r2r, c1r, c2r;
                ReadArea(c, r1, r2, c1, c2, r1r, r2r, c1r, c2r);
                if (!c.Ok()) break;
                ok = PushReference(-1, -1, r1, c1, r1r, c1r, r2, c2, r2r, c2r, true, ptg == PTG_AREAN, out);
                break;
            }
            case PTG_REF3D:
            case PTG_AREA3D: {
                long first = -1, last = -1;
                bool known = ReadSheets(c, first, last);
                long r1, r2, c1, c2;
                bool r1r, r2r, c1r, c2r;
                if (ptg == PTG_REF3D) {
                    ReadAddress(c, r1, c1, r1r, c1r);
                    r2 = r1;
                    c2 = c1;
                    r2r = r1r;
                    c2r = c1r;
                } else {
                    ReadArea(c, r1, r2, c1, c2, r1r, r2r, c1r, c2r);
                }
                if (!c.Ok()) break;
                if (!known) { ok = Fail("a reference to another workbook or a deleted sheet"); break; }
                // In names and shared formulas, 3-D relative parts are offsets as well.
                ok = PushReference(first, last, r1, c1, r1r, c1r, r2, c2, r2r, c2r, ptg == PTG_AREA3D, relativeForm, out);
                break;
            }
            case PTG_MEMAREA:
            case PTG_MEMERR:
            case PTG_MEMNOMEM:
                // The tokens of the reference expression follow: read them as they come.
                c.Skip(6);
                break;
            case PTG_MEMFUNC:
            case PTG_MEMAREAN:
            case PTG_MEMNOMEMN:
                c.Skip(2);
                break;
            case PTG_REFERR:
            case PTG_AREAERR:
            case PTG_REFERR3D:
            case PTG_AREAERR3D:
                ok = Fail("a reference to a deleted cell");
                break;
            case PTG_EXP:
            case PTG_TBL:
                ok = Fail("a shared, array or table formula reference out of place");
                break;
            case PTG_ISECT:
            case PTG_UNION:
            case PTG_RANGE:
                ok = Fail("a reference operator the model has no token for");
                break;
            case PTG_NAMEX:
                ok = Fail("a name of another workbook or add-in");
                break;
            default:
                ok = Fail("unknown token");
                break;
        }
        if (!c.Ok()) ok = Fail("the formula ends inside a token");
    }
    if (ok && (depth_ != 1 || out.GetNumTokens() != 1)) ok = Fail("the formula is not one expression");
    if (!ok) {
        out.InvalidateStream();
        return false;
    }
    return true;
}

}  // namespace ssmod
