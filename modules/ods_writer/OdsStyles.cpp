#include "ods_writer/OdsStyles.h"

#include <cstdio>

#include "common/BuiltInNumberFormats.h"
#include "format/DBorder.h"
#include "format/DBorderLine.h"
#include "format/DCellAttr.h"
#include "format/DColor.h"
#include "format/DFont.h"
#include "format/DFormatList.h"
#include "format/DStyle.h"
#include "format/DStyleMgr.h"
#include "format/DTextAttr.h"
#include "formula/TextUtf8.h"
#include "mapping/DRelationalDB.h"
#include "mapping/DRelationalFontDB.h"
#include "model/DWorkbook.h"
#include "numfmt/DNumFmt.h"
#include "numfmt/DNumFmtMapper.h"
#include "ods_writer/OdsSupport.h"
#include "package/XmlWriter.h"

namespace ssods {

namespace {

// Collects a writer's output in memory (styles are small).
class StringSink : public sspkg::ByteSink {
public:
    explicit StringSink(std::string& out) : out_(out) {}
    bool Write(const char* data, size_t n) override {
        out_.append(data, n);
        return true;
    }

private:
    std::string& out_;
};

// Each border-line kind as a width and a line style, indexed by kind.
struct Line {
    const char* width;
    const char* style;
};
const Line kLines[] = {
    {"0pt", "none"},        // NONE
    {"0.74pt", "solid"},    // THIN_SINGLE
    {"0.74pt", "dotted"},   // THIN_DOT
    {"0.74pt", "dashed"},   // THIN_DASH
    {"0.74pt", "dash-dot"}, // THIN_DOT_DASH
    {"1.76pt", "solid"},    // THICK_SINGLE
    {"1.76pt", "dotted"},   // THICK_DOT
    {"1.76pt", "dashed"},   // THICK_DASH
    {"1.76pt", "dash-dot"}, // THICK_DOT_DASH
    {"2.49pt", "solid"},    // EXTRA_THICK
    {"1.1pt", "double"},    // DOUBLE
};

std::string Points(double pt) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4gpt", pt);
    return buf;
}

}  // namespace

OdsStyles::OdsStyles(DWorkbook& workbook, OdsColors& colors, OdsExplain& explain)
    : workbook_(workbook), colors_(colors), explain_(explain) {}

void OdsStyles::TextProperties(DTextAttr* text, DFont* font, std::vector<std::pair<std::string, std::string>>& p) {
    if (font != nullptr) {
        DRelationalFontDB* db = workbook_.GetFontRLDB();
        std::string name = ssmod::DStringToUtf8(font->GetName(db));
        std::string clean;
        sspkg::XmlWriter::Sanitize(name, clean);
        if (!clean.empty()) {
            fonts_.emplace(clean, clean);
            p.push_back({"style:font-name", clean});
            std::string source = ssmod::DStringToUtf8(db->GetFontName(font->GetFontID()));
            if (!source.empty() && source != clean) explain_.FontSubstituted(source, clean);
        }
    }
    if (text == nullptr) return;
    double points = text->GetSize()->GetPoints();
    if (points > 0) p.push_back({"fo:font-size", Points(points)});
    if (text->IsBold()) p.push_back({"fo:font-weight", "bold"});
    if (text->IsItalic()) p.push_back({"fo:font-style", "italic"});
    if (text->IsStrikethrough()) p.push_back({"style:text-line-through-style", "solid"});
    if (text->IsSuperscript()) p.push_back({"style:text-position", "super 58%"});
    if (text->IsSubscript()) p.push_back({"style:text-position", "sub 58%"});
    if (text->IsOutline()) p.push_back({"style:text-outline", "true"});
    if (text->IsShadow()) p.push_back({"fo:text-shadow", "1pt 1pt"});
    if (text->IsUnderline()) {
        long kind = text->GetUnderline(workbook_.GetUnderlineRLDB());
        if (kind != text->GetUnderline()) explain_.UnderlineFallback(text->GetUnderline(), kind);
        if (kind == DTextAttr::SINGLE || kind == DTextAttr::DOUBLE || kind == DTextAttr::WIDE_UNDERLINE ||
            kind == DTextAttr::SINGLE_ACCOUNTING || kind == DTextAttr::DOUBLE_ACCOUNTING) {
            p.push_back({"style:text-underline-style", "solid"});
            bool dbl = kind == DTextAttr::DOUBLE || kind == DTextAttr::DOUBLE_ACCOUNTING;
            p.push_back({"style:text-underline-type", dbl ? "double" : "single"});
            p.push_back({"style:text-underline-width", kind == DTextAttr::WIDE_UNDERLINE ? "bold" : "auto"});
            p.push_back({"style:text-underline-color", "font-color"});
        }
    }
    std::string rgb = colors_.Resolve(text->GetColor());
    if (!rgb.empty()) p.push_back({"fo:color", rgb});
}

