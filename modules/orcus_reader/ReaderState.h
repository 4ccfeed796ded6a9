// What the import classes of the reader share while one file is read.
#ifndef SSMOD_ORCUS_READER_READERSTATE_H
#define SSMOD_ORCUS_READER_READERSTATE_H

#include "formula/FormulaContext.h"
#include "formula/FormulaParser.h"

#include <memory>
#include <string>
#include <vector>

class DCell;
class DFormatRunList;
class DWorkbook;

namespace ssmod {

class CellSink;

// Thrown from inside an import call to stop liborcus when the sink refuses a cell; caught
// by ReadSpreadsheet, never seen by its callers.
struct SinkStop {
    long status;
};

// One shared string: its UTF-16 text and, for rich text, its runs.
struct SharedString {
    std::basic_string<unsigned short> text;
    std::shared_ptr<DFormatRunList> runs;
};

// The reader's shared state: the workbook being filled, the sink, the sheet and name tables
// that formulas resolve against, the shared strings, and progress counters.
struct ReaderState {
    ReaderState(DWorkbook& wb, CellSink& s) : workbook(wb), sink(s), parser(&names) {}
    DWorkbook& workbook;
    CellSink& sink;
    TableFormulaContext names;
    FormulaParser parser;
    FormulaGrammar grammar = FormulaGrammar::A1;
    std::vector<SharedString> strings;
    long nextRangeID = 0;
    long cells = 0;
    long invalidFormulas = 0;
    long activeSheet = -1;
    // Day number of the date origin, counted as DaysFromCivil does.
    long originDays = 0;
    void (*progress)(long, void*) = nullptr;
    void* progressData = nullptr;

    // Hands a cell to the sink, counting it; throws SinkStop when the sink refuses.
    void Deliver(DCell& cell, const DFormatRunList* runs);
};

// Days since 1970-01-01 of a proleptic Gregorian date.
long DaysFromCivil(long y, long m, long d);

// The FormulaGrammar of a liborcus grammar code (1 xls-xml, 2 xlsx, 3 ods, 4 gnumeric).
FormulaGrammar GrammarOf(int orcusGrammar, FormulaGrammar fallback);

}  // namespace ssmod

#endif  // SSMOD_ORCUS_READER_READERSTATE_H
