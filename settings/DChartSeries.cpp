// One data series of a chart.
#include "settings/DChartSeries.h"

#include <new>
#include <utility>

#include "diagnostics/DumpHelpers.h"
#include "formula/DFormulaStream.h"
#include "settings/ChartDump.h"

using ssmodel_detail::EndLine;

// Holds the colours, flags and two optional formulas of one chart series and dumps them as an
// indented text record. The formulas are held by smart pointers: copying goes through
// CloneFormula, and the formula setters pass the slot and the new pointer to AdoptFormula.
// Assignment builds a complete copy first and then swaps it in.
DChartSeries::DChartSeries() : color_(0), lineColor_(0), markerColor_(0), seriesFlags_(0) {}

DChartSeries::~DChartSeries() = default;

DChartSeries::DChartSeries(const DChartSeries& other)
    : color_(other.color_),
      lineColor_(other.lineColor_),
      markerColor_(other.markerColor_),
      nameFormula_(ssmodel_detail::CloneFormula(other.nameFormula_.get())),
      valueFormula_(ssmodel_detail::CloneFormula(other.valueFormula_.get())),
      seriesFlags_(other.seriesFlags_) {}

DChartSeries& DChartSeries::operator=(const DChartSeries& other) {
    if (this != &other) {
        // If copying throws, this object is still unchanged. After the swap the local holds the
        // old formulas and releases them at the end of the block.
        DChartSeries copy(other);
        Swap(copy);
    }
    return *this;
}

// Must exchange the same members that the copy constructor copies; a field left out here would
// keep its old value after an assignment.
void DChartSeries::Swap(DChartSeries& other) noexcept {
    std::swap(color_, other.color_);
    std::swap(lineColor_, other.lineColor_);
    std::swap(markerColor_, other.markerColor_);
    nameFormula_.swap(other.nameFormula_);
    valueFormula_.swap(other.valueFormula_);
    std::swap(seriesFlags_, other.seriesFlags_);
}

// The mask keeps the low 32 bits where unsigned long is wider: 0x1FF0000FF is stored as
// 0xFF0000FF. The two setters below do the same.
void DChartSeries::SetColor(unsigned long color) { color_ = color & 0xFFFFFFFFUL; }
void DChartSeries::SetLineColor(unsigned long color) { lineColor_ = color & 0xFFFFFFFFUL; }
void DChartSeries::SetMarkerColor(unsigned long color) { markerColor_ = color & 0xFFFFFFFFUL; }

void DChartSeries::SetNameFormula(DFormulaStream* formula) {
    ssmodel_detail::AdoptFormula(nameFormula_, formula);
}

void DChartSeries::SetValueFormula(DFormulaStream* formula) {
    ssmodel_detail::AdoptFormula(valueFormula_, formula);
}

void DChartSeries::SetSeriesFlags(unsigned short flags) { seriesFlags_ = flags; }

void DChartSeries::DumpData(std::ofstream& out, long depth, char* indent) {
    ssmodel_detail::WriteHeading(out, depth, indent, "<<********* ChartSeries Data **********>>\n",
                                 "ChartSeries Data:\n");
    {
        ssmodel_detail::IndentScope deeper(indent, depth);
        const long nested = deeper.Depth();

        out << indent << "Color: ";
        EndLine(out);
        // The indent is written twice, which places the value deeper than its heading.
        out << indent << indent << "Color: " << color_;
        EndLine(out);
        EndLine(out);

        out << indent << "Line Color: " << lineColor_;
        EndLine(out);
        EndLine(out);
        out << indent << "Marker Color: " << markerColor_;
        EndLine(out);
        EndLine(out);

        // The pointer may be null when no formula is set; the last argument is the text for that
        // case.
        ssmodel_detail::DumpFormula(out, nested, indent, "Name Formula String: ", nameFormula_.get(),
                                    "** Name Formula Object is Undefined\n");
        ssmodel_detail::DumpFormula(out, nested, indent, "Value Formula String: ", valueFormula_.get(),
                                    "** Value Formula Object is Undefined\n");

        out << indent << "Series Flags: " << seriesFlags_;
        EndLine(out);
        EndLine(out);
    }
    ssmodel_detail::WriteTopClosing(out, depth, indent, ssmodel_detail::kTopClosingAngled);
}
