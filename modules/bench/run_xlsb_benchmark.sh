#!/bin/sh
# The xlsb conversion benchmark: one workbook of ROWS x 10 cells (one million by default:
# decimals, shared strings, dates, a formula column, whole numbers, 300 cell formats) written
# as xlsb (make_bench_xlsb) and as xlsx (make_bench_xlsx), each converted to csv by ssconv, side
# by side in one run. Prints the best wall-clock and processor time of RUNS runs and the peak
# memory of each, and checks that both conversions give the same csv.
#   modules/bench/run_xlsb_benchmark.sh [ROWS] [RUNS]   (defaults: 100000 rows, 5 runs)
# BENCH_BUILD=DIR uses an existing build folder instead of the default preset's (SSMOD_BUILD
# and BUILD are read too; modules/bench/bench_common.sh).
set -e
rows="${1:-100000}"
runs="${2:-5}"
cd "$(dirname "$0")/../.."
. modules/bench/bench_common.sh
bench_build ssconv make_bench_xlsb make_bench_xlsx measure
bench_work ssconv-xlsbbench
"$bin/modules/xlsb_reader/make_bench_xlsb" "$work/bench.xlsb" "$rows"
"$bin/modules/bench/make_bench_xlsx" "$work/bench.xlsx" "$rows"
echo "input: xlsb $(du -k "$work/bench.xlsb" | cut -f1) KiB, xlsx $(du -k "$work/bench.xlsx" | cut -f1) KiB, $((rows * 10)) cells"

best "ssconv xlsb to csv" "$runs" "$bin/tools/ssconv/ssconv" --quiet "$work/bench.xlsb" "$work/xlsb.csv"
best "ssconv xlsx to csv" "$runs" "$bin/tools/ssconv/ssconv" --quiet "$work/bench.xlsx" "$work/xlsx.csv"
if cmp -s "$work/xlsb.csv" "$work/xlsx.csv"; then
  echo "the two conversions give the same csv"
else
  echo "the two conversions differ:"
  diff "$work/xlsb.csv" "$work/xlsx.csv" | head -n 6
  exit 1
fi
exit 0
