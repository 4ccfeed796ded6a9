// The xlsx writer's charts: the model's chart descriptions as xlsx charts placed beside the
// sheet's used area, where xlsx has the chart's kind.
#ifndef SSMODULES_XLSX_WRITER_XLSXCHARTS_H
#define SSMODULES_XLSX_WRITER_XLSXCHARTS_H

#include <cstdint>
#include <string>

struct lxw_workbook;
struct lxw_worksheet;
class DChart;
class DFormulaStream;
class DWorksheet;

namespace ssmod {
class FormulaContext;
}

namespace ssxlsx {

class XlsxExplain;

// Chart type codes shared with readers (the chart's type character) and their xlsx kinds:
// 'A' area, 'B' bar, 'C' column, 'D' doughnut, 'L' line, 'P' pie, 'R' radar, 'S' scatter.
// Any other code has no xlsx kind and the chart is reported as lost.
class XlsxCharts {
public:
    // The xlsx chart kind of a type code, 0 when xlsx has none.
    static uint8_t KindOf(char type);
    // A chart formula (one reference) as "=Sheet!$A$1:$A$4" through `context`, or "" when
    // the formula is missing, invalid or not a single reference.
    static std::string RangeText(DFormulaStream* formula, long sheet, const ssmod::FormulaContext* context);

    // Every argument stays owned by the caller.
    XlsxCharts(lxw_workbook* book, const ssmod::FormulaContext* context, XlsxExplain* explain)
        : book_(book), context_(context), explain_(explain) {}

    // Writes the charts of `sheet` (model sheet number `index`) into `out`, one below the
    // other to the right of the used columns. Returns the number of charts written.
    long Write(DWorksheet* sheet, long index, lxw_worksheet* out);

private:
    bool WriteChart(DChart* chart, long index, lxw_worksheet* out, uint32_t row, uint32_t col);

    lxw_workbook* book_;
    const ssmod::FormulaContext* context_;
    XlsxExplain* explain_;
};

}  // namespace ssxlsx

#endif
