#!/bin/sh
# Has LibreOffice and Gnumeric write the flat-ODS test sources as xls:
#   convert_xls.sh OUTDIR SOURCE...
# OUTDIR/lo: BIFF8 by LibreOffice; OUTDIR/xlsx: the same sources as xlsx (to compare with);
# OUTDIR/gn8 and OUTDIR/gn7: BIFF8 and BIFF5/7 by Gnumeric's ssconvert (from LibreOffice's ods,
# which Gnumeric reads). Uses a private, throw-away LibreOffice profile. A program that is not
# installed leaves its folders empty and the tests that need them skip.
set -e
out="$1"
shift
rm -rf "$out"
mkdir -p "$out/lo" "$out/xlsx" "$out/ods" "$out/gn8" "$out/gn7"
soffice=$(command -v soffice || command -v libreoffice || true)
if [ -z "$soffice" ]; then
  echo "LibreOffice is not installed; nothing converted" >&2
  exit 0
fi
profile=$(mktemp -d "${TMPDIR:-/tmp}/ssconv-xls-lo-XXXXXX")
trap 'rm -rf "$profile"' EXIT
for target in xls:lo xlsx:xlsx ods:ods; do
  timeout 300 "$soffice" "-env:UserInstallation=file://$profile" --headless --norestore \
    --convert-to "${target%%:*}" --outdir "$out/${target#*:}" "$@" >/dev/null 2>&1 || true
done
if command -v ssconvert >/dev/null 2>&1; then
  for ods in "$out"/ods/*.ods; do
    [ -f "$ods" ] || continue
    name=$(basename "$ods" .ods)
    timeout 120 ssconvert --export-type=Gnumeric_Excel:excel_biff8 "$ods" "$out/gn8/$name.xls" >/dev/null 2>&1 || true
    timeout 120 ssconvert --export-type=Gnumeric_Excel:excel_biff7 "$ods" "$out/gn7/$name.xls" >/dev/null 2>&1 || true
  done
else
  echo "Gnumeric's ssconvert is not installed; no Gnumeric files" >&2
fi
ls -R "$out"
