# What the benchmark scripts beside this file share; they source it from the repository's root.
# BENCH_BUILD=DIR names an existing build folder to use (SSMOD_BUILD=DIR and BUILD=DIR are read
# too); without one the default preset is configured and build/default is used.

# bench_build TARGET...: sets bin to the build folder and builds the targets in it.
bench_build() {
  bin="${BENCH_BUILD:-${SSMOD_BUILD:-$BUILD}}"
  if [ -z "$bin" ] || [ "$bin" = build/default ]; then
    scripts/deps.sh modules
    cmake --preset default >/dev/null
    bin=build/default
  fi
  cmake --build "$bin" -j 8 --target "$@" >/dev/null
}

# bench_work NAME: sets work to a new scratch folder, removed when the script exits.
bench_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1-XXXXXX")
  trap 'rm -rf "$work"' EXIT
}

# best LABEL RUNS COMMAND...: runs COMMAND under measure RUNS times and prints the fastest
# run's line after LABEL (padded to bench_width characters, 28 unless set).
best() {
  label="$1"; n="$2"; shift 2
  i=0
  : > "$work/times"
  while [ "$i" -lt "$n" ]; do
    "$bin/modules/bench/measure" "$@" 2>/dev/null | tail -n 1 >> "$work/times"
    i=$((i + 1))
  done
  printf "%-${bench_width:-28}s %s\n" "$label" "$(sort -n "$work/times" | head -n 1)"
}
