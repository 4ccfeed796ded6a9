#!/bin/sh
# The conversion benchmark: a generated xlsx of one million cells (numbers, shared strings,
# 300 cell formats, a date column, a formula column) converted to csv by ssconv and by
# LibreOffice's headless conversion; read by the xlsx reader into a sink that keeps nothing;
# and the floor of reading it: inflating its XML parts and scanning them for '<'. Then ssconv's
# peak memory for ten times the cells.
# Prints the best wall-clock and processor time of RUNS runs and the peak memory of each.
#   modules/bench/run_benchmark.sh [ROWS] [RUNS]     (defaults: 100000 rows of 10 cells, 5 runs)
# BENCH_BUILD=DIR uses an existing build folder instead of the default preset's (SSMOD_BUILD
# and BUILD are read too; modules/bench/bench_common.sh).
set -e
rows="${1:-100000}"
runs="${2:-5}"
cd "$(dirname "$0")/../.."
. modules/bench/bench_common.sh
bench_width=32
bench_build ssconv make_bench_xlsx bare_xlsx_parse inflate_scan_floor measure
bench_work ssconv-bench
"$bin/modules/bench/make_bench_xlsx" "$work/bench.xlsx" "$rows"
echo "input: $(du -k "$work/bench.xlsx" | cut -f1) KiB, $((rows * 10)) cells"

best "floor: inflate and scan" "$runs" "$bin/modules/bench/inflate_scan_floor" "$work/bench.xlsx"
best "xlsx reader bare parse" "$runs" "$bin/modules/bench/bare_xlsx_parse" "$work/bench.xlsx"
best "ssconv to csv, xlsx reader" "$runs" "$bin/tools/ssconv/ssconv" --quiet --reader xlsx "$work/bench.xlsx" "$work/out.csv"
# LibreOffice: a private profile, created by a first run that is not counted.
profile="$work/profile"
soffice "-env:UserInstallation=file://$profile" --headless --norestore --convert-to csv \
  --outdir "$work/lo" "$work/bench.xlsx" >/dev/null 2>&1
lo_runs=$(( runs < 3 ? runs : 3 ))
best "LibreOffice to csv" "$lo_runs" soffice "-env:UserInstallation=file://$profile" --headless --norestore \
  --convert-to csv --outdir "$work/lo" "$work/bench.xlsx"
# Memory with ten times the cells: a reader that streams needs about the same.
# The input is mapped into memory, so its size counts in the peak.
"$bin/modules/bench/make_bench_xlsx" "$work/bench10.xlsx" "$((rows * 10))"
echo "input: $(du -k "$work/bench10.xlsx" | cut -f1) KiB, $((rows * 100)) cells"
best "ssconv to csv, 10x the cells" 1 "$bin/tools/ssconv/ssconv" --quiet --reader xlsx "$work/bench10.xlsx" "$work/out10.csv"
