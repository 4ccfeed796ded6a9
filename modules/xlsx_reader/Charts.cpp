// Chart parts.
#include "xlsx_reader/Charts.h"

#include "formula/DFormulaStream.h"
#include "formula/TextUtf8.h"
#include "model/DWorksheet.h"
#include "package/Xml.h"
#include "settings/DChart.h"
#include "settings/DChartList.h"
#include "settings/DChartSeries.h"
#include "settings/DChartSeriesList.h"
#include "xlsx_reader/ReadContext.h"
#include "xlsx_reader/XlsxNamespaces.h"
#include "xlsx_reader/XmlWalk.h"

#include <memory>

namespace ssmod {
namespace xlsx {
namespace {

constexpr size_t kMaxCharts = 4096;
constexpr size_t kMaxSeries = 255;

// Chart elements and the model's chart type codes.
struct Kind {
    const char* element;
    char code;
};
const Kind kKinds[] = {
    {"areaChart", 'A'},    {"area3DChart", 'A'}, {"barChart", 'C'},   {"bar3DChart", 'C'},
    {"lineChart", 'L'},    {"line3DChart", 'L'}, {"pieChart", 'P'},   {"pie3DChart", 'P'},
    {"ofPieChart", 'P'},   {"doughnutChart", 'D'}, {"radarChart", 'R'}, {"scatterChart", 'S'},
    {"bubbleChart", 'S'},
};

// The text of the a:t elements under the current element (its END consumed).
bool DrawingText(sspkg::XmlReader& xml, std::string& out) {
    return WalkChildren(xml, [&](sspkg::XmlReader& x) {
        if (Is(x, NS_DRAWING, "t")) return x.ReadText(out);
        return DrawingText(x, out);
    });
}

// The text of the first c:f under the current element (its END consumed).
bool FormulaRef(sspkg::XmlReader& xml, std::string& out) {
    return WalkChildren(xml, [&](sspkg::XmlReader& x) {
        if (Is(x, NS_CHART, "f")) {
            if (!out.empty()) return x.Skip();
            return x.ReadText(out);
        }
        return FormulaRef(x, out);
    });
}

}  // namespace

bool Charts::ChartIds(sspkg::ByteSource& drawing, std::vector<std::string>& ids, std::string& why) {
    sspkg::XmlReader xml(drawing);
    MapNamespaces(xml);
    for (;;) {
        sspkg::XmlReader::Event e = xml.Next();
        if (e == sspkg::XmlReader::DONE) return true;
        if (e == sspkg::XmlReader::ERROR) {
            why = xml.Error();
            return false;
        }
        if (e == sspkg::XmlReader::START && Is(xml, NS_CHART, "chart") && ids.size() < kMaxCharts) {
            if (const std::string_view* id = xml.Attribute(NS_REL, "id")) ids.emplace_back(*id);
        }
    }
}

bool Charts::Read(sspkg::ByteSource& part, DWorksheet& sheet, std::string& why) {
    struct Series {
        std::string name, categories, values;
    };
    char type = 0;
    std::string title, categoryAxis, valueAxis;
    std::vector<Series> series;
    sspkg::XmlReader xml(part);
    MapNamespaces(xml);
    bool ok = true;
    for (;;) {
        sspkg::XmlReader::Event e = xml.Next();
        if (e == sspkg::XmlReader::DONE) break;
        if (e == sspkg::XmlReader::ERROR) {
            ok = false;
            break;
        }
        if (e != sspkg::XmlReader::START || xml.Namespace() != NS_CHART) continue;
        std::string_view n = xml.Name();
        if (n == "title" && title.empty()) {
            ok = DrawingText(xml, title);
        } else if (n == "catAx" || n == "valAx" || n == "dateAx") {
            std::string& label = n == "valAx" ? valueAxis : categoryAxis;
            ok = WalkChildren(xml, [&](sspkg::XmlReader& x) {
                if (Is(x, NS_CHART, "title") && label.empty()) return DrawingText(x, label);
                return x.Skip();
            });
        } else if (n == "barDir") {
            if (type == 'C' && Attr(xml, "val") == "bar") type = 'B';
        } else if (n == "ser") {
            Series s;
            ok = WalkChildren(xml, [&](sspkg::XmlReader& x) {
                if (x.Namespace() != NS_CHART) return x.Skip();
                std::string_view c = x.Name();
                if (c == "tx") return FormulaRef(x, s.name);
                if (c == "cat" || c == "xVal") return FormulaRef(x, s.categories);
                if (c == "val" || c == "yVal") return FormulaRef(x, s.values);
                return x.Skip();
            });
            if (ok && series.size() < kMaxSeries) series.push_back(std::move(s));
        } else if (type == 0) {
            for (const Kind& k : kKinds) {
                if (n == k.element) type = k.code;
            }
        }
        if (!ok) break;
    }
    if (!ok) {
        why = xml.Error().empty() ? "a chart part ends early" : xml.Error();
        return false;
    }
    if (type == 0 || series.empty()) return true;
    auto parse = [&](const std::string& text) -> DFormulaStream* {
        if (text.empty()) return nullptr;
        auto stream = std::make_unique<DFormulaStream>();
        FormulaPosition pos;
        pos.sheet = sheet_;
        if (ctx_.parser.Parse(text, FormulaGrammar::A1, pos, *stream) != 0) return nullptr;
        return stream.release();
    };
    DChartList* list = sheet.GetChartList();
    if (list->GetNumOfCharts() >= static_cast<long>(kMaxCharts)) return true;
    DChart* chart = list->NewChart();
    if (chart == nullptr) return true;
    chart->SetChartType(type);
    if (!title.empty()) chart->SetChartTitle(Utf8ToDString(title));
    if (!categoryAxis.empty()) chart->SetCategoryAxisLabel(Utf8ToDString(categoryAxis));
    if (!valueAxis.empty()) chart->SetValueAxisLabel(Utf8ToDString(valueAxis));
    if (DFormulaStream* categories = parse(series.front().categories)) chart->SetCategoryFormula(categories);
    DChartSeriesList* seriesList = chart->GetSeriesList();
    for (const Series& s : series) {
        DChartSeries* one = seriesList->NewChartSeries();
        if (one == nullptr) break;
        if (DFormulaStream* values = parse(s.values)) one->SetValueFormula(values);
        if (DFormulaStream* name = parse(s.name)) one->SetNameFormula(name);
    }
    chart->SetNumberOfSeries(static_cast<short>(seriesList->GetNumOfChartSeries()));
    return true;
}

}  // namespace xlsx
}  // namespace ssmod
