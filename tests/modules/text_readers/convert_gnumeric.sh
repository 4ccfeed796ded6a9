#!/bin/sh
# Has Gnumeric's ssconvert write .gnumeric files from the ods files LibreOffice wrote:
#   convert_gnumeric.sh OUTDIR SOURCE...
# Without ssconvert (or without the sources) it leaves OUTDIR empty and succeeds: the tests
# that need the files then skip and say why.
out="$1"
shift
mkdir -p "$out"
rm -f "$out"/*.gnumeric
if ! command -v ssconvert >/dev/null 2>&1; then
  echo "ssconvert is not installed; nothing converted" >&2
  exit 0
fi
home=$(mktemp -d "${TMPDIR:-/tmp}/ssconvert-XXXXXX")
trap 'rm -rf "$home"' EXIT
for source in "$@"; do
  [ -f "$source" ] || continue
  name=$(basename "$source" .ods)
  HOME="$home" timeout 120 ssconvert "$source" "$out/$name.gnumeric" >/dev/null 2>&1 || true
done
ls "$out"
