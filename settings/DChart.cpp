// A chart embedded in a worksheet, as a plain description.
#include "settings/DChart.h"

#include <new>
#include <utility>

#include "diagnostics/DumpHelpers.h"
#include "formula/DFormulaStream.h"
#include "settings/ChartDump.h"
#include "settings/DChartSeriesList.h"

using ssmodel_detail::EndLine;

// Holds the values of one chart and writes them out as readable text. Setters store what they are
// given without checking it, and the series list comes into being only when first asked for. The
// chart owns its category formula and series list, so copying duplicates both, and assignment goes
// through a full copy and a swap. Both axes start with a minimum and maximum of 0.0, which the
// dump reports as automatic scaling.
DChart::DChart()
    : sheetIndex_(0),
      chartType_(0),
      chartFlags_(0),
      majorXSpacing_(0.0),
      xMin_(0.0),
      xMax_(0.0),
      majorYSpacing_(0.0),
      yMin_(0.0),
      yMax_(0.0),
      seriesSize_(16),
      numberOfSeries_(0) {}

// Defaulted here, where the formula and series list headers are included, because unique_ptr needs
// the complete types to delete them.
DChart::~DChart() = default;

DChart::DChart(const DChart& other)
    : sheetIndex_(other.sheetIndex_),
      chartType_(other.chartType_),
      title_(other.title_),
      chartFlags_(other.chartFlags_),
      majorXSpacing_(other.majorXSpacing_),
      xMin_(other.xMin_),
      xMax_(other.xMax_),
      majorYSpacing_(other.majorYSpacing_),
      yMin_(other.yMin_),
      yMax_(other.yMax_),
      categoryAxisLabel_(other.categoryAxisLabel_),
      valueAxisLabel_(other.valueAxisLabel_),
      seriesSize_(other.seriesSize_),
      numberOfSeries_(other.numberOfSeries_),
      categoryFormula_(ssmodel_detail::CloneFormula(other.categoryFormula_.get())) {
    // The source list is tested first, so copying a chart without one does not create one. If the
    // allocation fails, the copy is left without a list.
    if (other.seriesList_) seriesList_.reset(new (std::nothrow) DChartSeriesList(*other.seriesList_));
}

DChart& DChart::operator=(const DChart& other) {
    if (this != &other) {
        // All duplication happens in this local copy, so the chart keeps its old content until the
        // swap; the old formula and list are then deleted along with the local.
        DChart copy(other);
        Swap(copy);
    }
    return *this;
}

// Every field has to be exchanged here, because assignment relies on it; one left out would keep
// its old value after an assignment. Owned objects only change hands, with nothing cloned.
void DChart::Swap(DChart& other) noexcept {
    std::swap(sheetIndex_, other.sheetIndex_);
    std::swap(chartType_, other.chartType_);
    std::swap(title_, other.title_);
    std::swap(chartFlags_, other.chartFlags_);
    std::swap(majorXSpacing_, other.majorXSpacing_);
    std::swap(xMin_, other.xMin_);
    std::swap(xMax_, other.xMax_);
    std::swap(majorYSpacing_, other.majorYSpacing_);
    std::swap(yMin_, other.yMin_);
    std::swap(yMax_, other.yMax_);
    std::swap(categoryAxisLabel_, other.categoryAxisLabel_);
    std::swap(valueAxisLabel_, other.valueAxisLabel_);
    std::swap(seriesSize_, other.seriesSize_);
    std::swap(numberOfSeries_, other.numberOfSeries_);
    categoryFormula_.swap(other.categoryFormula_);
    seriesList_.swap(other.seriesList_);
}

void DChart::SetSheetIndex(char index) { sheetIndex_ = index; }
void DChart::SetChartType(char type) { chartType_ = type; }
void DChart::SetChartTitle(DString title) { title_ = title; }
void DChart::SetChartFlags(short flags) { chartFlags_ = flags; }

void DChart::GetMajorXYSpacing(double& x, double& y) const {
    x = majorXSpacing_;
    y = majorYSpacing_;
}

