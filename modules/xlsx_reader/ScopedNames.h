// The names formulas of an xlsx workbook resolve: its sheets, the workbook's defined names and
// the names scoped to one sheet, which shadow a workbook name of the same spelling on that sheet.
#ifndef SSMOD_XLSX_READER_SCOPEDNAMES_H
#define SSMOD_XLSX_READER_SCOPEDNAMES_H

#include "formula/FormulaContext.h"

#include <string>
#include <unordered_map>

namespace ssmod {
namespace xlsx {

class ScopedNames : public TableFormulaContext {
public:
    // Records a name visible only to formulas on sheet `sheet`.
    void AddSheetName(long sheet, std::string_view name, long id);
    // The sheet whose formulas are read next (-1: none).
    void SetCurrentSheet(long sheet) { current_ = sheet; }
    long FindName(std::string_view name) const override;
    std::string NameOf(long id) const override;

private:
    long current_ = -1;
    std::unordered_map<std::string, long> local_;  // sheet number, ':', folded name
    std::unordered_map<long, std::string> localNames_;
};

}  // namespace xlsx
}  // namespace ssmod

#endif  // SSMOD_XLSX_READER_SCOPEDNAMES_H
