// Cell values and styles as text.
#include "text_writer/CellText.h"

#include "format/DBorder.h"
#include "format/DBorderLine.h"
#include "format/DCellAttr.h"
#include "format/DColor.h"
#include "format/DStyle.h"
#include "format/DStyleMgr.h"
#include "format/DTextAttr.h"
#include "formula/DFormulaCell.h"
#include "formula/FormulaRenderer.h"
#include "formula/TextUtf8.h"
#include "foundation/DTwip.h"
#include "model/DCell.h"
#include "model/DIntCell.h"
#include "model/DLabelCell.h"
#include "model/DValueCell.h"
#include "model/DWorkbook.h"
#include "numfmt/DNumFmt.h"
#include "SSStatus.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ssconv {

void AppendCellValueText(DCell& cell, std::string& out) {
    if (cell.GetType() == 2) {
        auto& v = static_cast<DValueCell&>(cell);
        if (!v.IsValueNA() && !v.IsValueERR()) {
            double d = v.GetValue();
            char buf[64];
            // Whole numbers print exactly as integers, much faster than the shortest-double form.
            if (d == std::trunc(d) && std::fabs(d) < 9007199254740992.0) {
                auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(d));
                out.append(buf, r.ptr);
                return;
            }
            if (std::isfinite(d)) {
                auto r = std::to_chars(buf, buf + sizeof buf, d);
                out.append(buf, r.ptr);
                return;
            }
        }
    }
    out += CellValueText(cell);
}

std::string CellValueText(DCell& cell) {
    switch (cell.GetType()) {
        case 1: return ssmod::DStringToUtf8(static_cast<DLabelCell&>(cell).GetLabel());
        case 2: {
            auto& v = static_cast<DValueCell&>(cell);
            if (v.IsValueNA()) return "#N/A";
            if (v.IsValueERR()) return "#VALUE!";
            return ssmod::NumberText(v.GetValue());
        }
        case 3: {
            auto& v = static_cast<DIntCell&>(cell);
            if (v.IsBoolean()) return v.GetValue() != 0 ? "TRUE" : "FALSE";
            return std::to_string(v.GetValue());
        }
        case 4: {
            auto& f = static_cast<DFormulaCell&>(cell);
            if (f.IsValueSTR()) return ssmod::DStringToUtf8(f.GetStringValue());
            if (f.IsValueBOOLEAN()) return f.GetFloatValue() != 0 ? "TRUE" : "FALSE";
            if (f.IsValueNA()) return "#N/A";
            if (f.IsValueERR()) return "#VALUE!";
            return ssmod::NumberText(f.GetFloatValue());
        }
        default: return std::string();
    }
}

const char* CellKindName(DCell& cell) {
    switch (cell.GetType()) {
        case 1: return "LABEL";
        case 2: {
            auto& v = static_cast<DValueCell&>(cell);
            return v.IsValueNA() || v.IsValueERR() ? "ERROR" : "NUMBER";
        }
        case 3: return static_cast<DIntCell&>(cell).IsBoolean() ? "LOGICAL" : "INTEGER";
        case 4: return "FORMULA";
        default: return "EMPTY";
    }
}

namespace {

const char* const kLineNames[] = {"NONE", "THIN_SINGLE", "THIN_DOT", "THIN_DASH", "THIN_DOT_DASH", "THICK_SINGLE",
                                  "THICK_DOT", "THICK_DASH", "THICK_DOT_DASH", "EXTRA_THICK", "DOUBLE"};
const char* const kAlignNames[] = {"LEFT", "CENTER", "RIGHT", "FILL", "GENERAL", "JUSTIFY",
                                   "TOP", "VERTICAL_CENTER", "8", "BOTTOM"};

std::string Hex(unsigned long rgb) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%06lX", rgb & 0xFFFFFFUL);
    return buf;
}

