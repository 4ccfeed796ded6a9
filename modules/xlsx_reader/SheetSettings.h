// A sheet's settings outside its cells: the sheet view (zoom, grid lines, frozen and split
// panes, selection as the active sheet) and the page setup (margins, paper, orientation,
// scale, centering, header and footer, page breaks, print area and titles).
#ifndef SSMOD_XLSX_READER_SHEETSETTINGS_H
#define SSMOD_XLSX_READER_SHEETSETTINGS_H

#include "package/Xml.h"
#include "settings/DPrintData.h"
#include "settings/DViewInfo.h"

#include <string_view>

class DCaption;
class DWorksheet;

namespace ssmod {
namespace xlsx {

struct PrintNames;

// The first sheet view of a sheet.
class ViewSettings {
public:
    explicit ViewSettings(long sheet) : sheet_(sheet) {}
    // After the START of sheetViews: reads its first sheetView; false on malformed XML.
    bool Read(sspkg::XmlReader& xml);
    // Whether the view was saved as the selected tab.
    bool Selected() const { return selected_; }
    // Gives the worksheet the view, when the file described one.
    void Apply(DWorksheet& sheet);

private:
    bool ReadPane(const sspkg::XmlReader& xml);
    long sheet_;
    DViewInfo view_;
    bool any_ = false, selected_ = false;
};

// The page setup of a sheet.
class PageSettings {
public:
    // Reads one page-setup element of the worksheet (printOptions, pageMargins, pageSetup,
    // headerFooter, rowBreaks, colBreaks) after its START, consuming it; false on malformed XML
    // or an element that is none of those.
    bool Read(sspkg::XmlReader& xml);
    // True for the names Read takes.
    static bool Takes(std::string_view name);
    // Gives the worksheet its print data with the print ranges of the defined names.
    void Apply(DWorksheet& sheet, PrintNames* names);

private:
    DPrintData print_;
    double headerMargin_ = -1, footerMargin_ = -1;
    bool any_ = false;
};

// Fills `caption` from header or footer text with its &L &C &R sections and &P &N &D &T &F
// fields; font and colour codes are dropped, && is one ampersand.
void ReadHeaderFooter(std::string_view text, DCaption& caption);

}  // namespace xlsx
}  // namespace ssmod

#endif  // SSMOD_XLSX_READER_SHEETSETTINGS_H
