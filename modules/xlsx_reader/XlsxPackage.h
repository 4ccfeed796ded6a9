// Finding the workbook of an xlsx package: through [Content_Types].xml and the package
// relationships, never by fixed part names; transitional and strict packages alike.
#ifndef SSMOD_XLSX_READER_XLSXPACKAGE_H
#define SSMOD_XLSX_READER_XLSXPACKAGE_H

#include "package/Opc.h"
#include "package/Zip.h"

#include <string>
#include <string_view>

namespace ssmod {
namespace xlsx {

// True for the content types of a SpreadsheetML workbook part (workbook, macro-enabled,
// template, add-in); the binary workbook's type is not among them.
bool IsWorkbookType(std::string_view contentType);
// True for the binary workbook's content type.
bool IsBinaryWorkbookType(std::string_view contentType);

// The workbook part of an opened package; empty with the reason in `why` when there is none.
std::string FindWorkbookPart(const sspkg::ZipArchive& archive, const sspkg::ContentTypes& types,
                             const sspkg::Relationships& root, std::string& why);

}  // namespace xlsx
}  // namespace ssmod

#endif  // SSMOD_XLSX_READER_XLSXPACKAGE_H