void DChart::SetMajorXYSpacing(double x, double y) {
    majorXSpacing_ = x;
    majorYSpacing_ = y;
}

void DChart::GetMinMaxX(double& min, double& max) const {
    min = xMin_;
    max = xMax_;
}

// The order of the two values is not checked. Passing 0.0 for both makes the dump show the axis as
// automatic again.
void DChart::SetMinMaxX(double min, double max) {
    xMin_ = min;
    xMax_ = max;
}

void DChart::GetMinMaxY(double& min, double& max) const {
    min = yMin_;
    max = yMax_;
}

void DChart::SetMinMaxY(double min, double max) {
    yMin_ = min;
    yMax_ = max;
}

void DChart::SetCategoryAxisLabel(DString label) { categoryAxisLabel_ = label; }
void DChart::SetValueAxisLabel(DString label) { valueAxisLabel_ = label; }
// This count is stored apart from the series list: setting it neither adds nor removes series, so
// the caller has to keep the two in step.
void DChart::SetNumberOfSeries(short count) { numberOfSeries_ = count; }

// The chart takes ownership, so the caller must not delete the formula afterwards. The formula
// held before is let go without being deleted, and null leaves the chart with none.
void DChart::SetCategoryFormula(DFormulaStream* formula) {
    ssmodel_detail::AdoptFormula(categoryFormula_, formula);
}

// The list stays owned by the chart and is the same object on later calls. Null comes back only
// when its allocation fails, and the next call then tries again.
DChartSeriesList* DChart::GetSeriesList() {
    if (!seriesList_) seriesList_.reset(new (std::nothrow) DChartSeriesList());
    return seriesList_.get();
}

namespace {

// "Autocalc" for an automatic axis (minimum and maximum both 0.0), else "min/max".
void WriteScaling(std::ostream& out, double min, double max) {
    // Both ends must be exactly zero: 0.0 and 10.0 print as 0/10, while 0.0 and 0.0 print as
    // Autocalc.
    if (min == 0.0 && max == 0.0) {
        out << "Autocalc";
    } else {
        out << min << "/" << max;
    }
}

}  // namespace

void DChart::DumpData(std::ofstream& out, long depth, char* indent) {
    // The heading is written before the indent scope is opened, so it stands at the caller's
    // level.
    ssmodel_detail::WriteHeading(out, depth, indent, "<<********* Chart Data **********>>\n", "Chart Data:\n");
    ssmodel_detail::IndentScope deeper(indent, depth);
    const long nested = deeper.Depth();

    out << indent << "Sheet Index: " << sheetIndex_;
    EndLine(out);
    out << indent << "Chart Type: " << chartType_;
    EndLine(out);
    out << indent << "Chart Title: ";
    // No EndLine follows the string dumps here and for the axis labels, unlike the numeric fields;
    // the layout relies on the string's own dump to finish the line.
    title_.DumpData(out, nested, indent);
    out << indent << "Chart Flags: " << chartFlags_;
    EndLine(out);

    out << indent << "Major X Spacing: " << majorXSpacing_;
    EndLine(out);
    out << indent << "X Min/Max: ";
    WriteScaling(out, xMin_, xMax_);
    EndLine(out);
    out << indent << "Major Y Spacing: " << majorYSpacing_;
    EndLine(out);
    out << indent << "Y Min/Max: ";
    WriteScaling(out, yMin_, yMax_);
    EndLine(out);

    out << indent << "Category Axis Label: ";
    categoryAxisLabel_.DumpData(out, nested, indent);
    out << indent << "Value Axis Label: ";
    valueAxisLabel_.DumpData(out, nested, indent);

    out << indent << "Size of each series: " << seriesSize_;
    EndLine(out);
    out << indent << "Number of series: " << numberOfSeries_;
    EndLine(out);

    ssmodel_detail::DumpFormula(out, nested, indent, "Categories Formula: ", categoryFormula_.get(),
                                "** Categories Formula Object is Undefined\n");
    // The member is tested instead of calling GetSeriesList, which would create an empty list
    // merely by dumping. A chart without a list prints nothing here.
    if (seriesList_) seriesList_->DumpData(out, nested, indent);
}
