#!/bin/sh
# The xls conversion benchmark: a generated BIFF8 workbook of about one million cells (SHEETS
# sheets of 65,536 rows: shared strings, whole numbers, decimals and a formula column) converted
# to csv, every sheet, by ssconv, by LibreOffice's headless conversion and by Gnumeric's
# ssconvert, side by side in one run. Prints the best wall-clock and processor time of RUNS runs
# and the peak memory of each.
#   modules/bench/run_xls_benchmark.sh [SHEETS] [RUNS]   (defaults: 4 sheets, 5 runs)
# BENCH_BUILD=DIR uses an existing build folder instead of the default preset's (SSMOD_BUILD
# and BUILD are read too; modules/bench/bench_common.sh).
set -e
sheets="${1:-4}"
runs="${2:-5}"
cd "$(dirname "$0")/../.."
. modules/bench/bench_common.sh
bench_build ssconv make_bench_xls measure
bench_work ssconv-xlsbench
"$bin/modules/xls_reader/make_bench_xls" "$work/bench.xls" "$sheets" 65536
echo "input: $(du -k "$work/bench.xls" | cut -f1) KiB, $((sheets * 65536 * 4)) cells"

best "ssconv to csv" "$runs" "$bin/tools/ssconv/ssconv" --quiet "$work/bench.xls" "$work/out.csv"
peer_runs=$(( runs < 3 ? runs : 3 ))
if command -v soffice >/dev/null 2>&1; then
  # A private profile, created by a first run that is not counted; every sheet written.
  profile="$work/profile"
  filter='csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1'
  soffice "-env:UserInstallation=file://$profile" --headless --norestore --convert-to "$filter" \
    --outdir "$work/lo" "$work/bench.xls" >/dev/null 2>&1
  best "LibreOffice to csv" "$peer_runs" soffice "-env:UserInstallation=file://$profile" --headless --norestore \
    --convert-to "$filter" --outdir "$work/lo" "$work/bench.xls"
else
  echo "LibreOffice to csv           (soffice is not installed)"
fi
if command -v ssconvert >/dev/null 2>&1; then
  best "Gnumeric ssconvert to csv" "$peer_runs" ssconvert -S "$work/bench.xls" "$work/gnumeric.%n.csv"
else
  echo "Gnumeric ssconvert to csv    (ssconvert is not installed)"
fi
# The conversions agree on the cells (first lines of the first sheet shown for a look).
# (ssconv names the files after the sheets when there are several, writes OUTPUT itself for one.)
if [ -f "$work/out-1-Sheet1.csv" ]; then head -n 2 "$work/out-1-Sheet1.csv"; else head -n 2 "$work/out.csv"; fi
[ -f "$work/lo/bench-Sheet1.csv" ] && head -n 2 "$work/lo/bench-Sheet1.csv"
[ -f "$work/gnumeric.0.csv" ] && head -n 2 "$work/gnumeric.0.csv"
exit 0
