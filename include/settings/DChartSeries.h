// One data series of a chart.
#ifndef SSMODEL_SETTINGS_DCHARTSERIES_H
#define SSMODEL_SETTINGS_DCHARTSERIES_H

#include <fstream>
#include <memory>

#include "SSExport.h"

class DFormulaStream;

// One data series of a chart: its colours and flag word (stored uninterpreted) and the
// formulas giving its name and its values, which the series owns.
//
// Dump without a formula: the label line is ended and a line of its own follows, the indent
// and "** Name Formula Object is Undefined" (respectively "** Value Formula Object is
// Undefined").
class SSMODEL_API DChartSeries {
public:
    // Colours 0, no formulas, flags 0.
    DChartSeries();
    // Deletes both formulas.
    ~DChartSeries();
    // A deep copy: the new series owns clones of other's formulas.
    DChartSeries(const DChartSeries& other);
    // Replaces the whole state by a deep copy of other (formulas held before are deleted).
    DChartSeries& operator=(const DChartSeries& other);

    // The fill colour value.
    unsigned long GetColor() const { return color_; }
    // Stores the fill colour value (kept to 32 bits).
    void SetColor(unsigned long color);
    // The line colour value.
    unsigned long GetLineColor() const { return lineColor_; }
    // Stores the line colour value (kept to 32 bits).
    void SetLineColor(unsigned long color);
    // The marker colour value.
    unsigned long GetMarkerColor() const { return markerColor_; }
    // Stores the marker colour value (kept to 32 bits).
    void SetMarkerColor(unsigned long color);

    // The formula of the series name or NULL; owned by the series.
    DFormulaStream* GetNameFormula() const { return nameFormula_.get(); }
    // Adopts formula as the name formula. A formula held before is not deleted: its
    // ownership passes back to the caller (fetch it with GetNameFormula first).
    void SetNameFormula(DFormulaStream* formula);
    // The formula of the series values or NULL; owned by the series.
    DFormulaStream* GetValueFormula() const { return valueFormula_.get(); }
    // Adopts formula as the value formula. A formula held before is not deleted: its
    // ownership passes back to the caller (fetch it with GetValueFormula first).
    void SetValueFormula(DFormulaStream* formula);

    // The flag word.
    unsigned short GetSeriesFlags() const { return seriesFlags_; }
    // Stores the flag word.
    void SetSeriesFlags(unsigned short flags);

    // Writes the series: colours, both formulas and the flags.
    void DumpData(std::ofstream& out, long depth, char* indent);

private:
    void Swap(DChartSeries& other) noexcept;

    unsigned long color_;
    unsigned long lineColor_;
    unsigned long markerColor_;
    std::unique_ptr<DFormulaStream> nameFormula_;
    std::unique_ptr<DFormulaStream> valueFormula_;
    unsigned short seriesFlags_;
};

#endif  // SSMODEL_SETTINGS_DCHARTSERIES_H
