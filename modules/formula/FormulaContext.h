// What a formula parser or renderer needs to know about the workbook around a formula:
// sheet names and named ranges, looked up by name or number.
#ifndef SSMOD_FORMULA_FORMULACONTEXT_H
#define SSMOD_FORMULA_FORMULACONTEXT_H

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class DWorkbook;

namespace ssmod {

// Sheet and name lookups for formulas; names are UTF-8. Implemented by readers (from what
// they have read so far) and by WorkbookFormulaContext (from a filled workbook).
class FormulaContext {
public:
    virtual ~FormulaContext();
    // The sheet number of a sheet name (compared without regard to ASCII case), or -1.
    virtual long FindSheet(std::string_view name) const = 0;
    // The name of sheet `sheet`, or an empty string for an unknown sheet.
    virtual std::string SheetName(long sheet) const = 0;
    // The ID of a named range (compared without regard to ASCII case), or -1.
    virtual long FindName(std::string_view name) const = 0;
    // The name of the named range with that ID, or an empty string.
    virtual std::string NameOf(long id) const = 0;
};

// A FormulaContext kept as two tables that its owner fills: sheets in order, names with IDs.
class TableFormulaContext : public FormulaContext {
public:
    // Appends a sheet; its number is the count before the call.
    void AddSheet(std::string_view name);
    // Records a named range under an ID; a later name with the same ID replaces the earlier one.
    void AddName(std::string_view name, long id);
    long FindSheet(std::string_view name) const override;
    std::string SheetName(long sheet) const override;
    long FindName(std::string_view name) const override;
    std::string NameOf(long id) const override;
    // The number of sheets added.
    long SheetCount() const { return static_cast<long>(sheets_.size()); }

private:
    std::vector<std::string> sheets_;
    std::unordered_map<std::string, long> sheetIndex_;
    std::unordered_map<std::string, long> nameIndex_;
    std::unordered_map<long, std::string> names_;
};

// A TableFormulaContext filled from a workbook's worksheet list and named-range list.
class WorkbookFormulaContext : public TableFormulaContext {
public:
    // Reads the sheet names and the named ranges (those with an ID) of `workbook`.
    explicit WorkbookFormulaContext(DWorkbook& workbook);
};

// Upper-case ASCII copy of a name, the key under which names are compared.
std::string FoldName(std::string_view name);

}  // namespace ssmod

#endif  // SSMOD_FORMULA_FORMULACONTEXT_H
