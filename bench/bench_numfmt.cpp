// Mapping source number formats onto a writer list of 50 built-in formats: the library's
// mapper, which reads each format string once, against the plain algorithm that re-reads
// both strings for every candidate and phase.
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <ssmodel.h>

#include "reference/ReferenceMapper.h"

namespace {

// A writer's built-in list: numbers, currencies, percentages, scientific, fractions, dates,
// times and text, as spreadsheet writers declare them.
const char* const kWriterFormats[50] = {
    "General", "0", "0.00", "#,##0", "#,##0.00", "#,##0_);(#,##0)", "#,##0_);[Red](#,##0)",
    "#,##0.00_);(#,##0.00)", "#,##0.00_);[Red](#,##0.00)", "0%", "0.00%", "0.00E+00", "# ?/?", "# ?\?/??",
    "m/d/yy", "d-mmm-yy", "d-mmm", "mmm-yy", "h:mm AM/PM", "h:mm:ss AM/PM", "h:mm", "h:mm:ss", "m/d/yy h:mm",
    "#,##0 ;(#,##0)", "#,##0 ;[Red](#,##0)", "#,##0.00;(#,##0.00)", "#,##0.00;[Red](#,##0.00)", "mm:ss",
    "[h]:mm:ss", "mm:ss.0", "##0.0E+0", "@", "\"$\"#,##0_);(\"$\"#,##0)", "\"$\"#,##0_);[Red](\"$\"#,##0)",
    "\"$\"#,##0.00_);(\"$\"#,##0.00)", "\"$\"#,##0.00_);[Red](\"$\"#,##0.00)", "yyyy-mm-dd", "dd/mm/yyyy",
    "mmmm d, yyyy", "dddd, mmmm d, yyyy", "[$-409]h:mm:ss AM/PM", "0.0", "0.000", "#,##0.0", "0.0%",
    "[$EUR] #,##0.00", "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)",
    "_(\"$\"* #,##0.00_);_(\"$\"* (#,##0.00);_(\"$\"* \"-\"??_);_(@_)", "yy", "qq yyyy"};

// Source formats as files carry them: variations of common shapes (places, grouping,
// currency texts, negative sections, colours, date and time orders).
std::vector<DNumFmt> SourceFormats(size_t count) {
    // {p} stands for the decimal places, {c} for a currency text and {q} for the question marks of
    // a fraction. The draw below uses % 20, the number of shapes here, so adding or removing a
    // shape means changing that number too. The same holds for the six currencies and % 6.
    static const char* const kShapes[] = {"0{p}", "#,##0{p}", "#,##0{p};[Red]-#,##0{p}", "0{p}%", "0{p}E+00",
                                          "\"{c}\"#,##0{p}", "[${c}] #,##0{p}", "#,##0{p} \"{c}\"",
                                          "dd/mm/yyyy", "yyyy-mm-dd", "d.m.yy", "mmm d, yyyy", "hh:mm",
                                          "hh:mm:ss", "[h]:mm", "dd/mm/yyyy hh:mm", "# ?/{q}", "0{p}_);(0{p})",
                                          "#,##0{p};(#,##0{p});\"-\"", "@"};
    static const char* const kCurrencies[] = {"$", "EUR", "kr", "CHF", "Yen", "zl"};
    // The fixed seed gives the same formats in each run, so both mappers work on equal input and
    // results can be compared between runs.
    std::mt19937 rng(5);
    std::vector<DNumFmt> formats(count);
    for (size_t i = 0; i < count; ++i) {
        std::string shape = kShapes[rng() % 20];
        // About half the formats get no decimal places, the others a point and one to four zeros.
        const std::string places = rng() % 2 != 0 ? "." + std::string(rng() % 4 + 1, '0') : "";
        // Every {p} in a shape takes the same places, so the sections agree: with ".00",
        // "#,##0{p};[Red]-#,##0{p}" becomes "#,##0.00;[Red]-#,##0.00". The loops end because no
        // replacement text contains a placeholder.
        for (size_t at; (at = shape.find("{p}")) != std::string::npos;) shape.replace(at, 3, places);
        for (size_t at; (at = shape.find("{c}")) != std::string::npos;) shape.replace(at, 3, kCurrencies[rng() % 6]);
        for (size_t at; (at = shape.find("{q}")) != std::string::npos;) shape.replace(at, 3, std::string(rng() % 3 + 1, '?'));
        formats[i].SetNumberFormat(shape);
    }
    return formats;
}

// The list only grows and may hold more than count formats, so callers stop at count and not at
// size(). Rebuilding for a larger count starts from the same seed, which leaves the earlier
// formats unchanged at the front.
const std::vector<DNumFmt>& SourcesOf(size_t count) {
    static std::vector<DNumFmt> sources;
    if (sources.size() < count) sources = SourceFormats(count);
    return sources;
}

void Mapper(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0));
    const std::vector<DNumFmt>& sources = SourcesOf(count);
    DNumFmtMapper mapper;
    // The ID of a writer format is its position in kWriterFormats. Filling the mapper stays
    // outside the timed loop, so only the mapping is measured.
    for (long id = 0; id < 50; ++id) mapper.AddWriterSupportedNumFmt(kWriterFormats[id], id);
    for (auto _ : state) {
        long sum = 0;
        for (size_t i = 0; i < count; ++i) sum += mapper.MapNumberFormatID(sources[i]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void PlainMapper(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0));
    const std::vector<DNumFmt>& sources = SourcesOf(count);
    reference::NumFmtMapper mapper;
    // This mapper takes whole records, so each one carries its position as its ID; the timed loop
    // reads that ID back from the record that Map gives.
    for (long id = 0; id < 50; ++id) {
        DNumFmt format;
        format.SetNumberFormat(kWriterFormats[id]);
        format.AddID(id);
        mapper.Add(format);
    }
    for (auto _ : state) {
        long sum = 0;
        for (size_t i = 0; i < count; ++i) sum += *mapper.Map(sources[i]).GetIDList().begin();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Arg(100000);
    b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(Mapper)->Apply(Sizes);
BENCHMARK(PlainMapper)->Apply(Sizes);

BENCHMARK_MAIN();
