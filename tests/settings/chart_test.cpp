// DChart, DChartSeries and their lists: defaults, ownership of formulas and elements, deep
// copies and the dumps with and without formulas.
#include "settings/DChart.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestUtil.h"
#include "formula/DFormulaStream.h"
#include "formula/DLocationToken.h"
#include "formula/DStringToken.h"
#include "model/DLocationCoord.h"
#include "settings/DChartList.h"
#include "settings/DChartSeries.h"
#include "settings/DChartSeriesList.h"

namespace {

// A new formula holding one block reference on the current sheet (absolute ends).
DFormulaStream* RangeFormula(long column, long firstRow, long lastRow) {
    // Columns and rows count from zero, so RangeFormula(1, 0, 2) shows up in the dumps as
    // $B$1...$B$3.
    DLocationCoord start, end;
    start.SetColumn(column);
    start.SetRow(firstRow);
    end.SetColumn(column);
    end.SetRow(lastRow);
    DLocationToken range;
    range.SetStartCoord(&start);
    range.SetEndCoord(&end);
    auto* formula = new DFormulaStream();
    // The token and its coordinates are locals, so the returned formula is usable only because the
    // stream keeps a copy of what is pushed.
    formula->PushToken(&range);
    // The caller receives ownership. The tests pass it straight on to a formula setter, which
    // makes the chart or series the owner.
    return formula;
}

// A new formula holding one text constant.
DFormulaStream* TextFormula(const char* text) {
    DStringToken token;
    token.SetString(DString(text));
    auto* formula = new DFormulaStream();
    formula->PushToken(&token);
    return formula;
}

// The dump a string writes of itself at a depth.
std::string StringDump(const DString& value, long depth) {
    // DumpData is called on a local non-const copy, which lets the helper accept a const string or
    // a temporary.
    DString copy(value);
    return sstest::CaptureDump([&](std::ofstream& out, long d, char* indent) { copy.DumpData(out, d, indent); },
                               depth);
}

TEST(DChart, NewChartDefaults) {
    DChart chart;
    EXPECT_EQ(chart.GetSheetIndex(), 0);
    EXPECT_EQ(chart.GetChartType(), 0);
    EXPECT_EQ(chart.GetChartFlags(), 0);
    EXPECT_EQ(chart.GetSeriesSize(), 16);
    EXPECT_EQ(chart.GetNumberOfSeries(), 0);
    EXPECT_EQ(chart.GetCategoryFormula(), nullptr);
    // Starting from 1 proves that the getter really writes both zeros rather than leaving its
    // arguments alone.
    double a = 1, b = 1;
    chart.GetMinMaxX(a, b);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 0.0);
    EXPECT_EQ(chart.GetChartTitle().GetNumberOfBytes(), 0);
    const std::string text = sstest::DumpOf(chart);
    // A minimum and maximum that are both 0 stand for automatic scaling in the dump.
    EXPECT_NE(text.find(" X Min/Max: Autocalc\n"), std::string::npos);
    EXPECT_NE(text.find(" Y Min/Max: Autocalc\n"), std::string::npos);
    // The series list is created by GetSeriesList, which this test never calls, so the dump has no
    // heading for it.
    EXPECT_EQ(text.find("ChartSeries List"), std::string::npos);
}

