#!/bin/sh
# The conversion benchmark: a generated xlsx of one million cells (numbers, shared strings,
# 300 cell formats, a date column, a formula column) converted to csv by ssconv, by
# LibreOffice's headless conversion, and parsed by liborcus with an import that does nothing.
# Prints the best wall-clock and processor time of RUNS runs and the peak memory of each.
#   modules/bench/run_benchmark.sh [ROWS] [RUNS]     (defaults: 100000 rows of 10 cells, 5 runs)
set -e
rows="${1:-100000}"
runs="${2:-5}"
cd "$(dirname "$0")/../.."
scripts/deps.sh modules
cmake --preset default >/dev/null
cmake --build --preset default -j 8 --target ssconv make_bench_xlsx bare_orcus_parse measure >/dev/null
bin=build/default
work=$(mktemp -d "${TMPDIR:-/tmp}/ssconv-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$bin/modules/bench/make_bench_xlsx" "$work/bench.xlsx" "$rows"
echo "input: $(du -k "$work/bench.xlsx" | cut -f1) KiB, $((rows * 10)) cells"

best() {  # label, runs, command...: the fastest run's line
  label="$1"; n="$2"; shift 2
  i=0
  : > "$work/times"
  while [ "$i" -lt "$n" ]; do
    "$bin/modules/bench/measure" "$@" 2>/dev/null | tail -n 1 >> "$work/times"
    i=$((i + 1))
  done
  printf '%-28s %s\n' "$label" "$(sort -n "$work/times" | head -n 1)"
}

best "liborcus bare parse" "$runs" "$bin/modules/bench/bare_orcus_parse" "$work/bench.xlsx"
best "ssconv to csv" "$runs" "$bin/tools/ssconv/ssconv" --quiet "$work/bench.xlsx" "$work/out.csv"
# LibreOffice: a private profile, created by a first run that is not counted.
profile="$work/profile"
soffice "-env:UserInstallation=file://$profile" --headless --norestore --convert-to csv \
  --outdir "$work/lo" "$work/bench.xlsx" >/dev/null 2>&1
lo_runs=$(( runs < 3 ? runs : 3 ))
best "LibreOffice to csv" "$lo_runs" soffice "-env:UserInstallation=file://$profile" --headless --norestore \
  --convert-to csv --outdir "$work/lo" "$work/bench.xlsx"
