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

#include <charconv>
#include <cmath>
#include <cstdio>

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
