// The xlsx writer's page setup: a sheet's print settings as xlsx page setup, with header
// and footer captions rendered to xlsx header/footer codes.
#ifndef SSMODULES_XLSX_WRITER_XLSXPAGESETUP_H
#define SSMODULES_XLSX_WRITER_XLSXPAGESETUP_H

#include <string>

struct lxw_worksheet;
class DCaption;
class DPrintData;
class DTokenStream;

namespace ssxlsx {

class XlsxExplain;

// Writes paper (Windows paper codes), orientation, margins, header and footer, centering,
// printed grids and headings, scale, print area and titles and page breaks of one sheet.
class XlsxPageSetup {
public:
    // The longest header or footer text an xlsx file may carry.
    static const size_t kMaxCaptionLength = 255;

    // Renders one caption part (text and field tokens) to xlsx codes: &P page, &N pages,
    // &D date, &T time, &F file name; '&' in text is doubled. Other tokens are skipped.
    static std::string RenderPart(DTokenStream* part);
    // Renders a whole caption as "&L...&C...&R..." (empty parts left out); "" for null.
    static std::string RenderCaption(DCaption* caption);

    // Reports settings xlsx cannot hold to `explain` (may be null; not owned).
    explicit XlsxPageSetup(XlsxExplain* explain) : explain_(explain) {}

    // Applies `print` to `sheet`; null arguments do nothing. Settings left undefined in the
    // model keep the xlsx defaults. Returns SS_OK.
    long Apply(lxw_worksheet* sheet, DPrintData* print);

private:
    XlsxExplain* explain_;
};

}  // namespace ssxlsx

#endif