TEST(DChart, ValuesReadBack) {
    DChart chart;
    chart.SetSheetIndex(3);
    chart.SetChartType('L');
    chart.SetChartFlags(-2);
    chart.SetChartTitle(DString("Sales"));
    chart.SetCategoryAxisLabel(DString("Month"));
    chart.SetValueAxisLabel(DString("EUR"));
    chart.SetMajorXYSpacing(0.5, 10.0);
    chart.SetMinMaxX(-1.0, 0.0);
    chart.SetMinMaxY(2.0, 8.0);
    // This is a stored number, not a count of the series list: 5 reads back although no series was
    // created, and the series size stays at 16.
    chart.SetNumberOfSeries(5);
    // The same two variables serve three getters in turn. Each expected pair differs from the one
    // before, so a getter that wrote nothing would be noticed.
    double x = 0, y = 0;
    chart.GetMajorXYSpacing(x, y);
    EXPECT_EQ(x, 0.5);
    EXPECT_EQ(y, 10.0);
    chart.GetMinMaxX(x, y);
    EXPECT_EQ(x, -1.0);
    EXPECT_EQ(y, 0.0);
    chart.GetMinMaxY(x, y);
    EXPECT_EQ(x, 2.0);
    EXPECT_EQ(y, 8.0);
    EXPECT_EQ(chart.GetSheetIndex(), 3);
    EXPECT_EQ(chart.GetChartType(), 'L');
    EXPECT_EQ(chart.GetChartFlags(), -2);
    EXPECT_TRUE(chart.GetChartTitle() == DString("Sales"));
    EXPECT_TRUE(chart.GetCategoryAxisLabel() == DString("Month"));
    EXPECT_TRUE(chart.GetValueAxisLabel() == DString("EUR"));
    EXPECT_EQ(chart.GetNumberOfSeries(), 5);
    EXPECT_EQ(chart.GetSeriesSize(), 16);
    // An axis with a non-zero minimum is not automatic.
    EXPECT_NE(sstest::DumpOf(chart).find(" X Min/Max: -1/0\n"), std::string::npos);
}

TEST(DChart, SeriesListIsCreatedOnceAndOwnsItsSeries) {
    DChart chart;
    DChartSeriesList* list = chart.GetSeriesList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(chart.GetSeriesList(), list);
    DChartSeries* first = list->NewChartSeries();
    DChartSeries* second = list->NewChartSeries();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(list->GetNumOfChartSeries(), 2);
    EXPECT_EQ(list->GetChartSeries(1), second);
    // With two series the valid positions are 0 and 1. A position past the end gives null, and
    // deleting at one, as with 7 below, changes nothing.
    EXPECT_EQ(list->GetChartSeries(2), nullptr);
    list->DeleteChartSeries(7);
    EXPECT_EQ(list->GetNumOfChartSeries(), 2);
    // Removing position 0 moves the second series down to it without changing its address. The
    // pointer in first must not be used from here on.
    list->DeleteChartSeries(0);
    EXPECT_EQ(list->GetChartSeries(0), second);
}

TEST(DChart, ReplacingAFormulaHandsTheOldOneBack) {
    DChart chart;
    chart.SetCategoryFormula(RangeFormula(0, 0, 2));
    // The setter does not delete the formula it replaces, so the caller has to fetch and own the
    // old pointer before setting a new one. Fetched afterwards, the old formula would be out of
    // reach and leak. Assignment of a whole chart differs: it deletes the formula it replaces.
    std::unique_ptr<DFormulaStream> old(chart.GetCategoryFormula());
    DFormulaStream* replacement = RangeFormula(1, 0, 2);
    chart.SetCategoryFormula(replacement);
    EXPECT_EQ(chart.GetCategoryFormula(), replacement);
    chart.SetCategoryFormula(replacement);  // the same formula again changes nothing
    // The chart still owns the replacement, which is why this pointer is not put in a unique_ptr;
    // doing so would delete it twice.
    EXPECT_EQ(chart.GetCategoryFormula(), replacement);

    DChartSeries series;
    series.SetNameFormula(TextFormula("a"));
    std::unique_ptr<DFormulaStream> oldName(series.GetNameFormula());
    series.SetNameFormula(TextFormula("b"));
    // No value formula was set before, so there is no old one to take over here.
    series.SetValueFormula(RangeFormula(1, 0, 1));
    EXPECT_NE(series.GetNameFormula(), oldName.get());
}

