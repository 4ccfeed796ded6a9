// Registering and releasing reader colours, then looking them up as a writer does: the
// library's indexed palette against the plain one that walks its entries for every call.
// Sizes are (distinct colours, registrations), so that growth from N to 10 N shows.
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchRecords.h"
#include "reference/ReferencePalette.h"

namespace {

// The reader's colour uses: a palette of 56 defined indexes first, then registrations of
// random colours among `distinct`, every other one followed by a release of an earlier use.
struct Uses {
    std::vector<long> colors;    // registered in this order
    std::vector<long> releases;  // released after registration i (or -1)
};

Uses MakeUses(long distinct, long registrations) {
    std::mt19937 rng(7);
    Uses uses;
    uses.colors.reserve(static_cast<size_t>(registrations));
    uses.releases.reserve(static_cast<size_t>(registrations));
    for (long i = 0; i < registrations; ++i) {
        // Every colour is used at least once; later uses pick among them.
        const long k = i < distinct ? i : static_cast<long>(rng() % static_cast<unsigned long>(distinct));
        uses.colors.push_back(static_cast<long>(bench::ColorOf(k + 1)));
        uses.releases.push_back(i % 2 == 1 ? uses.colors[rng() % static_cast<unsigned long>(i + 1)] : -1);
    }
    return uses;
}

template <class Palette>
void Register(Palette& palette, const Uses& uses) {
    for (unsigned long index = 0; index < 56; ++index) palette.SetColorAtIndex(index, static_cast<long>(bench::ColorOf(1000000 + index)));
    for (size_t i = 0; i < uses.colors.size(); ++i) {
        palette.AddColor(uses.colors[i]);
        if (uses.releases[i] != -1) palette.DeleteColor(uses.releases[i]);
    }
}

template <class Palette>
void Registrations(benchmark::State& state) {
    const Uses uses = MakeUses(static_cast<long>(state.range(0)), static_cast<long>(state.range(1)));
    for (auto _ : state) {
        auto palette = std::make_unique<Palette>();
        Register(*palette, uses);
        benchmark::ClobberMemory();
        // Registering is measured, not freeing the palette.
        state.PauseTiming();
        palette.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
    state.counters["distinct"] = static_cast<double>(state.range(0));
}

// A writer with a 56-colour palette asks for the writer index of every registration.
template <class Palette>
void WriterLookups(benchmark::State& state) {
    const Uses uses = MakeUses(static_cast<long>(state.range(0)), static_cast<long>(state.range(1)));
    Palette palette;
    Register(palette, uses);
    palette.SetWriterPaletteSize(56);
    for (auto _ : state) {
        long sum = 0;
        for (long color : uses.colors) sum += palette.GetIndexInWriterPalette(color);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
    state.counters["distinct"] = static_cast<double>(state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({200, 10000})->Args({2000, 100000})->Args({20000, 1000000});
    b->Unit(benchmark::kMillisecond);
}

void PlainSizes(benchmark::internal::Benchmark* b) {
    b->Args({200, 10000})->Args({2000, 100000});
    b->Unit(benchmark::kMillisecond);
}

// The plain palette at 20,000 colours takes seconds per run: one run.
void PlainLargeSize(benchmark::internal::Benchmark* b) {
    b->Args({20000, 1000000})->Iterations(1)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK_TEMPLATE(Registrations, DColorPalette)->Apply(Sizes);
BENCHMARK_TEMPLATE(Registrations, reference::ColorPalette)->Apply(PlainSizes);
BENCHMARK_TEMPLATE(Registrations, reference::ColorPalette)->Apply(PlainLargeSize);
BENCHMARK_TEMPLATE(WriterLookups, DColorPalette)->Apply(Sizes);
BENCHMARK_TEMPLATE(WriterLookups, reference::ColorPalette)->Apply(PlainSizes);
BENCHMARK_TEMPLATE(WriterLookups, reference::ColorPalette)->Apply(PlainLargeSize);

BENCHMARK_MAIN();
