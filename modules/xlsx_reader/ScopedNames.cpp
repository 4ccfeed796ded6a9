// Sheet-scoped names before workbook names.
#include "xlsx_reader/ScopedNames.h"

namespace ssmod {
namespace xlsx {

void ScopedNames::AddSheetName(long sheet, std::string_view name, long id) {
    local_[std::to_string(sheet) + ":" + FoldName(name)] = id;
    localNames_[id] = std::string(name);
}

long ScopedNames::FindName(std::string_view name) const {
    if (current_ >= 0 && !local_.empty()) {
        auto it = local_.find(std::to_string(current_) + ":" + FoldName(name));
        if (it != local_.end()) return it->second;
    }
    return TableFormulaContext::FindName(name);
}

std::string ScopedNames::NameOf(long id) const {
    auto it = localNames_.find(id);
    if (it != localNames_.end()) return it->second;
    return TableFormulaContext::NameOf(id);
}

}  // namespace xlsx
}  // namespace ssmod
