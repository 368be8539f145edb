#!/usr/bin/env bash
# Command 2: build everything (plug-in, tests, benchmarks) and run the whole test
# suite, then build the fuzz targets with clang and run each for a short while.
# Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# How long each step took, for the log; ctest reports its own time.
step_start=$SECONDS
took() {
    echo "-- $1 took $((SECONDS - step_start)) s"
    step_start=$SECONDS
}

scripts/packages.sh
took "installing packages"

build=${FARROW_BUILD_DIR:-build/test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build"
took "the build"

# The fuzz targets need clang and a build of their own (instrumented for libFuzzer,
# with the sanitizers); it compiles only what the targets use.
fuzz=${FARROW_FUZZ_BUILD_DIR:-build/fuzz}
cmake -S . -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFARROW_FUZZ=ON
cmake --build "$fuzz" --target farrow_fuzzers
took "the fuzz build"

# Some tests open windows or message loops; they get a virtual display with a window
# manager. The fuzz targets run after them, whatever their outcome. A test that hangs
# fails after five minutes (unless it sets a time of its own) instead of holding the run.
root=$(pwd)
status=0
(cd "$build" && "$root/scripts/with-display.sh" ctest --output-on-failure --timeout 300 -j "$(nproc)" "$@") || status=$?
ctest --test-dir "$fuzz" --output-on-failure --timeout 300 -j "$(nproc)" "$@" || status=$?
exit "$status"
