// What the parts of one xlsx read share: the package, the workbook being filled, the sink, the
// names formulas resolve, the style and string tables, counters and the first failure.
#ifndef SSMOD_XLSX_READER_READCONTEXT_H
#define SSMOD_XLSX_READER_READCONTEXT_H

#include "formula/FormulaParser.h"
#include "model/DSSDimension.h"
#include "package/Opc.h"
#include "package/Zip.h"
#include "registry/Reader.h"
#include "xlsx_reader/ScopedNames.h"
#include "xlsx_reader/SharedStrings.h"
#include "xlsx_reader/StyleSheet.h"
#include "xlsx_reader/Tables.h"

#include <memory>
#include <string>
#include <vector>

class DCell;
class DFormatRunList;
class DWorkbook;

namespace ssmod {

class CellSink;

namespace xlsx {

// Print ranges a sheet takes from the defined names.
struct PrintNames {
    std::unique_ptr<DSSDimension> area, rowTitles, columnTitles;
};

struct ReadContext {
    ReadContext(DWorkbook& wb, CellSink& s, const ReadOptions& o)
        : workbook(wb), sink(s), options(o), parser(&names), styles(wb), text(tables, names) {}

    DWorkbook& workbook;
    CellSink& sink;
    const ReadOptions& options;
    sspkg::ZipArchive archive;
    ScopedNames names;
    FormulaParser parser;
    StyleSheet styles;
    SharedStrings strings;
    Tables tables;
    FormulaText text;
    std::vector<PrintNames> printNames;  // by sheet
    bool date1904 = false;
    long nextRangeID = 0;
    long cells = 0;
    long invalidFormulas = 0;

    ReadError error = ReadError::NONE;
    long status = 0;
    std::string message;

    // Records damage (the first reason wins); returns false for the caller to pass on.
    bool Damaged(const std::string& why) {
        if (error == ReadError::NONE) {
            error = ReadError::DAMAGED;
            message = why;
        }
        return false;
    }
    // A sink status: false (recorded) when it is an error.
    bool SinkOk(long st);
    // Opens a part for reading, inflated on a thread of its own when `prefetch`; null (damage
    // recorded) when the part is missing.
    std::unique_ptr<sspkg::ByteSource> OpenPart(const std::string& part, bool prefetch = false);
};

}  // namespace xlsx
}  // namespace ssmod

#endif  // SSMOD_XLSX_READER_READCONTEXT_H
