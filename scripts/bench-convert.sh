#!/bin/sh
# Whole-conversion benchmark: ssconv against LibreOffice's headless conversion, time and peak
# memory side by side, converting a generated xlsx and a csv of the same cells to xlsx, at two
# sizes so that the growth of memory with the number of cells shows.
#   scripts/bench-convert.sh [CELLS...]      (default: 250000 1000000)
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
sizes=${*:-"250000 1000000"}
work="$root/build/bench-convert"
mkdir -p "$work"

cmake --preset default >/dev/null
cmake --build --preset default -j8 --target ssconv >/dev/null
ssconv="$root/build/default/tools/ssconv/ssconv"
gen="$work/generate-workbook"
c++ -O2 -o "$gen" bench/convert/GenerateWorkbook.cpp $(pkg-config --cflags --libs xlsxwriter)

have_office=no
command -v soffice >/dev/null 2>&1 && have_office=yes
profile="$work/office-profile"

# run LABEL COMMAND...: prints seconds and peak resident memory of COMMAND.
run() {
  label=$1; shift
  if /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt"; then
    secs=$(awk -F': ' '/Elapsed \(wall clock\)/ {n=split($2,t,":"); s=0; for(i=1;i<=n;i++) s=s*60+t[i]; print s}' "$work/time.txt")
    kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
    printf '%-44s %8.2f s %9.1f MiB\n' "$label" "$secs" "$(echo "$kb" | awk '{print $1/1024}')"
  else
    printf '%-44s failed: %s\n' "$label" "$(tail -1 "$work/stderr.txt")"
  fi
}

for n in $sizes; do
  "$gen" "$n" "$work/in-$n.xlsx" "$work/in-$n.csv"
  echo "== $n cells (xlsx $(du -h "$work/in-$n.xlsx" | cut -f1), csv $(du -h "$work/in-$n.csv" | cut -f1))"
  run "ssconv xlsx -> xlsx" "$ssconv" --quiet "$work/in-$n.xlsx" "$work/out-$n.xlsx"
  run "ssconv csv -> xlsx" "$ssconv" --quiet "$work/in-$n.csv" "$work/out-$n-csv.xlsx"
  if [ "$have_office" = yes ]; then
    mkdir -p "$work/office-$n"
    # A first run sets the profile up, so that the timed runs measure the conversion alone.
    soffice -env:UserInstallation=file://"$profile" --headless --convert-to xlsx --outdir "$work/office-$n" "$work/in-$n.csv" >/dev/null 2>&1 || true
    cp "$work/in-$n.xlsx" "$work/office-$n/src.xlsx"
    run "LibreOffice xlsx -> xlsx" soffice -env:UserInstallation=file://"$profile" --headless \
      --convert-to xlsx --outdir "$work/office-$n/out" "$work/office-$n/src.xlsx"
    run "LibreOffice csv -> xlsx" soffice -env:UserInstallation=file://"$profile" --headless \
      --convert-to xlsx --outdir "$work/office-$n/out" "$work/in-$n.csv"
  else
    echo "(LibreOffice not installed: its conversions are not measured)"
  fi
done
