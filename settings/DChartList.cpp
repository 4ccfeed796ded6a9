// The charts of a worksheet.
#include "settings/DChartList.h"

#include <new>

#include "diagnostics/DumpHelpers.h"
#include "settings/DChart.h"

// Owns heap-allocated DChart objects through DSSList, whose elements are handled here as plain
// void pointers. A chart enters through NewChart or a deep copy, and it is unlinked from the list
// before it is freed. Walks go through GetFirst and Next and share the one cursor of the list, so
// two walks of the same list must not overlap.
DChartList::DChartList() = default;

DChartList::~DChartList() { DeleteAll(); }

DChartList::DChartList(const DChartList& other) : DSSList() { CopyChartsOf(other); }

DChartList& DChartList::operator=(const DChartList& other) {
    if (this != &other) {
        // The self test above is needed because this call would otherwise empty the source before
        // it is copied.
        DeleteAll();
        CopyChartsOf(other);
    }
    return *this;
}

void DChartList::DeleteAll() {
    // GetLast is asked afresh on each pass, since the element it gave last time has been unlinked;
    // null means the list is empty.
    for (void* p = GetLast(); p != nullptr; p = GetLast()) {
        Delete(p);
        delete static_cast<DChart*>(p);
    }
}

void DChartList::CopyChartsOf(const DChartList& other) {
    // Walking a list moves its cursor: the source ends with its cursor on its last element.
    DChartList& source = const_cast<DChartList&>(other);
    for (void* p = source.GetFirst(); p != nullptr; p = source.Next()) {
        // A chart that cannot be allocated or added is skipped, so the copy may hold fewer charts
        // than the source.
        DChart* copy = new (std::nothrow) DChart(*static_cast<DChart*>(p));
        if (copy != nullptr && Add(copy) != 0) delete copy;
    }
}

DChart* DChartList::NewChart() {
    DChart* chart = new (std::nothrow) DChart();
    if (chart == nullptr) return nullptr;
    // On a nonzero result the list has not taken the chart, so it is still owned here and must be
    // freed.
    if (Add(chart) != 0) {
        delete chart;
        return nullptr;
    }
    return chart;
}

DChart* DChartList::GetChart(long index) { return static_cast<DChart*>(GetPos(index)); }

long DChartList::GetNumOfCharts() const { return GetCount(); }

void DChartList::DeleteChart(long index) {
    DChart* chart = GetChart(index);
    if (chart == nullptr) return;
    Delete(chart);
    delete chart;
}

void DChartList::DumpData(std::ofstream& out, long depth, char* indent) {
    ssmodel_detail::WriteHeading(out, depth, indent, "*** Chart List ***\n", "Chart List:\n");
    {
        ssmodel_detail::IndentScope deeper(indent, depth);
        for (void* p = GetFirst(); p != nullptr; p = Next()) {
            static_cast<DChart*>(p)->DumpData(out, deeper.Depth(), indent);
        }
    }
    ssmodel_detail::WriteTopClosing(out, depth, indent, ssmodel_detail::kTopClosing);
}
