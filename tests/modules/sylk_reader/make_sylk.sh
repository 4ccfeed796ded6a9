#!/bin/sh
# Has Gnumeric's ssconvert write SYLK files for the SYLK reader's tests:
#   make_sylk.sh OUTDIR GNUMERIC_SOURCE ODS_SOURCE
# Without ssconvert it leaves OUTDIR empty and succeeds: the tests that need the files skip.
set -e
out="$1"
mkdir -p "$out"
rm -f "$out"/*.slk "$out"/*.xlsx
command -v ssconvert >/dev/null 2>&1 || { echo "ssconvert is not installed; nothing written" >&2; exit 0; }
cp "$2" "$out/small.gnumeric"
timeout 120 ssconvert --export-type=Gnumeric_sylk:sylk "$out/small.gnumeric" "$out/small.slk" >/dev/null 2>&1
# The same workbook as xlsx, for LibreOffice to show as the reference.
timeout 120 ssconvert --export-type=Gnumeric_Excel:xlsx2 "$out/small.gnumeric" "$out/small.xlsx" >/dev/null 2>&1
if [ -f "$3" ]; then
  timeout 120 ssconvert --export-type=Gnumeric_sylk:sylk "$3" "$out/basic.slk" >/dev/null 2>&1
fi
ls "$out"