TEST(DChartSeries, ValuesReadBackKeptToThirtyTwoBits) {
    DChartSeries series;
    EXPECT_EQ(series.GetColor(), 0u);
    EXPECT_EQ(series.GetNameFormula(), nullptr);
    EXPECT_EQ(series.GetValueFormula(), nullptr);
    // Where unsigned long has 64 bits, -1 becomes 64 one bits and the getter must return just the
    // low 32, 0xFFFFFFFF. Where it has 32 bits nothing is cut off.
    series.SetColor(static_cast<unsigned long>(-1));
    series.SetLineColor(0x00FF00);
    series.SetMarkerColor(7);
    series.SetSeriesFlags(0xFFFF);
    EXPECT_EQ(series.GetColor(), 0xFFFFFFFFUL);
    EXPECT_EQ(series.GetLineColor(), 0x00FF00UL);
    EXPECT_EQ(series.GetMarkerColor(), 7UL);
    // The flags read back as 65535, so they are not narrowed to a signed 16-bit value, which would
    // give -1.
    EXPECT_EQ(series.GetSeriesFlags(), 0xFFFF);
}

// A chart with a category formula and two series with name and value formulas.
class FilledChart : public ::testing::Test {
protected:
    void SetUp() override {
        // Sheet index and chart type both reach the dump as characters, so it is the character '0'
        // that gives "Sheet Index: 0" in the expected text, just as 'C' gives "Chart Type: C".
        chart.SetSheetIndex('0');
        chart.SetChartType('C');
        chart.SetChartTitle(DString("Sales"));
        chart.SetChartFlags(3);
        chart.SetMajorXYSpacing(0.5, 10.0);
        // Only the Y range is set. X stays at 0/0, so one dump covers both forms: "Autocalc" for X
        // and "-1/0" for Y.
        chart.SetMinMaxY(-1.0, 0.0);
        chart.SetValueAxisLabel(DString("EUR"));
        // Set by hand to match the two series created below; creating a series is a separate step
        // from this number.
        chart.SetNumberOfSeries(2);
        chart.SetCategoryFormula(RangeFormula(0, 0, 2));
        // The list owns each new series and hands out a pointer to it, so the fixture fills the
        // series in place.
        DChartSeries* first = chart.GetSeriesList()->NewChartSeries();
        first->SetColor(255);
        first->SetNameFormula(TextFormula("North"));
        first->SetValueFormula(RangeFormula(1, 0, 2));
        // The second series sets the fields that the first leaves at 0, and the reverse. The dumps
        // become 255/0/0/0 and 0/65280/16711680/9, so swapped fields or swapped series would show.
        DChartSeries* second = chart.GetSeriesList()->NewChartSeries();
        second->SetLineColor(65280);
        second->SetMarkerColor(16711680);
        second->SetSeriesFlags(9);
        second->SetNameFormula(TextFormula("South"));
        second->SetValueFormula(RangeFormula(2, 0, 2));
    }

    // The lines of one series dumped at depth 2.
    static std::string SeriesAtDepthTwo(const char* colour, const char* line, const char* marker, const char* name,
                                        const char* values, const char* flags) {
        // Two indents here are easy to break. The inner Color line is indented twice as far as its
        // label: 6 spaces against 3 here, 2 against 1 for a series dumped at depth 0. After
        // "Formula String:" come four spaces, one belonging to the label and three being the
        // token's own indent.
        return std::string("  ChartSeries Data:\n") +
               "   Color: \n"
               "      Color: " + colour + "\n"
               "\n"
               "   Line Color: " + line + "\n"
               "\n"
               "   Marker Color: " + marker + "\n"
               "\n"
               "   Name Formula String:    KPL_STRING : " + name + "\n"
               "   Value Formula String:    KPL_RANGE : " + values + "\n"
               "   Series Flags: " + flags + "\n"
               "\n";
    }

    DChart chart;
};