std::string Line(const char* side, DBorderLine* line) {
    std::string s = std::string(" ") + side + "=";
    long k = line->GetBorder();
    s += (k >= 0 && k <= 10) ? kLineNames[k] : std::to_string(k);
    if (DColor* c = line->GetColor()) s += "/" + Hex(c->GetStoredRGB());
    return s;
}

}  // namespace

std::string StyleText(DWorkbook& workbook, long styleID) {
    if (styleID < 0) return "no style";
    DStyleMgr* mgr = workbook.GetStyleMgr();
    long index = mgr->GetStyleIndexByID(styleID);
    DStyle* style = mgr->GetStyleByIndex(index);
    if (style == nullptr) return "style ID " + std::to_string(styleID) + " unknown";
    std::string s = "style #" + std::to_string(index) + ":";
    if (DTextAttr* t = mgr->GetTextAttrByIndex(style->GetTextAttr())) {
        s += " text";
        if (t->GetSize()->GetTwips() >= 0) s += " " + ssmod::NumberText(t->GetSize()->GetPoints()) + "pt";
        if (t->IsBold()) s += " bold";
        if (t->IsItalic()) s += " italic";
        if (t->IsUnderline()) s += " underline";
        if (t->IsStrikethrough()) s += " strike";
        if (DColor* c = t->GetColor()) s += " " + Hex(c->GetStoredRGB());
        s += ";";
    }
    if (DBorder* b = mgr->GetBorderByIndex(style->GetBorder())) {
        if (b->HasBorders()) {
            s += " border";
            if (b->GetLeftBorder()->HasBorder()) s += Line("left", b->GetLeftBorder());
            if (b->GetRightBorder()->HasBorder()) s += Line("right", b->GetRightBorder());
            if (b->GetTopBorder()->HasBorder()) s += Line("top", b->GetTopBorder());
            if (b->GetBottomBorder()->HasBorder()) s += Line("bottom", b->GetBottomBorder());
            s += ";";
        }
    }
    if (DCellAttr* a = mgr->GetCellAttrByIndex(style->GetCellAttr())) {
        long h = a->GetAlignment(), v = a->GetVerticalAlignment();
        s += " align ";
        s += (h >= 0 && h <= 9) ? kAlignNames[h] : std::to_string(h);
        s += "/";
        s += (v >= 0 && v <= 9) ? kAlignNames[v] : std::to_string(v);
        if (a->IsWrap()) s += " wrap";
        if (a->GetLock() == 1) s += " locked";
        if (DColor* c = a->GetBGColor()) s += " fill " + Hex(c->GetStoredRGB());
        s += ";";
    }
    if (DNumFmt* n = mgr->GetNumFmtByIndex(style->GetNumFmt())) {
        s += " format \"" + n->GetNumberFormatA() + "\"";
    }
    return s;
}

NumberShape ShapeOfStyle(DWorkbook& workbook, long styleID) {
    NumberShape shape;
    if (styleID < 0) return shape;
    DStyleMgr* mgr = workbook.GetStyleMgr();
    DStyle* style = mgr->GetStyleByIndex(mgr->GetStyleIndexByID(styleID));
    if (style == nullptr) return shape;
    DNumFmt* fmt = mgr->GetNumFmtByIndex(style->GetNumFmt());
    if (fmt == nullptr || !fmt->IsDateTimeFormat()) return shape;
    const bool date = fmt->IsDateFormat(), time = fmt->IsTimeFormat();
    bool elapsed = false;
    long pos = 0, type = 0;
    char text[256];
    for (;;) {
        long before = pos;
        long st = fmt->GetNextTokenStrAt(pos, type, text, sizeof text);
        if (type == DNumFmt::TOKEN_END || pos == before) break;
        if (SSIsError(st)) continue;
        if ((type == DNumFmt::TOKEN_HOUR || type == DNumFmt::TOKEN_MINUTE || type == DNumFmt::TOKEN_SECOND) &&
            text[0] == '[') {
            elapsed = true;
        }
        if (type == DNumFmt::TOKEN_SUBSECOND) {
            size_t digits = std::strlen(text) > 0 ? std::strlen(text) - 1 : 0;
            shape.subsecond = static_cast<unsigned char>(digits > 3 ? 3 : digits);
        }
    }
    if (date && time) shape.kind = NumberShape::DATE_TIME;
    else if (date) shape.kind = NumberShape::DATE;
    else shape.kind = elapsed ? NumberShape::ELAPSED : NumberShape::TIME;
    return shape;
}

