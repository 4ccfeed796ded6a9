// The defined names of an xlsx workbook: named ranges and formulas of workbook and sheet scope
// into the workbook's range list, and the print areas and titles that the reserved names hold.
#ifndef SSMOD_XLSX_READER_DEFINEDNAMES_H
#define SSMOD_XLSX_READER_DEFINEDNAMES_H

#include "xlsx_reader/WorkbookPart.h"

#include <vector>

namespace ssmod {
namespace xlsx {

struct ReadContext;

class DefinedNames {
public:
    explicit DefinedNames(ReadContext& ctx) : ctx_(ctx) {}
    // Adds the names; `modelSheet` maps a position in the file's sheet list to the model's
    // sheet number (-1 for a sheet the model does not keep). Every name is known before any is
    // read, so names may refer to names defined after them.
    void Apply(const std::vector<DefinedName>& names, const std::vector<long>& modelSheet);

private:
    void PrintRanges(const DefinedName& name, long sheet, bool titles);
    ReadContext& ctx_;
};

}  // namespace xlsx
}  // namespace ssmod

#endif  // SSMOD_XLSX_READER_DEFINEDNAMES_H
