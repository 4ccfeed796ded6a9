// The series of a chart.
#include "settings/DChartSeriesList.h"

#include <new>

#include "diagnostics/DumpHelpers.h"
#include "settings/DChartSeries.h"

// Owns the DChartSeries objects of one chart as void pointers in a DSSList. NewChartSeries creates
// a series and returns a pointer that the list keeps owning, so callers must not free it and must
// drop it once the series is deleted. Copying duplicates each series, and the copy, dump and
// delete loops all depend on the state of the same underlying list.
DChartSeriesList::DChartSeriesList() = default;

DChartSeriesList::~DChartSeriesList() { DeleteAll(); }

DChartSeriesList::DChartSeriesList(const DChartSeriesList& other) : DSSList() { CopySeriesOf(other); }

DChartSeriesList& DChartSeriesList::operator=(const DChartSeriesList& other) {
    if (this != &other) {
        // The old series are freed before the new ones are copied, so pointers obtained from this
        // list earlier no longer hold after an assignment.
        DeleteAll();
        CopySeriesOf(other);
    }
    return *this;
}

void DChartSeriesList::DeleteAll() {
    for (void* p = GetLast(); p != nullptr; p = GetLast()) {
        // Unlinking comes first, so the list does not hold a pointer to freed memory and the next
        // GetLast gives a different element.
        Delete(p);
        delete static_cast<DChartSeries*>(p);
    }
}

void DChartSeriesList::CopySeriesOf(const DChartSeriesList& other) {
    // Walking a list moves its cursor: the source ends with its cursor on its last element.
    DChartSeriesList& source = const_cast<DChartSeriesList&>(other);
    for (void* p = source.GetFirst(); p != nullptr; p = source.Next()) {
        // The copy constructor also duplicates the series' formulas, so the two lists do not share
        // them.
        DChartSeries* copy = new (std::nothrow) DChartSeries(*static_cast<DChartSeries*>(p));
        if (copy != nullptr && Add(copy) != 0) delete copy;
    }
}

DChartSeries* DChartSeriesList::NewChartSeries() {
    DChartSeries* series = new (std::nothrow) DChartSeries();
    if (series == nullptr) return nullptr;
    // Null is returned both when memory runs out and when the list refuses the series; in neither
    // case is anything left behind.
    if (Add(series) != 0) {
        delete series;
        return nullptr;
    }
    return series;
}

DChartSeries* DChartSeriesList::GetChartSeries(long index) { return static_cast<DChartSeries*>(GetPos(index)); }

long DChartSeriesList::GetNumOfChartSeries() const { return GetCount(); }

void DChartSeriesList::DeleteChartSeries(long index) {
    DChartSeries* series = GetChartSeries(index);
    // An index without an element leaves the list unchanged.
    if (series == nullptr) return;
    Delete(series);
    delete series;
}

void DChartSeriesList::DumpData(std::ofstream& out, long depth, char* indent) {
    ssmodel_detail::WriteHeading(out, depth, indent, "*** ChartSeries List ***\n", "ChartSeries List:\n");
    {
        ssmodel_detail::IndentScope deeper(indent, depth);
        for (void* p = GetFirst(); p != nullptr; p = Next()) {
            static_cast<DChartSeries*>(p)->DumpData(out, deeper.Depth(), indent);
        }
    }
    ssmodel_detail::WriteTopClosing(out, depth, indent, ssmodel_detail::kTopClosing);
}
