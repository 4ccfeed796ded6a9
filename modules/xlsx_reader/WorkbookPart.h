// The workbook part of an xlsx package: its sheets in order, the date system, the active sheet
// and the defined names, as the file gives them.
#ifndef SSMOD_XLSX_READER_WORKBOOKPART_H
#define SSMOD_XLSX_READER_WORKBOOKPART_H

#include "package/Source.h"

#include <string>
#include <vector>

namespace ssmod {
namespace xlsx {

struct SheetEntry {
    std::string name;    // UTF-8, escapes decoded
    std::string relId;   // the relationship that names its part
    bool hidden = false; // hidden or very hidden
};

struct DefinedName {
    std::string name;
    std::string text;      // the formula text
    long localSheet = -1;  // the position in the sheet list of the sheet it is scoped to, or -1
};

class WorkbookPart {
public:
    // Reads the part; false with the reason in `why` when it is not well formed or names no sheet.
    bool Read(sspkg::ByteSource& part, std::string& why);
    std::vector<SheetEntry> sheets;
    std::vector<DefinedName> names;
    bool date1904 = false;
    long activeTab = -1;  // the position of the active sheet in `sheets`, -1 when not given
};

}  // namespace xlsx
}  // namespace ssmod

#endif  // SSMOD_XLSX_READER_WORKBOOKPART_H
