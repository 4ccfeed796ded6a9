#!/bin/sh
# The batch benchmark: many small workbooks (xlsx of 10 rows by 10 columns, made by ssconv from
# generated csv) converted to csv by ssconv's batch mode with one worker per core and with one
# worker, by LibreOffice in headless calls of 200 files, and by Gnumeric's ssconvert one file at
# a time.
# The slower peers convert a subset of the files and their rate is given per file (their total
# for all files is extrapolated and marked so).
#   modules/bench/run_batch_benchmark.sh [FILES] [SINGLE] [LIBREOFFICE] [SSCONVERT]
#     FILES        workbooks in the batch (default 10000)
#     SINGLE       of them converted with --jobs 1 (default 2000)
#     LIBREOFFICE  of them converted by LibreOffice (default 1000)
#     SSCONVERT    of them converted by ssconvert (default 200)
# BENCH_BUILD=DIR uses an existing build folder instead of the default preset's (SSMOD_BUILD
# and BUILD are read too; modules/bench/bench_common.sh);
# BENCH_SSCONV=PROGRAM runs that ssconv as it is, building nothing.
set -e
files="${1:-10000}"
single="${2:-2000}"
lo_files="${3:-1000}"
gn_files="${4:-200}"
cd "$(dirname "$0")/../.."
. modules/bench/bench_common.sh
if [ -n "$BENCH_SSCONV" ]; then
  ssconv="$(cd "$(dirname "$BENCH_SSCONV")" && pwd)/$(basename "$BENCH_SSCONV")"
else
  bench_build ssconv
  ssconv="$(cd "$bin" && pwd)/tools/ssconv/ssconv"
fi
cores=$(nproc)
bench_work ssconv-batch-bench

now() { date +%s.%N; }
# rate LABEL COUNT SECONDS: one line of the table
rate() {
  awk -v l="$1" -v n="$2" -v s="$3" -v all="$files" -v e="$4" 'BEGIN {
    r = n / s; printf "%-36s %6d files %8.2f s %9.1f files/s   %s\n", l, n, s, r,
      (n < all ? sprintf("(all %d: %.0f s, extrapolated)", all, all / r) : "") e }'
}

# The inputs: csv of 100 cells (numbers, text, a date), made into xlsx by ssconv.
mkdir -p "$work/csv" "$work/xlsx"
awk -v n="$files" -v dir="$work/csv" 'BEGIN {
  for (f = 0; f < n; f++) {
    path = sprintf("%s/b%05d.csv", dir, f)
    print "name,a,b,c,d,e,f,g,h,when" > path
    for (r = 1; r < 10; r++)
      printf "item %d-%d,%d,%.2f,%d,%d,text %d,%d,%.3f,%d,2024-%02d-%02d\n", f, r, f + r, r / 3, r * f, r,
        r, f % 97, f / (r + 1), r * r, r, r + 10 >> path
    close(path)
  } }'
"$ssconv" --quiet --jobs "$cores" --to xlsx --out-dir "$work/xlsx" "$work/csv" >/dev/null
echo "inputs: $files xlsx files of 100 cells, $(du -sk "$work/xlsx" | cut -f1) KiB; $cores cores"

# ssconv, one worker per core, then one worker.
# cpu COUNT: processor time per file of the last timed run (user and system, workers included)
cpu() { awk -v n="$1" '{ printf " %.2f ms of processor time per file", ($2 + $3) * 1000 / n }' "$work/t"; }
/usr/bin/time -f "%e %U %S" -o "$work/t" \
  "$ssconv" --quiet --jobs "$cores" --report "$work/report.jsonl" --out-dir "$work/out" "$work/xlsx" >/dev/null
all_s=$(cut -d' ' -f1 "$work/t")
converted=$(grep -c '"status":"converted"' "$work/report.jsonl")
rate "ssconv --jobs $cores" "$files" "$all_s" " ($converted converted;$(cpu "$files"))"
mkdir -p "$work/one"
ls "$work/xlsx" | head -n "$single" | sed "s|^|$work/xlsx/|" > "$work/single.list"
xargs /usr/bin/time -f "%e %U %S" -o "$work/t" "$ssconv" --quiet --jobs 1 --out-dir "$work/one" \
  < "$work/single.list" >/dev/null
one_s=$(cut -d' ' -f1 "$work/t")
rate "ssconv --jobs 1" "$single" "$one_s" "$(cpu "$single")"
awk -v n="$files" -v s="$all_s" -v n1="$single" -v s1="$one_s" -v c="$cores" 'BEGIN {
  r = n / s; r1 = n1 / s1; printf "  scaling: %.1f times the single-job rate on %d cores (%.2f of cores)\n", r / r1, c, r / r1 / c }'
echo "  load average while measuring: $(cut -d' ' -f1-3 /proc/loadavg)"

# LibreOffice: headless calls of 200 files each over the subset (a longer command line is cut
# short by soffice without an error), with a private profile made by a first run.
if command -v soffice >/dev/null 2>&1; then
  profile="$work/profile"
  soffice "-env:UserInstallation=file://$profile" --headless --norestore --convert-to csv \
    --outdir "$work/lo-warm" "$work/xlsx/b00000.xlsx" >/dev/null 2>&1 || true
  ls "$work/xlsx" | head -n "$lo_files" | sed "s|^|$work/xlsx/|" > "$work/lo.list"
  t0=$(now)
  xargs -n 200 soffice "-env:UserInstallation=file://$profile" --headless --norestore --convert-to csv \
    --outdir "$work/lo" < "$work/lo.list" >/dev/null 2>&1 || true
  t1=$(now)
  lo_s=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
  rate "LibreOffice, headless, 200 per call" "$(ls "$work/lo" | wc -l)" "$lo_s"
  awk -v n="$files" -v s="$all_s" -v m="$(ls "$work/lo" | wc -l)" -v t="$lo_s" 'BEGIN {
    if (m > 0) printf "  ssconv --jobs is %.1f times faster\n", (n / s) / (m / t) }'
else
  echo "LibreOffice (soffice) is not installed: skipped"
fi

# ssconvert, one process per file.
if command -v ssconvert >/dev/null 2>&1; then
  mkdir -p "$work/gn"
  t0=$(now)
  ls "$work/xlsx" | head -n "$gn_files" | while read -r f; do
    ssconvert "$work/xlsx/$f" "$work/gn/${f%.xlsx}.csv" >/dev/null 2>&1 || true
  done
  t1=$(now)
  gn_s=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
  rate "ssconvert, file by file" "$(ls "$work/gn" | wc -l)" "$gn_s"
  awk -v n="$files" -v s="$all_s" -v m="$(ls "$work/gn" | wc -l)" -v t="$gn_s" 'BEGIN {
    if (m > 0) printf "  ssconv --jobs is %.1f times faster\n", (n / s) / (m / t) }'
else
  echo "Gnumeric's ssconvert is not installed: skipped"
fi
