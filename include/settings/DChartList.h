// The charts of a worksheet.
#ifndef SSMODEL_SETTINGS_DCHARTLIST_H
#define SSMODEL_SETTINGS_DCHARTLIST_H

#include <fstream>

#include "SSExport.h"
#include "foundation/DSSList.h"

class DChart;

// The charts of a worksheet, in insertion order; the list owns its charts and deletes them.
// Copying gives the copy charts of its own.
class SSMODEL_API DChartList : public DSSList {
public:
    // An empty list.
    DChartList();
    // Removes and deletes every chart.
    ~DChartList() override;
    // A deep copy (walking other moves its cursor).
    DChartList(const DChartList& other);
    // Replaces this list's charts by deep copies of other's.
    DChartList& operator=(const DChartList& other);

    // Creates a default chart and appends it; the list owns it. NULL when it cannot be made.
    DChart* NewChart();
    // The chart at index (0-based) or NULL.
    DChart* GetChart(long index);
    // The number of charts.
    long GetNumOfCharts() const;
    // Removes and deletes the chart at index; an index that holds nothing is ignored.
    void DeleteChart(long index);

    // Writes the chart list header and every chart one level deeper.
    void DumpData(std::ofstream& out, long depth, char* indent);

private:
    void DeleteAll();
    void CopyChartsOf(const DChartList& other);
};

#endif  // SSMODEL_SETTINGS_DCHARTLIST_H
