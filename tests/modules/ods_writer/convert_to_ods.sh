#!/bin/sh
# Prepares the ods writer's conversion tests in a few batched LibreOffice runs:
#   convert_to_ods.sh OUTDIR SSCONV SOURCE.fods...
# LibreOffice (with a private, throw-away profile that recomputes formulas on load) turns the
# sources into xlsx and xls; ssconv converts every input to ods (and the three-sheet source to
# one sheet); LibreOffice then writes the csv of every input and every ods, one file per sheet:
#   OUTDIR/in/      the inputs (the sources, their xlsx and xls, a csv sample)
#   OUTDIR/out/     ssconv's ods of each, named <input name>.ods; flat.ods and flat.csv
#   OUTDIR/csv/<kind>/ and OUTDIR/csv/out/   LibreOffice's csv of the inputs and outputs
# Without LibreOffice it leaves OUTDIR empty and succeeds: the tests then skip and say why.
set -e
out="$1"
ssconv="$2"
shift 2
rm -rf "$out"
mkdir -p "$out/in" "$out/out" "$out/csv"
soffice=$(command -v soffice || command -v libreoffice || true)
if [ -z "$soffice" ]; then
  echo "LibreOffice is not installed; nothing converted" >&2
  exit 0
fi
profile=$(mktemp -d "${TMPDIR:-/tmp}/ssconv-odsw-XXXXXX")
trap 'rm -rf "$profile"' EXIT
mkdir -p "$profile/user"
cat > "$profile/user/registrymodifications.xcu" <<'XCU'
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="ODFRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
XCU
office() {
  HOME="$profile" timeout 300 "$soffice" "-env:UserInstallation=file://$profile" --headless --norestore \
    --nolockcheck "$@" >/dev/null 2>&1
}
csv='csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1'

cp "$@" "$out/in/"
office --convert-to xlsx --outdir "$out/in" "$@"
office --convert-to "xls:MS Excel 97" --outdir "$out/in" "$@"
printf 'name,amount,when\n"Smith, J.",12.5,2024-03-01\nline ""quoted"",-3,\n  spaced  ,1e3,x\n' > "$out/in/plain.csv"

for input in "$out"/in/*; do
  "$ssconv" --quiet "$input" "$out/out/$(basename "$input").ods" || echo "ssconv failed on $input" >&2
done
for source in "$@"; do
  case "$source" in
    *writer_three_sheets.fods)
      "$ssconv" --quiet --one-sheet "$source" "$out/out/flat.ods"
      "$ssconv" --quiet --one-sheet "$source" "$out/out/flat.csv" ;;
  esac
done

# One LibreOffice run per kind of input (their names differ only by extension), one for the outputs.
for kind in fods xlsx xls csv; do
  mkdir -p "$out/csv/$kind"
  office --convert-to "$csv" --outdir "$out/csv/$kind" "$out"/in/*."$kind"
done
mkdir -p "$out/csv/out"
office --convert-to "$csv" --outdir "$out/csv/out" "$out"/out/*.ods
ls "$out/csv"
