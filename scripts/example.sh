#!/bin/sh
# Builds the library's main example and runs it: scripts/example.sh [dump-file]
set -e
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)" --target ssmodel_strings_example
cd build/default/examples/strings
./ssmodel_strings_example "$@"
