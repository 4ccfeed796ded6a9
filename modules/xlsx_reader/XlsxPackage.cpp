// The workbook part of a package.
#include "xlsx_reader/XlsxPackage.h"

namespace ssmod {
namespace xlsx {
namespace {

const char* const kWorkbookTypes[] = {
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml",
    "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml",
    "application/vnd.ms-excel.sheet.macroEnabled.main+xml",
    "application/vnd.ms-excel.template.macroEnabled.main+xml",
    "application/vnd.ms-excel.addin.macroEnabled.main+xml",
};

}  // namespace

bool IsWorkbookType(std::string_view type) {
    for (const char* t : kWorkbookTypes) {
        if (type == t) return true;
    }
    return false;
}

bool IsBinaryWorkbookType(std::string_view type) { return type == "application/vnd.ms-excel.sheet.binary.macroEnabled.main"; }

std::string FindWorkbookPart(const sspkg::ZipArchive& archive, const sspkg::ContentTypes& types,
                             const sspkg::Relationships& root, std::string& why) {
    if (const sspkg::Relationship* office = root.FirstOfKind("officeDocument")) {
        std::string_view type = types.TypeOf(office->target);
        if (IsWorkbookType(type) && archive.Find(office->target) != nullptr) return office->target;
        if (IsBinaryWorkbookType(type)) {
            why = "it is a binary (xlsb) workbook";
            return std::string();
        }
        if (!type.empty() && archive.Find(office->target) != nullptr) {
            why = "its main part is not a SpreadsheetML workbook";
            return std::string();
        }
    }
    // A package without a sound main relationship: the one part typed as a workbook.
    for (const char* t : kWorkbookTypes) {
        for (const std::string& part : types.PartsOfType(t)) {
            if (archive.Find(part) != nullptr) return part;
        }
    }
    why = "the package holds no SpreadsheetML workbook";
    return std::string();
}

}  // namespace xlsx
}  // namespace ssmod
