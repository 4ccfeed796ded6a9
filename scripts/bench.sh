#!/bin/sh
# Builds the benchmarks (Release, bench preset) and runs them all:
#   scripts/bench.sh [extra Google Benchmark options...]
# Each program measures at several sizes and reports items per second. The one-million-cell
# conversion runs on its own under /usr/bin/time -v (when present) so that its peak memory is
# the process's own. Results also go to build/bench/results/ as JSON. Then the whole-file
# conversions of scripts/bench-convert.sh run.
set -e
cd "$(dirname "$0")/.."
scripts/deps.sh bench
cmake --preset bench
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake --build --preset bench -j "$jobs"

bin=build/bench/bench
results=build/bench/results
mkdir -p "$results"
# The conversion workload reads the font resource file from its working directory.
cd "$bin"
for program in formats palette strings numfmt; do
  echo "== bench_$program"
  ./bench_$program --benchmark_out="../results/$program.json" --benchmark_out_format=json "$@"
done
echo "== bench_workload"
./bench_workload --benchmark_filter='Conversion/(10000|100000)/' \
  --benchmark_out=../results/workload.json --benchmark_out_format=json "$@"
echo "== bench_workload, one million cells and 10,000 styles, with its peak memory"
if [ -x /usr/bin/time ]; then
  /usr/bin/time -v ./bench_workload --benchmark_filter='Conversion/1000000/' \
    --benchmark_out=../results/workload_million.json --benchmark_out_format=json "$@" 2> ../results/workload_million.time
  grep -E "Maximum resident set size|Elapsed" ../results/workload_million.time
else
  ./bench_workload --benchmark_filter='Conversion/1000000/' \
    --benchmark_out=../results/workload_million.json --benchmark_out_format=json "$@"
fi
cd ../../..

echo "== whole-file conversions (scripts/bench-convert.sh)"
scripts/bench-convert.sh