TEST_F(FilledChart, DumpWritesEveryFormula) {
    // The string dumps are taken at depth 1, the level of the fields of a chart dumped at depth 0,
    // and they bring their own line end, so no newline follows them. The list heading also sits at
    // depth 1, which puts the series at depth 2.
    const std::string expected =
        "<<********* Chart Data **********>>\n"
        " Sheet Index: 0\n"
        " Chart Type: C\n"
        " Chart Title: " + StringDump(DString("Sales"), 1) +
        " Chart Flags: 3\n"
        " Major X Spacing: 0.5\n"
        " X Min/Max: Autocalc\n"
        " Major Y Spacing: 10\n"
        " Y Min/Max: -1/0\n"
        " Category Axis Label: " + StringDump(DString(), 1) +
        " Value Axis Label: " + StringDump(DString("EUR"), 1) +
        " Size of each series: 16\n"
        " Number of series: 2\n"
        " Categories Formula:  KPL_RANGE : $A$1...$A$3\n"
        " ChartSeries List:\n" +
        SeriesAtDepthTwo("255", "0", "0", "North", "$B$1...$B$3", "0") +
        SeriesAtDepthTwo("0", "65280", "16711680", "South", "$C$1...$C$3", "9");
    EXPECT_EQ(sstest::DumpOf(chart), expected);
}

TEST_F(FilledChart, ChartListFramesItsChartsOneLevelDeeper) {
    DChartList list;
    DChart* added = list.NewChart();
    ASSERT_NE(added, nullptr);
    *added = chart;
    const std::string text = sstest::DumpOf(list);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with this prefix. Inside a list the chart uses the short heading "Chart Data:"
    // instead of its banner.
    EXPECT_EQ(text.rfind("*** Chart List ***\n Chart Data:\n  Sheet Index: 0\n", 0), 0u);
    // Compared with a chart dumped alone, everything moves right by one: fields start after two
    // spaces, series after three, and the token after the formula label gains a space too.
    EXPECT_NE(text.find("  Categories Formula:   KPL_RANGE : $A$1...$A$3\n  ChartSeries List:\n   ChartSeries Data:\n"),
              std::string::npos);
    const std::string closing = "*************\n\n";
    EXPECT_EQ(text.substr(text.size() - closing.size()), closing);
    // Nested, the list starts with its short heading and writes no closing banner.
    const std::string nested = sstest::DumpOf(list, 1);
    EXPECT_EQ(nested.rfind(" Chart List:\n  Chart Data:\n", 0), 0u);
    EXPECT_EQ(nested.find("*************"), std::string::npos);
}

TEST_F(FilledChart, CopiesOwnClonesOfFormulasAndSeries) {
    // A heap copy of the fixture's chart acts as the original, so it can be destroyed early while
    // the fixture's own member stays intact.
    auto original = std::make_unique<DChart>(chart);
    DChart copy(*original);
    DChart assigned;
    assigned.SetCategoryFormula(TextFormula("x"));  // owned, deleted by the assignment
    assigned = *original;
    const std::string expected = sstest::DumpOf(*original);
    // The pointers are read and compared while the original still exists, since they dangle after
    // the reset. The comparisons go down level by level: the category formula, the series, then a
    // formula inside the series.
    DFormulaStream* originalFormula = original->GetCategoryFormula();
    DChartSeries* originalSeries = original->GetSeriesList()->GetChartSeries(0);
    EXPECT_NE(copy.GetCategoryFormula(), originalFormula);
    EXPECT_NE(copy.GetSeriesList()->GetChartSeries(0), originalSeries);
    EXPECT_NE(copy.GetSeriesList()->GetChartSeries(0)->GetNameFormula(), originalSeries->GetNameFormula());
    original.reset();
    // By now the original is gone, so these dumps read only what the copies own. A shared formula
    // or series would be used after deletion.
    EXPECT_EQ(sstest::DumpOf(copy), expected);
    EXPECT_EQ(sstest::DumpOf(assigned), expected);
}

