// A chart embedded in a worksheet, as a plain description.
#ifndef SSMODEL_SETTINGS_DCHART_H
#define SSMODEL_SETTINGS_DCHART_H

#include <fstream>
#include <memory>

#include "SSExport.h"
#include "foundation/DString.h"

class DChartSeriesList;
class DFormulaStream;

// A chart as a plain description: sheet, type, title, flags, axis scaling and labels, the
// formula of its categories and its series; the codes are stored uninterpreted.
//
// Dump without a category formula: the label line is ended and a line of its own follows,
// the indent and "** Categories Formula Object is Undefined".
class SSMODEL_API DChart {
public:
    // Sheet 0, type 0, empty texts, flags 0, automatic axes, series size 16, 0 series, no
    // category formula, no series list.
    DChart();
    // Deletes the category formula and the series list with its series.
    ~DChart();
    // A deep copy: the new chart owns a clone of the formula and copies of the series.
    DChart(const DChart& other);
    // Replaces the whole state by a deep copy of other (what this chart owned is deleted).
    DChart& operator=(const DChart& other);

    // The index of the sheet the chart belongs to.
    char GetSheetIndex() const { return sheetIndex_; }
    // Stores the sheet index.
    void SetSheetIndex(char index);
    // The chart type code.
    char GetChartType() const { return chartType_; }
    // Stores the chart type code.
    void SetChartType(char type);
    // A copy of the title.
    DString GetChartTitle() const { return title_; }
    // Stores the title.
    void SetChartTitle(DString title);
    // The flag word.
    short GetChartFlags() const { return chartFlags_; }
    // Stores the flag word.
    void SetChartFlags(short flags);

    // The major units of the X and Y axes.
    void GetMajorXYSpacing(double& x, double& y) const;
    // Stores the major units of the X and Y axes.
    void SetMajorXYSpacing(double x, double y);
    // The X axis minimum and maximum (both 0.0: automatic).
    void GetMinMaxX(double& min, double& max) const;
    // Stores the X axis minimum and maximum.
    void SetMinMaxX(double min, double max);
    // The Y axis minimum and maximum (both 0.0: automatic).
    void GetMinMaxY(double& min, double& max) const;
    // Stores the Y axis minimum and maximum.
    void SetMinMaxY(double min, double max);

    // A copy of the category axis label.
    DString GetCategoryAxisLabel() const { return categoryAxisLabel_; }
    // Stores the category axis label.
    void SetCategoryAxisLabel(DString label);
    // A copy of the value axis label.
    DString GetValueAxisLabel() const { return valueAxisLabel_; }
    // Stores the value axis label.
    void SetValueAxisLabel(DString label);

    // The size of each series: always 16.
    short GetSeriesSize() const { return seriesSize_; }
    // The number of series the reader gave (not tied to the series list).
    short GetNumberOfSeries() const { return numberOfSeries_; }
    // Stores the number of series.
    void SetNumberOfSeries(short count);

    // The formula of the category range or NULL; owned by the chart.
    DFormulaStream* GetCategoryFormula() const { return categoryFormula_.get(); }
    // Adopts formula as the category formula. A formula held before is not deleted: its
    // ownership passes back to the caller (fetch it with GetCategoryFormula first).
    void SetCategoryFormula(DFormulaStream* formula);
    // The series list, created empty on first call (NULL only when it cannot be made);
    // owned by the chart.
    DChartSeriesList* GetSeriesList();

    // Writes the chart: its values, the category formula and the series list.
    void DumpData(std::ofstream& out, long depth, char* indent);

private:
    void Swap(DChart& other) noexcept;

    char sheetIndex_;
    char chartType_;
    DString title_;
    short chartFlags_;
    double majorXSpacing_;
    double xMin_;
    double xMax_;
    double majorYSpacing_;
    double yMin_;
    double yMax_;
    DString categoryAxisLabel_;
    DString valueAxisLabel_;
    short seriesSize_;
    short numberOfSeries_;
    std::unique_ptr<DFormulaStream> categoryFormula_;
    std::unique_ptr<DChartSeriesList> seriesList_;
};

#endif  // SSMODEL_SETTINGS_DCHART_H
