#!/bin/sh
# Builds the libFuzzer targets (fuzz preset, clang) and runs each one on a copy of its seed
# corpus for the given time:   scripts/fuzz.sh [seconds per target, default 60]
# Fails when any target reports a finding: a sanitizer error, a failed model check, a leak,
# an input that runs longer than 10 s or a process above 2 GB. The input that caused it is
# kept in build/fuzz/findings/<target>/. FUZZ_SEED=N makes runs repeatable: every target
# starts from the same seed, so a run of the same length explores the same inputs (CI uses it).
set -e
seconds="${1:-60}"
case "$seconds" in
  ''|*[!0-9]*) echo "usage: scripts/fuzz.sh [seconds per target]" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
scripts/deps.sh fuzz
cmake --preset fuzz
# Only the fuzz programs: one per seed corpus.
targets=""
for corpus in fuzz/corpus/*/; do
  targets="$targets fuzz_$(basename "$corpus")"
done
cmake --build --preset fuzz -j "$(nproc)" --target $targets

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
findings="$(pwd)/build/fuzz/findings"
failed=""
for corpus in fuzz/corpus/*/; do
  name="$(basename "$corpus")"
  program="build/fuzz/fuzz/fuzz_$name"
  if [ ! -x "$program" ]; then
    echo "fuzz_$name: no program for the corpus $corpus" >&2
    failed="$failed $name"
    continue
  fi
  # New inputs the run finds go to the copy, so the committed corpus stays as it is.
  cp -R "$corpus" "$work/$name"
  mkdir -p "$findings/$name"
  log="$work/$name.log"
  if "$program" "$work/$name" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
       ${FUZZ_SEED:+-seed="$FUZZ_SEED"} \
       -artifact_prefix="$findings/$name/" -print_final_stats=1 >"$log" 2>&1; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    echo "fuzz_$name: ${runs:-?} runs in ${seconds} s, no finding"
  else
    tail -n 60 "$log"
    echo "fuzz_$name: FINDING (input kept in $findings/$name/)"
    failed="$failed $name"
  fi
done
if [ -n "$failed" ]; then
  echo "fuzzing failed:$failed" >&2
  exit 1
fi
echo "fuzzing: every target ran ${seconds} s without a finding"
