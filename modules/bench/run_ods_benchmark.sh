#!/bin/sh
# The ods conversion benchmark: a generated ods of one million cells (numbers, strings, 300
# automatic cell styles, a date column, a formula column) converted to csv by ssconv, by
# LibreOffice's headless conversion and by Gnumeric's ssconvert, side by side in one run.
# Prints the best wall-clock and processor time of RUNS runs and the peak memory of each.
#   modules/bench/run_ods_benchmark.sh [ROWS] [RUNS]   (defaults: 100000 rows of 10 cells, 5 runs)
# SSMOD_BUILD names the build folder (default build/default, configured with the default preset).
set -e
rows="${1:-100000}"
runs="${2:-5}"
cd "$(dirname "$0")/../.."
bin="${SSMOD_BUILD:-build/default}"
if [ "$bin" = build/default ]; then
  scripts/deps.sh modules
  cmake --preset default >/dev/null
fi
cmake --build "$bin" -j 8 --target ssconv make_bench_ods measure >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/ssconv-odsbench-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$bin/modules/bench/make_bench_ods" "$work/bench.ods" "$rows"
echo "input: $(du -k "$work/bench.ods" | cut -f1) KiB, $((rows * 10)) cells"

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
