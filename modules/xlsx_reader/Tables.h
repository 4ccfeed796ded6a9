// The tables (list objects) of an xlsx workbook, read from the table parts of its sheets, and
// the structured references of formulas (Table1[Column], [@Column], Table1[#Totals]) rewritten
// as the cell ranges those tables cover.
#ifndef SSMOD_XLSX_READER_TABLES_H
#define SSMOD_XLSX_READER_TABLES_H

#include "package/Source.h"

#include <string>
#include <string_view>
#include <vector>

namespace ssmod {

class FormulaContext;

namespace xlsx {

struct TableInfo {
    std::string name;   // the display name formulas use
    long sheet = -1;
    long r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    long headerRows = 1, totalsRows = 0;
    std::vector<std::string> columns;  // UTF-8, escapes decoded
};

class Tables {
public:
    // Reads one table part of sheet `sheet`; false with the reason in `why` when it is not well
    // formed. A table without a sound range or name is left out.
    bool Read(sspkg::ByteSource& part, long sheet, std::string& why);
    // The table of that name (compared without regard to ASCII case), or null.
    const TableInfo* Find(std::string_view name) const;
    // The table whose range holds the cell, or null.
    const TableInfo* At(long sheet, long row, long col) const;
    bool Empty() const { return tables_.empty(); }

private:
    std::vector<TableInfo> tables_;
};

// Prepares formula text for the A1 parser: the _xlfn. and _xlws. prefixes of newer functions
// dropped, structured references replaced by A1 ranges. Reuses its buffer.
class FormulaText {
public:
    // Sheet names come from `sheets` (not owned).
    FormulaText(const Tables& tables, const FormulaContext& sheets) : tables_(tables), sheets_(sheets) {}
    // The text to parse for a formula of cell (row, col) of sheet `sheet`: `text` itself when
    // nothing needs changing, otherwise a view of the buffer (valid until the next call).
    std::string_view Prepare(std::string_view text, long sheet, long row, long col);

private:
    bool Structured(std::string_view text, size_t& i, const TableInfo& table, long sheet, long row);
    const Tables& tables_;
    const FormulaContext& sheets_;
    std::string out_;
};

}  // namespace xlsx
}  // namespace ssmod

#endif  // SSMOD_XLSX_READER_TABLES_H