namespace {

// The civil date of a count of days since 1970-01-01.
void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
}

void Two(unsigned v, std::string& out) {
    out.push_back(static_cast<char>('0' + v / 10 % 10));
    out.push_back(static_cast<char>('0' + v % 10));
}

}  // namespace

bool AppendIsoDateTime(double serial, NumberShape shape, std::string& out) {
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466.0) return false;
    static const long long kScale[] = {1, 10, 100, 1000};
    const long long scale = kScale[shape.subsecond];
    const long long perDay = 86400LL * scale;
    const long long units = std::llround(serial * static_cast<double>(perDay));
    long long days = units / perDay;
    long long inDay = units % perDay;
    const bool withDate = shape.kind == NumberShape::DATE || shape.kind == NumberShape::DATE_TIME;
    if (withDate) {
        if (days > 2958465) return false;
        if (days == 60) {
            out += "1900-02-29";  // the day the 1900 date system counts that the calendar lacks
        } else {
            // Serial 1 is 1900-01-01; past the extra day, day 0 is 1899-12-30.
            long long fromEpoch = days - (days < 60 ? 25568 : 25569);
            if (days == 0) fromEpoch = -25569;
            long long y;
            unsigned m, d;
            CivilFromDays(fromEpoch, y, m, d);
            char buf[32];
            std::snprintf(buf, sizeof buf, "%04lld-", y);
            out += buf;
            Two(m, out);
            out.push_back('-');
            Two(d, out);
        }
        if (shape.kind == NumberShape::DATE) return true;
        out.push_back('T');
    }
    long long seconds = inDay / scale;
    long long hours = seconds / 3600;
    if (shape.kind == NumberShape::ELAPSED) hours += days * 24;
    const unsigned minutes = static_cast<unsigned>(seconds / 60 % 60), secs = static_cast<unsigned>(seconds % 60);
    if (hours >= 100) out += std::to_string(hours);
    else Two(static_cast<unsigned>(hours), out);
    out.push_back(':');
    Two(minutes, out);
    out.push_back(':');
    Two(secs, out);
    if (shape.subsecond > 0) {
        out.push_back('.');
        long long part = inDay % scale;
        for (long long div = scale / 10; div > 0; div /= 10) out.push_back(static_cast<char>('0' + part / div % 10));
    }
    return true;
}

bool CellNumber(DCell& cell, double& value) {
    switch (cell.GetType()) {
        case 2: {
            auto& v = static_cast<DValueCell&>(cell);
            if (v.IsValueNA() || v.IsValueERR()) return false;
            value = v.GetValue();
            return true;
        }
        case 3: {
            auto& v = static_cast<DIntCell&>(cell);
            if (v.IsBoolean()) return false;
            value = static_cast<double>(v.GetValue());
            return true;
        }
        case 4: {
            auto& f = static_cast<DFormulaCell&>(cell);
            if (f.IsValueSTR() || f.IsValueBOOLEAN() || f.IsValueNA() || f.IsValueERR()) return false;
            value = f.GetFloatValue();
            return true;
        }
        default: return false;
    }
}

std::string SafeFilePart(const std::string& name) {
    std::string s = name;
    for (char& c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F || c == ':' || c == '*' || c == '?' || c == '"' ||
            c == '<' || c == '>' || c == '|') {
            c = '_';
        }
    }
    if (!s.empty() && s[0] == '.') s[0] = '_';
    if (s.empty()) s = "sheet";
    return s;
}

}  // namespace ssconv
