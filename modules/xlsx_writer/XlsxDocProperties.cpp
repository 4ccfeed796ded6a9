#include "xlsx_writer/XlsxDocProperties.h"

#include <xlsxwriter.h>

#include <string>

#include "SSStatus.h"
#include "foundation/DString.h"
#include "settings/DDocInfo.h"
#include "xlsx_writer/XlsxExplain.h"
#include "xlsx_writer/XlsxText.h"
#include "formula/TextUtf8.h"

namespace ssxlsx {

long XlsxDocProperties::Apply(lxw_workbook* book, const DDocInfo* info, XlsxExplain* explain) {
    if (book == nullptr || info == nullptr) return SS_OK;
    std::string title = XlsxText::PlainText(ssmod::DStringToUtf8(info->GetTitle()), "\xEF\xBF\xBD", false);
    std::string subject = XlsxText::PlainText(ssmod::DStringToUtf8(info->GetSubject()), "\xEF\xBF\xBD", false);
    std::string author = XlsxText::PlainText(ssmod::DStringToUtf8(info->GetAuthor()), "\xEF\xBF\xBD", false);
    std::string keywords = XlsxText::PlainText(ssmod::DStringToUtf8(info->GetKeywords()), "\xEF\xBF\xBD", false);
    std::string comments = XlsxText::PlainText(ssmod::DStringToUtf8(info->GetDescription()), "\xEF\xBF\xBD", false);
    if (!ssmod::DStringToUtf8(info->GetLastRevisor()).empty() && explain != nullptr) explain->Lost("last revisor");
    if (title.empty() && subject.empty() && author.empty() && keywords.empty() && comments.empty()) return SS_OK;
    lxw_doc_properties props = {};
    // The library copies the texts; these buffers only have to live through the call.
    props.title = title.empty() ? nullptr : &title[0];
    props.subject = subject.empty() ? nullptr : &subject[0];
    props.author = author.empty() ? nullptr : &author[0];
    props.keywords = keywords.empty() ? nullptr : &keywords[0];
    props.comments = comments.empty() ? nullptr : &comments[0];
    return workbook_set_properties(book, &props) == LXW_NO_ERROR ? SS_OK : SSR_VALUE_OUT_OF_RANGE;
}

}  // namespace ssxlsx
