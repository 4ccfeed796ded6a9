#!/bin/sh
# The shared library's exported interface against its recorded baseline (libabigail).
#   scripts/abi.sh dump LIBRARY        records the baseline of LIBRARY's SONAME in abi/
#   scripts/abi.sh check LIBRARY       compares LIBRARY with the baseline of its SONAME
#   scripts/abi.sh compare OLD NEW     compares two builds (a library or a recorded baseline)
# check and compare fail on an incompatible change (a removed or changed operation, a changed
# class layout or virtual table); an addition passes. An incompatible change lands only with a
# new SONAME (the project's major version) and the baseline recorded for it.
set -e
root="$(cd "$(dirname "$0")/.." && pwd)"
headers="$root/include"

soname() {
  case "$1" in
    *.abi) sed -n "s/.*<abi-corpus [^>]*soname='\([^']*\)'.*/\1/p" "$1" | head -n 1 ;;
    *) objdump -p "$1" | sed -n 's/^ *SONAME *//p' ;;
  esac
}

compare() {
  # abidiff's status is a bit field: 1 error, 2 usage, 4 a change, 8 an incompatible change.
  set +e
  abidiff --headers-dir1 "$headers" --headers-dir2 "$headers" --no-added-syms \
    --suppressions "$root/abi/suppressions.abignore" "$1" "$2" > "${TMPDIR:-/tmp}/abidiff.$$" 2>&1
  status=$?
  set -e
  if [ $((status & 8)) -ne 0 ]; then
    cat "${TMPDIR:-/tmp}/abidiff.$$"
    rm -f "${TMPDIR:-/tmp}/abidiff.$$"
    echo "abi: incompatible change to the exported interface: move the SONAME (major version) and record its baseline" >&2
    return 1
  fi
  rm -f "${TMPDIR:-/tmp}/abidiff.$$"
  if [ $((status & 3)) -ne 0 ]; then
    echo "abi: abidiff failed (status $status)" >&2
    return 2
  fi
  echo "abi: compatible ($( [ $((status & 4)) -ne 0 ] && echo "additions only" || echo "no change"))"
}

case "$1" in
  dump)
    name="$(soname "$2")"
    [ -n "$name" ] || { echo "abi: $2 has no SONAME" >&2; exit 2; }
    abidw --headers-dir "$headers" --drop-private-types --no-show-locs --no-corpus-path \
      --no-comp-dir-path "$2" > "$root/abi/$name.abi"
    echo "abi: recorded abi/$name.abi"
    ;;
  check)
    name="$(soname "$2")"
    baseline="$root/abi/$name.abi"
    if [ ! -f "$baseline" ]; then
      echo "abi: no baseline for $name: record it with scripts/abi.sh dump $2" >&2
      exit 1
    fi
    compare "$baseline" "$2"
    ;;
  compare)
    compare "$2" "$3"
    ;;
  *)
    echo "usage: scripts/abi.sh dump|check LIBRARY, or compare OLD NEW" >&2
    exit 2
    ;;
esac
