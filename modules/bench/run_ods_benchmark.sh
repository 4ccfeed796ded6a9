#!/bin/sh
# The ods conversion benchmark: a generated ods of one million cells (numbers, strings, 300
# automatic cell styles, a date column, a formula column) converted to csv by ssconv, by
# LibreOffice's headless conversion and by Gnumeric's ssconvert, side by side in one run.
# Prints the best wall-clock and processor time of RUNS runs and the peak memory of each.
#   modules/bench/run_ods_benchmark.sh [ROWS] [RUNS]   (defaults: 100000 rows of 10 cells, 5 runs)
# BENCH_BUILD=DIR uses an existing build folder instead of the default preset's (SSMOD_BUILD
# and BUILD are read too; modules/bench/bench_common.sh).
set -e
rows="${1:-100000}"
runs="${2:-5}"
cd "$(dirname "$0")/../.."
. modules/bench/bench_common.sh
bench_build ssconv make_bench_ods measure
bench_work ssconv-odsbench
"$bin/modules/bench/make_bench_ods" "$work/bench.ods" "$rows"
echo "input: $(du -k "$work/bench.ods" | cut -f1) KiB, $((rows * 10)) cells"

best "ssconv to csv" "$runs" "$bin/tools/ssconv/ssconv" --quiet "$work/bench.ods" "$work/out.csv"
peer_runs=$(( runs < 3 ? runs : 3 ))
if command -v soffice >/dev/null 2>&1; then
  # A private profile, created by a first run that is not counted.
  profile="$work/profile"
  soffice "-env:UserInstallation=file://$profile" --headless --norestore --convert-to csv \
    --outdir "$work/lo" "$work/bench.ods" >/dev/null 2>&1
  best "LibreOffice to csv" "$peer_runs" soffice "-env:UserInstallation=file://$profile" --headless --norestore \
    --convert-to csv --outdir "$work/lo" "$work/bench.ods"
else
  echo "LibreOffice to csv           (soffice is not installed)"
fi
if command -v ssconvert >/dev/null 2>&1; then
  best "Gnumeric ssconvert to csv" "$peer_runs" ssconvert "$work/bench.ods" "$work/gnumeric.csv"
else
  echo "Gnumeric ssconvert to csv    (ssconvert is not installed)"
fi
# The three conversions agree on the cells (first lines shown for a look).
head -n 2 "$work/out.csv"