std::string OdsStyles::DataStyle(const std::string& given, OdsValueKind& kind) {
    // The built-in short date is shown as month/day/year with the year in full, whatever its
    // stored string says.
    const char* shortDate = ssmod::BuiltInFormatCode(14);
    std::string code = shortDate != nullptr && given == shortDate ? std::string("m/d/yyyy") : given;
    auto found = dataStyles_.find(code);
    if (found != dataStyles_.end()) {
        kind = found->second.second;
        return found->second.first;
    }
    std::string name = "N" + std::to_string(dataStyles_.size() + 1);
    StringSink sink(dataXml_);
    bool written = false;
    bool ok;
    {
        sspkg::XmlWriter xml(sink);
        ok = OdsNumberStyles::Write(code, name, xml, kind, written);
    }
    if (!ok) {
        // Not expressible: the mapper's closest supported format stands in.
        DNumFmt source;
        source.SetNumberFormat(code);
        const DNumFmt& mapped = workbook_.GetNumFmtMapper()->MapNumberFormat(source);
        std::string replacement = mapped.GetNumberFormatA();
        explain_.NumberFormatReplaced(code, replacement);
        sspkg::XmlWriter xml(sink);
        if (replacement == code || !OdsNumberStyles::Write(replacement, name, xml, kind, written)) written = false;
    } else {
        explain_.NumberFormatWritten();
    }
    if (!written) name.clear();
    dataStyles_[code] = {name, kind};
    return name;
}

void OdsStyles::Prepare() {
    DStyleMgr* mgr = workbook_.GetStyleMgr();
    long textCount = mgr->GetTextAttrList()->GetCount();
    texts_.assign(static_cast<size_t>(textCount > 0 ? textCount : 0), {});
    for (long i = 0; i < textCount; ++i) {
        DTextAttr* text = mgr->GetTextAttrByIndex(i);
        if (text != nullptr) TextProperties(text, mgr->GetFontByIndex(text->GetFont()), texts_[static_cast<size_t>(i)]);
    }
    long count = mgr->GetStyleList()->GetCount();
    cells_.assign(static_cast<size_t>(count > 0 ? count : 0), Cell());
    for (long i = 0; i < count; ++i) {
        DStyle* style = mgr->GetStyleByIndex(i);
        Cell& c = cells_[static_cast<size_t>(i)];
        c.name = "ce" + std::to_string(i + 1);
        if (style == nullptr) continue;
        if (DTextAttr* text = mgr->GetTextAttrByStyle(style)) TextProperties(text, mgr->GetFontByStyle(style), c.textProps);
        if (DBorder* border = mgr->GetBorderByStyle(style)) {
            DRelationalDB* db = workbook_.GetBorderLineRLDB();
            DBorder copy(*border);  // the side getters create missing sides: read a copy
            struct Side {
                DBorderLine* line;
                const char* name;
                const char* widths;
            };
            const Side sides[] = {
                {copy.GetLeftBorder(), "fo:border-left", "style:border-line-width-left"},
                {copy.GetRightBorder(), "fo:border-right", "style:border-line-width-right"},
                {copy.GetTopBorder(), "fo:border-top", "style:border-line-width-top"},
                {copy.GetBottomBorder(), "fo:border-bottom", "style:border-line-width-bottom"},
            };
            for (const Side& side : sides) {
                long kind = side.line->GetBorder(db);
                if (kind != side.line->GetBorder()) explain_.BorderFallback(side.line->GetBorder(), kind);
                if (kind == DBorderLine::NONE) {
                    // A side given as "no line" is written as such; an absent side is left out.
                    DBorder probe(*border);
                    DBorderLine* (DBorder::*get)(void) = side.name[10] == 'l' ? &DBorder::GetLeftBorder
                                                        : side.name[10] == 'r' ? &DBorder::GetRightBorder
                                                        : side.name[10] == 't' ? &DBorder::GetTopBorder
                                                                               : &DBorder::GetBottomBorder;
                    (probe.*get)();
                    if (border->IsEqual(&probe)) c.cellProps.push_back({side.name, "none"});
                }
                if (kind <= DBorderLine::NONE || kind > DBorderLine::DOUBLE) continue;
                // A line without a colour of its own is drawn in the automatic colour.
                std::string rgb = colors_.Resolve(side.line->GetColor());
                std::string value = std::string(kLines[kind].width) + " " + kLines[kind].style;
                if (!rgb.empty()) value += " " + rgb;
                c.cellProps.push_back({side.name, value});
                if (kind == DBorderLine::DOUBLE) c.cellProps.push_back({side.widths, "0.35pt 0.4pt 0.35pt"});
            }
        }
        if (DCellAttr* cell = mgr->GetCellAttrByStyle(style)) {
            DRelationalDB* db = workbook_.GetAlignmentRLDB();
            std::string rgb = colors_.Resolve(cell->GetBGColor());
            if (!rgb.empty()) c.cellProps.push_back({"fo:background-color", rgb});
            long h = cell->GetAlignment(db);
            if (h != cell->GetAlignment()) explain_.AlignmentFallback(cell->GetAlignment(), h);
            const char* align = h == DCellAttr::LEFT ? "start" : h == DCellAttr::CENTER ? "center"
                              : h == DCellAttr::RIGHT ? "end" : h == DCellAttr::JUSTIFY ? "justify"
                              : h == DCellAttr::FILL ? "start" : nullptr;
            if (align != nullptr) {
                c.cellProps.push_back({"style:text-align-source", "fix"});
                if (h == DCellAttr::FILL) c.cellProps.push_back({"style:repeat-content", "true"});
                c.paragraphProps.push_back({"fo:text-align", align});
            }
            long v = cell->GetVerticalAlignment(db);
            if (v != cell->GetVerticalAlignment()) explain_.AlignmentFallback(cell->GetVerticalAlignment(), v);
            if (v == DCellAttr::TOP) c.cellProps.push_back({"style:vertical-align", "top"});
            if (v == DCellAttr::VERTICAL_CENTER) c.cellProps.push_back({"style:vertical-align", "middle"});
            if (v == DCellAttr::BOTTOM) c.cellProps.push_back({"style:vertical-align", "bottom"});
            if (cell->IsWrap()) c.cellProps.push_back({"fo:wrap-option", "wrap"});
            if (cell->GetOrientation() == DCellAttr::VERTICAL) {
                c.cellProps.push_back({"style:direction", "ttb"});
            } else if (cell->GetRotation() != 0 && cell->GetRotation() >= -90 && cell->GetRotation() <= 90) {
                long angle = cell->GetRotation() < 0 ? 360 + cell->GetRotation() : cell->GetRotation();
                c.cellProps.push_back({"style:rotation-angle", std::to_string(angle)});
            }
            // Locked is the default; a reader that gave no lock state (-1) keeps it.
            if (cell->GetLock() == 0) c.cellProps.push_back({"style:cell-protect", "none"});
        }
        if (DNumFmt* numFmt = mgr->GetNumFmtByStyle(style)) {
            const std::string& code = numFmt->GetNumberFormatA();
            if (!code.empty()) c.dataStyle = DataStyle(code, c.kind);
        }
    }
}

