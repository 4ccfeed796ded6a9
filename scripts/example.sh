#!/bin/sh
# Builds the library's main example and runs it: scripts/example.sh [dump-file]
# It prints what its writer would write and leaves the workbook dump in the dump file
# (default build/default/examples/workbook-dump.txt).
set -e
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)" --target ssmodel_example ssmodel_font_resource
cd build/default/examples
./main/ssmodel_example "$@"
