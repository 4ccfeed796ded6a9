// Helpers shared by the chart and chart-series classes: formula ownership and formula dumps.
#ifndef SSMODEL_SETTINGS_CHARTDUMP_H
#define SSMODEL_SETTINGS_CHARTDUMP_H

#include <fstream>
#include <memory>

class DFormulaStream;

namespace ssmodel_detail {

// A clone of formula, or none for NULL.
std::unique_ptr<DFormulaStream> CloneFormula(const DFormulaStream* formula);

// Makes `slot` hold formula. The formula held before is released, not deleted: its
// ownership passes back to whoever replaces it.
void AdoptFormula(std::unique_ptr<DFormulaStream>& slot, DFormulaStream* formula);

// Writes indent + label, then the formula's own dump at `depth`; without a formula the
// label line is ended and indent + `undefined` follows on a line of its own.
void DumpFormula(std::ofstream& out, long depth, char* indent, const char* label, DFormulaStream* formula,
                 const char* undefined);

}  // namespace ssmodel_detail

#endif  // SSMODEL_SETTINGS_CHARTDUMP_H
