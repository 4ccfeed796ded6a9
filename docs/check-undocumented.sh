#!/bin/sh
# Runs the reference's Doxygen settings over a throwaway header twice: with every public member
# commented it must pass; with one operation that lacks its comment it must fail.
#   check-undocumented.sh DOXYGEN DOXYFILE
set -e
doxygen="$1"
doxyfile="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/in"
cat > "$work/in/Throwaway.h" <<'H'
// A throwaway header for the documentation check.
#ifndef THROWAWAY_H
#define THROWAWAY_H
// A class whose every public member carries its comment.
class Throwaway {
public:
    // Returns the stored value.
    long Get() const;
    // Stores a value; returns 0.
    long Set(long value);
};
#endif
H
run() {
  { cat "$doxyfile"; echo "INPUT = $work/in"; echo "OUTPUT_DIRECTORY = $work/out"; } > "$work/Doxyfile"
  "$doxygen" "$work/Doxyfile" > "$work/log" 2>&1
}
if ! run; then
  cat "$work/log"
  echo "the documented header failed the check" >&2
  exit 1
fi
# The same class with an operation that has no comment (a blank line parts it from the others).
sed -i 's|^    long Set(long value);|    long Set(long value);\n\n    void Undocumented();|' "$work/in/Throwaway.h"
if run; then
  echo "an undocumented public member passed the check" >&2
  exit 1
fi
grep -q "Undocumented" "$work/log" || { cat "$work/log"; echo "the failure does not name the member" >&2; exit 1; }
echo "documented: pass; undocumented member: fails as it should"
