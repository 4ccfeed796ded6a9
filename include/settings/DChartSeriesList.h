// The series of a chart.
#ifndef SSMODEL_SETTINGS_DCHARTSERIESLIST_H
#define SSMODEL_SETTINGS_DCHARTSERIESLIST_H

#include <fstream>

#include "SSExport.h"
#include "foundation/DSSList.h"

class DChartSeries;

// The series of a chart, in insertion order; the list owns its series and deletes them.
// Copying gives the copy series of its own.
class SSMODEL_API DChartSeriesList : public DSSList {
public:
    // An empty list.
    DChartSeriesList();
    // Removes and deletes every series.
    ~DChartSeriesList() override;
    // A deep copy (walking other moves its cursor).
    DChartSeriesList(const DChartSeriesList& other);
    // Replaces this list's series by deep copies of other's.
    DChartSeriesList& operator=(const DChartSeriesList& other);

    // Creates a default series and appends it; the list owns it. NULL when it cannot be made.
    DChartSeries* NewChartSeries();
    // The series at index (0-based) or NULL.
    DChartSeries* GetChartSeries(long index);
    // The number of series.
    long GetNumOfChartSeries() const;
    // Removes and deletes the series at index; an index that holds nothing is ignored.
    void DeleteChartSeries(long index);

    // Writes the series list header and every series one level deeper.
    void DumpData(std::ofstream& out, long depth, char* indent);

private:
    void DeleteAll();
    void CopySeriesOf(const DChartSeriesList& other);
};

#endif  // SSMODEL_SETTINGS_DCHARTSERIESLIST_H
