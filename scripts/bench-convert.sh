#!/bin/sh
# Whole-conversion benchmark, writing side: ssconv against LibreOffice's headless conversion,
# wall-clock time and peak memory side by side, converting the generated benchmark workbook
# (numbers, shared strings, 300 cell formats, a date column, a formula column) and a csv of
# the same cells to xlsx, at two sizes so that the growth of memory with the cells shows.
#   scripts/bench-convert.sh [ROWS...]      (rows of ten cells; default: 25000 100000)
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
sizes=${*:-"25000 100000"}
scripts/deps.sh modules
cmake --preset default >/dev/null
cmake --build --preset default -j8 --target ssconv make_bench_xlsx >/dev/null
ssconv="$root/build/default/tools/ssconv/ssconv"
generate="$root/build/default/modules/bench/make_bench_xlsx"
work=$(mktemp -d "${TMPDIR:-/tmp}/bench-convert-XXXXXX")
trap 'rm -rf "$work"' EXIT

have_office=no
command -v soffice >/dev/null 2>&1 && have_office=yes
profile="file://$work/office-profile"

# run LABEL COMMAND...: the wall-clock seconds and peak resident memory of COMMAND.
run() {
  label=$1
  shift
  if /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt"; then
    secs=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s}' "$work/time.txt")
    kib=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
    printf '%-30s %8.2f s %9.1f MiB\n' "$label" "$secs" "$(echo "$kib" | awk '{print $1 / 1024}')"
  else
    printf '%-30s failed: %s\n' "$label" "$(tail -n 1 "$work/stderr.txt")"
  fi
}

for rows in $sizes; do
  n=$((rows * 10))
  "$generate" "$work/in-$n.xlsx" "$rows"
  # The same cells as csv: values as stored, formulas as their results.
  "$ssconv" --quiet "$work/in-$n.xlsx" "$work/in-$n.csv"
  echo "== $n cells (xlsx $(du -k "$work/in-$n.xlsx" | cut -f1) KiB, csv $(du -k "$work/in-$n.csv" | cut -f1) KiB)"
  run "ssconv xlsx -> xlsx" "$ssconv" --quiet "$work/in-$n.xlsx" "$work/out-$n.xlsx"
  run "ssconv csv -> xlsx" "$ssconv" --quiet "$work/in-$n.csv" "$work/out-$n-csv.xlsx"
  if [ "$have_office" = yes ]; then
    mkdir -p "$work/office-src"
    cp "$work/in-$n.xlsx" "$work/office-src/source-$n.xlsx"
    # A first run sets the profile up, so that the timed runs measure the conversion alone.
    soffice "-env:UserInstallation=$profile" --headless --norestore --convert-to xlsx \
      --outdir "$work/office" "$work/in-$n.csv" >/dev/null 2>&1 || true
    run "LibreOffice xlsx -> xlsx" soffice "-env:UserInstallation=$profile" --headless --norestore \
      --convert-to xlsx --outdir "$work/office" "$work/office-src/source-$n.xlsx"
    run "LibreOffice csv -> xlsx" soffice "-env:UserInstallation=$profile" --headless --norestore \
      --convert-to xlsx --outdir "$work/office" "$work/in-$n.csv"
  else
    echo "(LibreOffice is not installed: its conversions are not measured)"
  fi
done