void OdsStyles::WriteFontFaces(sspkg::XmlWriter& xml) const {
    xml.Start("office:font-face-decls");
    for (const auto& f : fonts_) {
        xml.Start("style:font-face");
        xml.Attribute("style:name", f.second);
        // A family name with spaces is quoted, as in CSS.
        xml.Attribute("svg:font-family", f.first.find(' ') != std::string::npos ? "'" + f.first + "'" : f.first);
        xml.End();
    }
    xml.End();
}

void OdsStyles::WriteAutomatic(sspkg::XmlWriter& xml) const {
    xml.Raw(dataXml_);
    auto props = [&xml](const char* element, const std::vector<std::pair<std::string, std::string>>& p) {
        if (p.empty()) return;
        xml.Start(element);
        for (const auto& a : p) xml.Attribute(a.first, a.second);
        xml.End();
    };
    for (const Cell& c : cells_) {
        xml.Start("style:style");
        xml.Attribute("style:name", c.name);
        xml.Attribute("style:family", "table-cell");
        if (!c.dataStyle.empty()) xml.Attribute("style:data-style-name", c.dataStyle);
        props("style:table-cell-properties", c.cellProps);
        props("style:paragraph-properties", c.paragraphProps);
        props("style:text-properties", c.textProps);
        xml.End();
    }
    for (size_t i = 0; i < texts_.size(); ++i) {
        xml.Start("style:style");
        xml.Attribute("style:name", "T" + std::to_string(i + 1));
        xml.Attribute("style:family", "text");
        props("style:text-properties", texts_[i]);
        xml.End();
    }
}

long OdsStyles::IndexOf(long ref) {
    if (ref < 0) return -1;
    auto it = indexOf_.find(ref);
    if (it != indexOf_.end()) return it->second;
    long index = workbook_.GetStyleMgr()->GetStyleIndexByID(ref);
    if (index < 0 || index >= static_cast<long>(cells_.size())) index = -1;
    indexOf_.emplace(ref, index);
    return index;
}

const std::string& OdsStyles::CellStyleName(long ref) {
    long i = IndexOf(ref);
    return i < 0 ? none_ : cells_[static_cast<size_t>(i)].name;
}

OdsValueKind OdsStyles::ValueKind(long ref) {
    long i = IndexOf(ref);
    return i < 0 ? OdsValueKind::FLOAT : cells_[static_cast<size_t>(i)].kind;
}

std::string OdsStyles::TextStyleName(long index) const {
    if (index < 0 || index >= static_cast<long>(texts_.size())) return std::string();
    return "T" + std::to_string(index + 1);
}

}  // namespace ssods
