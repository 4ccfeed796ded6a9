// Sheet views and page setup.
#include "xlsx_reader/SheetSettings.h"

#include "formula/DStringToken.h"
#include "formula/DToken.h"
#include "formula/DTokenStream.h"
#include "formula/TextUtf8.h"
#include "foundation/DTwip.h"
#include "model/DCoord.h"
#include "model/DSSDimension.h"
#include "model/DWorksheet.h"
#include "settings/DCaption.h"
#include "settings/DMargins.h"
#include "settings/DPageBreakList.h"
#include "settings/DSplitInfo.h"
#include "xlsx_reader/ReadContext.h"
#include "xlsx_reader/XlsxNamespaces.h"
#include "xlsx_reader/XlsxText.h"
#include "xlsx_reader/XmlWalk.h"

#include <cmath>

namespace ssmod {
namespace xlsx {
namespace {

// Page breaks kept per direction.
constexpr long kMaxBreaks = 1026;

long PaneOf(std::string_view pane) {
    if (pane == "topLeft") return DSplitInfo::TOP_LEFT;
    if (pane == "topRight") return DSplitInfo::TOP_RIGHT;
    if (pane == "bottomLeft") return DSplitInfo::BOTTOM_LEFT;
    return DSplitInfo::BOTTOM_RIGHT;
}

// A length in inches, or -1.
double Inches(const sspkg::XmlReader& xml, std::string_view name) {
    double v = -1;
    if (!ParseDouble(Attr(xml, name), v) || v < 0 || v > 1000) return -1;
    return v;
}

void SetInches(double inches, long (DMargins::*set)(const DTwip*), DMargins& m) {
    if (inches < 0) return;
    DTwip t;
    t.SetInches(inches);
    (m.*set)(&t);
}

}  // namespace

bool ViewSettings::ReadPane(const sspkg::XmlReader& xml) {
    std::string_view state = Attr(xml, "state");
    double x = 0, y = 0;
    ParseDouble(Attr(xml, "xSplit"), x);
    ParseDouble(Attr(xml, "ySplit"), y);
    if (!(x >= 0 && x < 2147483647.0)) x = 0;
    if (!(y >= 0 && y < 2147483647.0)) y = 0;
    DSplitInfo split;
    long row = 0, col = 0;
    bool topLeft = ParseCellRef(Attr(xml, "topLeftCell"), row, col);
    if (state == "frozen" || state == "frozenSplit") {
        split.SetMode(DSplitInfo::FREEZE);
        long cols = static_cast<long>(x), rows = static_cast<long>(y);
        if (cols > kMaxColumns) cols = kMaxColumns;
        if (rows > kMaxRows) rows = kMaxRows;
        split.SetNumColFromLeft(cols);
        split.SetNumRowsFromTop(rows);
        if (!topLeft) {
            row = rows;
            col = cols;
        }
    } else {
        split.SetMode(DSplitInfo::SPLIT);
        // Split positions are in twentieths of a point.
        split.SetDistFromLeft(DTwip(static_cast<long>(std::lround(x))));
        split.SetDistFromTop(DTwip(static_cast<long>(std::lround(y))));
    }
    DCoord tl;
    tl.SetSheet(sheet_);
    tl.SetColumn(col);
    tl.SetRow(row);
    split.SetBottomRightPaneCoord(&tl);
    split.SetActivePane(PaneOf(Attr(xml, "activePane")));
    view_.SetSplitInfo(&split);
    return true;
}

bool ViewSettings::Read(sspkg::XmlReader& xml) {
    bool first = true;
    return WalkChildren(xml, [&](sspkg::XmlReader& x) {
        if (!first || !Is(x, NS_MAIN, "sheetView")) return x.Skip();
        first = false;
        any_ = true;
        selected_ = ParseBool(x.Attribute(NS_NONE, "tabSelected"), false);
        if (!ParseBool(x.Attribute(NS_NONE, "showGridLines"), true)) view_.SetGrids(DViewInfo::NO_GRIDS);
        if (!ParseBool(x.Attribute(NS_NONE, "showRowColHeaders"), true)) view_.SetHeadings(DViewInfo::NO_HEADINGS);
        long zoom = 0;
        if (ParseLong(Attr(x, "zoomScale"), 10, 400, zoom) && zoom != 100) view_.SetZoom(zoom);
        return WalkChildren(x, [&](sspkg::XmlReader& c) {
            if (Is(c, NS_MAIN, "pane")) ReadPane(c);
            return c.Skip();
        });
    });
}

void ViewSettings::Apply(DWorksheet& sheet) {
    if (any_) sheet.SetViewInfo(&view_);
}

bool PageSettings::Takes(std::string_view n) {
    return n == "printOptions" || n == "pageMargins" || n == "pageSetup" || n == "headerFooter" || n == "rowBreaks" ||
           n == "colBreaks";
}

bool PageSettings::Read(sspkg::XmlReader& xml) {
    std::string_view n = xml.Name();
    any_ = true;
    if (n == "printOptions") {
        // Only what differs from the defaults is set, so a sheet without settings keeps none.
        bool h = ParseBool(xml.Attribute(NS_NONE, "horizontalCentered"), false);
        bool v = ParseBool(xml.Attribute(NS_NONE, "verticalCentered"), false);
        if (h || v) {
            print_.SetCentering(h && v ? DPrintData::BOTH_CENTERING : h ? DPrintData::LEFT_TO_RIGHT : DPrintData::TOP_TO_BOTTOM);
        }
        if (ParseBool(xml.Attribute(NS_NONE, "headings"), false)) print_.SetHeadings(DPrintData::BOTH_HEADINGS);
        if (ParseBool(xml.Attribute(NS_NONE, "gridLines"), false)) print_.SetGrids(DPrintData::BOTH_GRIDS);
        return xml.Skip();
    }
    if (n == "pageMargins") {
        DMargins m;
        SetInches(Inches(xml, "left"), &DMargins::SetLeft, m);
        SetInches(Inches(xml, "right"), &DMargins::SetRight, m);
        SetInches(Inches(xml, "top"), &DMargins::SetTop, m);
        SetInches(Inches(xml, "bottom"), &DMargins::SetBottom, m);
        print_.SetMargins(&m);
        headerMargin_ = Inches(xml, "header");
        footerMargin_ = Inches(xml, "footer");
        return xml.Skip();
    }
    if (n == "pageSetup") {
        long v = 0;
        if (ParseLong(Attr(xml, "paperSize"), 1, 255, v)) print_.SetStdWinPaperType(v);
        std::string_view orientation = Attr(xml, "orientation");
        if (orientation == "landscape") print_.SetOrientation(DPrintData::LANDSCAPE);
        if (orientation == "portrait") print_.SetOrientation(DPrintData::PORTRAIT);
        if (ParseLong(Attr(xml, "scale"), 10, 400, v) && v != 100) print_.SetCompression(v);
        if (ParseLong(Attr(xml, "copies"), 2, 32767, v)) print_.SetNumOfCopies(v);
        return xml.Skip();
    }
    if (n == "headerFooter") {
        return WalkChildren(xml, [&](sspkg::XmlReader& x) {
            bool header = Is(x, NS_MAIN, "oddHeader");
            bool footer = Is(x, NS_MAIN, "oddFooter");
            if (!header && !footer) return x.Skip();
            std::string text;
            if (!x.ReadText(text)) return false;
            DCaption caption;
            ReadHeaderFooter(DecodeEscapes(text), caption);
            double margin = header ? headerMargin_ : footerMargin_;
            if (margin >= 0) {
                DTwip t;
                t.SetInches(margin);
                caption.SetHeight(&t);
            }
            if (header) print_.SetHeader(&caption);
            else print_.SetFooter(&caption);
            return true;
        });
    }
    if (n == "rowBreaks" || n == "colBreaks") {
        bool rows = n == "rowBreaks";
        DPageBreakList breaks;
        long count = 0;
        bool ok = WalkChildren(xml, [&](sspkg::XmlReader& x) {
            long id = 0;
            if (Is(x, NS_MAIN, "brk") && count < kMaxBreaks &&
                ParseLong(Attr(x, "id"), 0, rows ? kMaxRows - 1 : kMaxColumns - 1, id)) {
                breaks.SetPageBreak(id);
                ++count;
            }
            return x.Skip();
        });
        if (ok && count > 0) {
            if (rows) print_.SetRowPageBreakList(&breaks);
            else print_.SetColumnPageBreakList(&breaks);
        }
        return ok;
    }
    return xml.Skip();
}

void PageSettings::Apply(DWorksheet& sheet, PrintNames* names) {
    bool ranges = names != nullptr && (names->area || names->rowTitles || names->columnTitles);
    if (!any_ && !ranges) return;
    sheet.SetPrintData(&print_);
    // Copying print data leaves its ranges behind: they are set on the sheet's own copy.
    DPrintData* own = sheet.GetPrintData();
    if (names != nullptr && own != nullptr) {
        if (names->area) own->SetPrintArea(names->area.get());
        if (names->rowTitles) own->SetRowTitles(names->rowTitles.get());
        if (names->columnTitles) own->SetColumnTitles(names->columnTitles.get());
    }
}

void ReadHeaderFooter(std::string_view text, DCaption& caption) {
    DTokenStream* section = caption.GetCenterPrintStream();
    std::string pending;
    auto flush = [&]() {
        if (pending.empty()) return;
        DStringToken t;
        t.SetString(Utf8ToDString(pending));
        section->PushToken(&t);
        pending.clear();
    };
    auto field = [&](long type) {
        flush();
        DToken t;
        t.SetType(type);
        section->PushToken(&t);
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '&' || i + 1 >= text.size()) {
            pending.push_back(c);
            continue;
        }
        char code = text[++i];
        switch (code) {
            case '&': pending.push_back('&'); break;
            case 'L': flush(); section = caption.GetLeftPrintStream(); break;
            case 'C': flush(); section = caption.GetCenterPrintStream(); break;
            case 'R': flush(); section = caption.GetRightPrintStream(); break;
            case 'P': field(KPL_PAGE_NUMBER); break;
            case 'N': field(KPL_NUM_PAGES); break;
            case 'D': field(KPL_DATE); break;
            case 'T': field(KPL_TIME); break;
            case 'F': field(KPL_FILE_NAME); break;
            case '"': {
                // A font name and style, up to the closing quote.
                size_t close = text.find('"', i + 1);
                i = close == std::string_view::npos ? text.size() : close;
                break;
            }
            case 'K':
                // A colour: six hex digits, or a theme colour and tint (ttSnnn).
                i = std::min(text.size() - 1, i + 6);
                break;
            default:
                // A font size (digits) or a style switch (B, I, U, E, S, X, Y, A, Z, G ...).
                while (code >= '0' && code <= '9' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') ++i;
                break;
        }
    }
    flush();
}

}  // namespace xlsx
}  // namespace ssmod
