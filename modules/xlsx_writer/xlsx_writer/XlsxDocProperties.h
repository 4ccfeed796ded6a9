// The xlsx writer's document properties: the workbook's document information as the
// file's core properties.
#ifndef SSMODULES_XLSX_WRITER_XLSXDOCPROPERTIES_H
#define SSMODULES_XLSX_WRITER_XLSXDOCPROPERTIES_H

struct lxw_workbook;
class DDocInfo;

namespace ssxlsx {

class XlsxExplain;

// Title, subject, author, keywords and description (as comments) of the document.
class XlsxDocProperties {
public:
    // Sets the properties of `book` from `info`; null arguments or an info without any text
    // set nothing. Returns SS_OK, or SSR_VALUE_OUT_OF_RANGE when the library refused them.
    static long Apply(lxw_workbook* book, const DDocInfo* info, XlsxExplain* explain);
};

}  // namespace ssxlsx

#endif
