#!/bin/sh
# Has LibreOffice convert the flat-ODS test sources into xlsx, ods and SpreadsheetML 2003:
#   convert_sources.sh OUTDIR SOURCE...
# Uses a private, throw-away user profile and runs headless. Without LibreOffice it leaves
# OUTDIR empty and succeeds: the tests that need the files then skip and say why.
set -e
out="$1"
shift
mkdir -p "$out"
rm -f "$out"/*.xlsx "$out"/*.ods "$out"/*.xml
soffice=$(command -v soffice || command -v libreoffice || true)
if [ -z "$soffice" ]; then
  echo "LibreOffice is not installed; nothing converted" >&2
  exit 0
fi
profile=$(mktemp -d "${TMPDIR:-/tmp}/ssconv-lo-XXXXXX")
trap 'rm -rf "$profile"' EXIT
for target in xlsx ods "xml:MS Excel 2003 XML"; do
  timeout 300 "$soffice" "-env:UserInstallation=file://$profile" --headless --norestore \
    --convert-to "$target" --outdir "$out" "$@" >/dev/null 2>&1
done
ls "$out"
