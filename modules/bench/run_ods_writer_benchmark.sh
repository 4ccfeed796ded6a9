#!/bin/sh
# The ods writer benchmark: a generated xlsx of one million cells (numbers, shared strings,
# cell formats, a date column, a formula column) converted to ods by ssconv and by LibreOffice's
# headless conversion, side by side; then ssconv on a quarter of the cells, to show that its
# memory does not grow with the cells. Prints the best wall-clock and processor time of RUNS
# runs and the peak memory.
#   modules/bench/run_ods_writer_benchmark.sh [ROWS] [RUNS]   (defaults: 100000 rows of 10 cells, 3 runs)
# BENCH_BUILD=DIR uses an existing build folder instead of the default preset's (SSMOD_BUILD
# and BUILD are read too; modules/bench/bench_common.sh).
set -e
rows="${1:-100000}"
runs="${2:-3}"
cd "$(dirname "$0")/../.."
. modules/bench/bench_common.sh
bench_width=32
bench_build ssconv make_bench_xlsx measure
bench_work ssconv-odsbench
quarter=$((rows / 4))
"$bin/modules/bench/make_bench_xlsx" "$work/bench.xlsx" "$rows"
"$bin/modules/bench/make_bench_xlsx" "$work/quarter.xlsx" "$quarter"
echo "input: $(du -k "$work/bench.xlsx" | cut -f1) KiB, $((rows * 10)) cells; quarter: $((quarter * 10)) cells"

best "ssconv to ods" "$runs" "$bin/tools/ssconv/ssconv" --quiet "$work/bench.xlsx" "$work/out.ods"
best "ssconv to ods, quarter cells" "$runs" "$bin/tools/ssconv/ssconv" --quiet "$work/quarter.xlsx" "$work/quarter.ods"
echo "output: $(du -k "$work/out.ods" | cut -f1) KiB"
# LibreOffice: a private profile, created by a first run that is not counted.
profile="$work/profile"
soffice "-env:UserInstallation=file://$profile" --headless --norestore --convert-to ods \
  --outdir "$work/lo" "$work/quarter.xlsx" >/dev/null 2>&1
best "LibreOffice to ods" "$runs" soffice "-env:UserInstallation=file://$profile" --headless --norestore \
  --convert-to ods --outdir "$work/lo" "$work/bench.xlsx"
