#!/usr/bin/env bash
# Command 2: build everything (plug-in, tests, benchmarks) and run the whole test
# suite. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/packages.sh

build=${FARROW_BUILD_DIR:-build/test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build"

# Some tests open windows or message loops; they get a virtual display with a window
# manager.
root=$(pwd)
cd "$build"
"$root/scripts/with-display.sh" ctest --output-on-failure -j "$(nproc)" "$@"