TEST_F(FilledChart, ListCopiesOwnTheirElements) {
    DChartList list;
    *list.NewChart() = chart;
    list.NewChart();
    auto original = std::make_unique<DChartList>();
    *original->NewChart() = chart;
    DChartList copy(*original);
    DChartList assigned;
    assigned.NewChart();
    // The target starts with two charts and the source has one. The count of 1 below shows that
    // assignment replaces the old elements instead of appending to them or keeping the surplus.
    assigned.NewChart();
    assigned = *original;
    const std::string expected = sstest::DumpOf(*original);
    original.reset();
    EXPECT_EQ(copy.GetNumOfCharts(), 1);
    EXPECT_EQ(assigned.GetNumOfCharts(), 1);
    EXPECT_EQ(sstest::DumpOf(copy), expected);
    EXPECT_EQ(sstest::DumpOf(assigned), expected);

    // The series list is also copied on its own, outside a chart, and must clone its elements in
    // the same way.
    DChartSeriesList series(*chart.GetSeriesList());
    EXPECT_EQ(series.GetNumOfChartSeries(), 2);
    EXPECT_NE(series.GetChartSeries(0), chart.GetSeriesList()->GetChartSeries(0));
}

TEST(DChartList, DeleteShiftsLaterChartsAndIgnoresMissingPositions) {
    DChartList list;
    EXPECT_EQ(list.GetChart(0), nullptr);
    DChart* first = list.NewChart();
    DChart* second = list.NewChart();
    EXPECT_EQ(list.GetNumOfCharts(), 2);
    EXPECT_EQ(list.GetChart(0), first);
    // Positions 0 and 1 exist, so 2 is the first one past the end and -1 lies before the start.
    // Both calls leave the list as it is.
    list.DeleteChart(2);
    list.DeleteChart(-1);
    EXPECT_EQ(list.GetNumOfCharts(), 2);
    list.DeleteChart(0);
    EXPECT_EQ(list.GetNumOfCharts(), 1);
    // The later chart keeps its address when it moves from position 1 to 0, so pointers to the
    // remaining charts stay valid after a delete.
    EXPECT_EQ(list.GetChart(0), second);
}

TEST(DChartDump, MissingFormulasAreNamedOnALineOfTheirOwn) {
    DChart chart;
    // The new series has neither formula and the chart has no category formula, so all three
    // notices appear in one dump.
    chart.GetSeriesList()->NewChartSeries();
    const std::string text = sstest::DumpOf(chart);
    // Without a formula the label line ends after its trailing space, and the notice follows at
    // the label's own indent. With a formula, the token's text continues on the label line
    // instead.
    EXPECT_NE(text.find(" Categories Formula: \n"
                        " ** Categories Formula Object is Undefined\n"
                        " ChartSeries List:\n"
                        "  ChartSeries Data:\n"),
              std::string::npos);
    EXPECT_NE(text.find("   Name Formula String: \n"
                        "   ** Name Formula Object is Undefined\n"
                        "   Value Formula String: \n"
                        "   ** Value Formula Object is Undefined\n"
                        "   Series Flags: 0\n"),
              std::string::npos);
}

TEST(DChartDump, SeriesAndSeriesListAtTopLevel) {
    DChartSeries series;
    // Rows 4 and 5 counted from zero appear as $A$5...$A$6. The name formula is left out so that
    // both forms are seen in one series.
    series.SetValueFormula(RangeFormula(0, 4, 5));
    EXPECT_EQ(sstest::DumpOf(series),
              "<<********* ChartSeries Data **********>>\n"
              " Color: \n"
              "  Color: 0\n"
              "\n"
              " Line Color: 0\n"
              "\n"
              " Marker Color: 0\n"
              "\n"
              " Name Formula String: \n"
              " ** Name Formula Object is Undefined\n"
              " Value Formula String:  KPL_RANGE : $A$5...$A$6\n"
              " Series Flags: 0\n"
              "\n"
              "<<*************>>\n\n");

    DChartSeriesList list;
    // An empty list still writes its frame at depth 0. At depth 2 it writes the short heading and
    // no closing line.
    EXPECT_EQ(sstest::DumpOf(list), "*** ChartSeries List ***\n*************\n\n");
    EXPECT_EQ(sstest::DumpOf(list, 2), "  ChartSeries List:\n");
}

}  // namespace
