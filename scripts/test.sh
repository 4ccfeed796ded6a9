#!/bin/sh
# Builds the library and runs every test: scripts/test.sh [default|asan]
set -e
preset="${1:-default}"
cd "$(dirname "$0")/.."
scripts/deps.sh modules docs
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset"
