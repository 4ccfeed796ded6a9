// Helpers shared by the chart and chart-series classes: formula ownership and formula dumps.
#include "settings/ChartDump.h"

#include "diagnostics/DumpHelpers.h"
#include "formula/DFormulaStream.h"

namespace ssmodel_detail {

// Gives the chart classes cloning, adoption and dumping of formulas that may be absent, with a
// clone owned by the returned pointer.
std::unique_ptr<DFormulaStream> CloneFormula(const DFormulaStream* formula) {
    if (formula == nullptr) return nullptr;
    return std::unique_ptr<DFormulaStream>(formula->Clone());
}

void AdoptFormula(std::unique_ptr<DFormulaStream>& slot, DFormulaStream* formula) {
    if (slot.get() == formula) return;
    (void)slot.release();
    // The slot is empty by now, so this reset deletes nothing.
    slot.reset(formula);
}

void DumpFormula(std::ofstream& out, long depth, char* indent, const char* label, DFormulaStream* formula,
                 const char* undefined) {
    out << indent << label;
    if (formula != nullptr) {
        // No line end is written first, so the formula's own output continues on the label's line.
        formula->DumpData(out, depth, indent);
    } else {
        EndLine(out);
        out << indent << undefined;
    }
}

}  // namespace ssmodel_detail
