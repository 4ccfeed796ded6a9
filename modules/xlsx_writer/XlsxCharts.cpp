#include "xlsx_writer/XlsxCharts.h"

#include <xlsxwriter.h>

#include "formula/DFormulaStream.h"
#include "formula/DLocationToken.h"
#include "formula/FormulaContext.h"
#include "formula/FormulaRenderer.h"
#include "model/DWorksheet.h"
#include "settings/DChart.h"
#include "settings/DChartList.h"
#include "settings/DChartSeries.h"
#include "settings/DChartSeriesList.h"
#include "xlsx_writer/XlsxExplain.h"
#include "xlsx_writer/XlsxText.h"
#include "formula/TextUtf8.h"

namespace ssxlsx {

namespace {

struct Kind {
    char code;
    uint8_t kind;
};

// The chart type codes and their xlsx kinds, one row per code.
const Kind kKinds[] = {
    {'A', LXW_CHART_AREA},  {'B', LXW_CHART_BAR},   {'C', LXW_CHART_COLUMN}, {'D', LXW_CHART_DOUGHNUT},
    {'L', LXW_CHART_LINE},  {'P', LXW_CHART_PIE},   {'R', LXW_CHART_RADAR},  {'S', LXW_CHART_SCATTER},
};

// Rows a chart takes on the sheet (the library's default chart is 15 rows high).
const uint32_t kChartRows = 16;

}  // namespace

uint8_t XlsxCharts::KindOf(char type) {
    for (const Kind& k : kKinds) {
        if (k.code == type) return k.kind;
    }
    return 0;
}

std::string XlsxCharts::RangeText(DFormulaStream* formula, long sheet, const ssmod::FormulaContext* context) {
    if (formula == nullptr || formula->GetNumTokens() != 1) return std::string();
    DToken* root = formula->GetLast();
    if (root == nullptr || !root->IsLocationToken() || root->GetType() == KPL_NAMED_RANGE) return std::string();
    // The renderer names the sheet only for references that carry one: a chart range always does.
    DFormulaStream copy(*formula);
    DLocationToken* location = static_cast<DLocationToken*>(copy.GetLast());
    if (location->GetStartCoord() != nullptr && location->GetStartCoord()->GetSheet() < 0) {
        location->GetStartCoord()->SetSheet(sheet);
    }
    ssmod::FormulaRenderer renderer(context);
    ssmod::FormulaPosition pos;
    pos.sheet = sheet;
    std::string text;
    if (renderer.Render(copy, pos, text) != 0 || text.empty()) return std::string();
    return "=" + text;
}

long XlsxCharts::Write(DWorksheet* sheet, long index, lxw_worksheet* out) {
    if (sheet == nullptr || out == nullptr) return 0;
    DChartList* charts = sheet->GetChartList();
    long written = 0;
    uint32_t col = static_cast<uint32_t>(sheet->GetMaxCol() > 0 ? sheet->GetMaxCol() + 1 : 0);
    for (long i = 0; i < charts->GetNumOfCharts(); ++i) {
        if (WriteChart(charts->GetChart(i), index, out, static_cast<uint32_t>(written) * kChartRows, col)) ++written;
    }
    return written;
}

bool XlsxCharts::WriteChart(DChart* chart, long index, lxw_worksheet* out, uint32_t row, uint32_t col) {
    if (chart == nullptr) return false;
    uint8_t kind = KindOf(chart->GetChartType());
    if (kind == 0) {
        if (explain_ != nullptr) explain_->Lost("chart of a kind xlsx has not");
        return false;
    }
    std::string categories = RangeText(chart->GetCategoryFormula(), index, context_);
    DChartSeriesList* list = chart->GetSeriesList();
    lxw_chart* c = nullptr;
    long series = 0;
    for (long s = 0; list != nullptr && s < list->GetNumOfChartSeries(); ++s) {
        DChartSeries* one = list->GetChartSeries(s);
        if (one == nullptr) continue;
        std::string values = RangeText(one->GetValueFormula(), index, context_);
        if (values.empty()) {
            if (explain_ != nullptr) explain_->Lost("chart series without a cell range");
            continue;
        }
        if (c == nullptr) c = workbook_add_chart(book_, kind);
        if (c == nullptr) return false;
        lxw_chart_series* added = chart_add_series(c, categories.empty() ? nullptr : categories.c_str(), values.c_str());
        if (added == nullptr) continue;
        std::string name = RangeText(one->GetNameFormula(), index, context_);
        if (!name.empty()) chart_series_set_name(added, XlsxText::PlainText(name, "\xEF\xBF\xBD", false).c_str());
        unsigned long rgb = one->GetColor() & 0xFFFFFFFFul;
        if (rgb != 0 && rgb != 0xFFFFFFFFul) {
            lxw_chart_fill fill = {};
            fill.color = static_cast<lxw_color_t>(rgb & 0x00FFFFFFul);
            chart_series_set_fill(added, &fill);
        }
        ++series;
    }
    if (c == nullptr || series == 0) {
        if (explain_ != nullptr) explain_->Lost("chart without series");
        return false;
    }
    std::string title = XlsxText::PlainText(ssmod::DStringToUtf8(chart->GetChartTitle()), "\xEF\xBF\xBD", false);
    if (!title.empty()) chart_title_set_name(c, title.c_str());
    std::string xName = XlsxText::PlainText(ssmod::DStringToUtf8(chart->GetCategoryAxisLabel()), "\xEF\xBF\xBD", false);
    std::string yName = XlsxText::PlainText(ssmod::DStringToUtf8(chart->GetValueAxisLabel()), "\xEF\xBF\xBD", false);
    if (c->x_axis != nullptr && !xName.empty()) chart_axis_set_name(c->x_axis, xName.c_str());
    if (c->y_axis != nullptr && !yName.empty()) chart_axis_set_name(c->y_axis, yName.c_str());
    double min, max, xUnit, yUnit;
    chart->GetMajorXYSpacing(xUnit, yUnit);
    chart->GetMinMaxY(min, max);
    if (c->y_axis != nullptr && kind != LXW_CHART_PIE && kind != LXW_CHART_DOUGHNUT) {
        // Both 0: the axis scales itself.
        if (min != 0.0 || max != 0.0) {
            chart_axis_set_min(c->y_axis, min);
            chart_axis_set_max(c->y_axis, max);
        }
        if (yUnit > 0) chart_axis_set_major_unit(c->y_axis, yUnit);
    }
    return worksheet_insert_chart(out, row, static_cast<lxw_col_t>(col), c) == LXW_NO_ERROR;
}

}  // namespace ssxlsx
