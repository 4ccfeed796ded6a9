// Adding format records to a style manager, the way a reader does: N distinct descriptions
// of each kind, each followed by a repeat of an earlier one, each record built right before
// it is added (the building is part of the measured time). The library's indexed lists
// against the plain list that compares every candidate with every stored record.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchRecords.h"
#include "reference/ReferenceFormatList.h"

namespace {

// Built once per size, outside the timed loops.
const std::vector<long>& SequenceOf(long distinct) {
    static std::map<long, std::vector<long>> cache;
    std::vector<long>& sequence = cache[distinct];
    if (sequence.empty()) sequence = bench::ReaderSequence(distinct);
    return sequence;
}

DFormat* AddTo(DStyleMgr& styles, bench::RecordKind kind, DFormat* record) {
    switch (kind) {
        case bench::BORDER: return styles.AddBorder(static_cast<DBorder*>(record));
        case bench::NUMBER_FORMAT: return styles.AddNumFmt(static_cast<DNumFmt*>(record));
        case bench::TEXT_ATTR: return styles.AddTextAttr(static_cast<DTextAttr*>(record));
        case bench::CELL_ATTR: return styles.AddCellAttr(static_cast<DCellAttr*>(record));
        default: return styles.AddStyle(static_cast<DStyle*>(record));
    }
}

void IndexedAdds(benchmark::State& state, bench::RecordKind kind) {
    const long distinct = static_cast<long>(state.range(0));
    const std::vector<long>& sequence = SequenceOf(distinct);
    for (auto _ : state) {
        auto styles = std::make_unique<DStyleMgr>();
        long id = 0;
        for (long description : sequence) {
            std::unique_ptr<DFormat> record = bench::MakeRecord(kind, description);
            record->AddID(id++);
            benchmark::DoNotOptimize(AddTo(*styles, kind, record.get()));
        }
        // Adding is measured, not freeing the records.
        state.PauseTiming();
        styles.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sequence.size()));
    state.counters["distinct"] = static_cast<double>(distinct);
}

void PlainAdds(benchmark::State& state, bench::RecordKind kind) {
    const long distinct = static_cast<long>(state.range(0));
    const std::vector<long>& sequence = SequenceOf(distinct);
    for (auto _ : state) {
        auto list = std::make_unique<reference::FormatList>();
        long id = 0;
        for (long description : sequence) {
            std::unique_ptr<DFormat> record = bench::MakeRecord(kind, description);
            record->AddID(id++);
            benchmark::DoNotOptimize(list->AddFormat(record.get()));
        }
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sequence.size()));
    state.counters["distinct"] = static_cast<double>(distinct);
}

void IndexedSizes(benchmark::internal::Benchmark* b) {
    for (long n : {1000L, 6400L, 10000L, 64000L, 100000L}) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

void PlainSizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(6400);
    b->Unit(benchmark::kMillisecond);
}

// The plain list at 64,000 distinct records takes a minute per run: one run.
void PlainLargeSize(benchmark::internal::Benchmark* b) { b->Arg(64000)->Iterations(1)->Unit(benchmark::kMillisecond); }

}  // namespace

BENCHMARK_CAPTURE(IndexedAdds, Border, bench::BORDER)->Apply(IndexedSizes);
BENCHMARK_CAPTURE(IndexedAdds, NumFmt, bench::NUMBER_FORMAT)->Apply(IndexedSizes);
BENCHMARK_CAPTURE(IndexedAdds, TextAttr, bench::TEXT_ATTR)->Apply(IndexedSizes);
BENCHMARK_CAPTURE(IndexedAdds, CellAttr, bench::CELL_ATTR)->Apply(IndexedSizes);
BENCHMARK_CAPTURE(IndexedAdds, Style, bench::STYLE)->Apply(IndexedSizes);
BENCHMARK_CAPTURE(PlainAdds, Border, bench::BORDER)->Apply(PlainSizes);
BENCHMARK_CAPTURE(PlainAdds, NumFmt, bench::NUMBER_FORMAT)->Apply(PlainSizes);
BENCHMARK_CAPTURE(PlainAdds, TextAttr, bench::TEXT_ATTR)->Apply(PlainSizes);
BENCHMARK_CAPTURE(PlainAdds, CellAttr, bench::CELL_ATTR)->Apply(PlainSizes);
BENCHMARK_CAPTURE(PlainAdds, Style, bench::STYLE)->Apply(PlainSizes);
BENCHMARK_CAPTURE(PlainAdds, CellAttr, bench::CELL_ATTR)->Apply(PlainLargeSize);

BENCHMARK_MAIN();
