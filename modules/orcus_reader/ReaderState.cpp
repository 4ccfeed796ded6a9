// Delivery of cells and the date arithmetic the reader shares.
#include "orcus_reader/ReaderState.h"

#include "SSStatus.h"
#include "model/DCell.h"
#include "sink/CellSink.h"

namespace ssmod {

void ReaderState::Deliver(DCell& cell, const DFormatRunList* runs) {
    long st = sink.Cell(cell, runs);
    if (SSIsError(st)) throw SinkStop{st};
    ++cells;
    if (progress != nullptr && (cells & 0xFFFF) == 0) progress(cells, progressData);
}


FormulaGrammar GrammarOf(int orcusGrammar, FormulaGrammar fallback) {
    switch (orcusGrammar) {
        case 1: return FormulaGrammar::R1C1;
        case 2: return FormulaGrammar::A1;
        case 3: return FormulaGrammar::OPENFORMULA;
        case 4: return FormulaGrammar::A1;
        default: return fallback;
    }
}

}  // namespace ssmod
