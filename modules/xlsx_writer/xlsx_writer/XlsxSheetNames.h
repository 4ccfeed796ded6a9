// The xlsx writer's sheet names: the workbook's names made valid for xlsx, used alike for the
// sheets and for the formulas and names that refer to them.
#ifndef SSMODULES_XLSX_WRITER_XLSXSHEETNAMES_H
#define SSMODULES_XLSX_WRITER_XLSXSHEETNAMES_H

#include <string>
#include <vector>

class DWorkbook;

namespace ssxlsx {

// xlsx sheet names have at most 31 characters, none of []:*?/\ nor a control character, no
// apostrophe at either end, are not "History", and differ from each other without regard to
// case.
class XlsxSheetNames {
public:
    // The longest xlsx sheet name, in characters.
    static const size_t kMaxLength = 31;

    // The xlsx name of every sheet of `workbook`, in order: the sheet's own name when valid,
    // else the name with bad characters (control characters, U+FFFE, U+FFFF too) replaced
    // by '_' and malformed UTF-8 by U+FFFD, cut to length, an empty one replaced
    // by "SheetN" and a duplicate given "_2", "_3", ... Never fails.
    static std::vector<std::string> For(DWorkbook& workbook);
    // The same for a list of UTF-8 names.
    static std::vector<std::string> Valid(const std::vector<std::string>& names);
};

}  // namespace ssxlsx

#endif
