#!/usr/bin/env bash
# Pictures of the editor at scale 1, as PNG files, made on a virtual display: a fresh
# board, the busiest factory board preset with audio running (the meters where they
# stand while it plays), the detail page of a pedal with four extras, and the colour
# panel. Builds what it needs first (in build/test, or FARROW_BUILD_DIR).
#
#     scripts/screenshot.sh [folder]        default: build/test/screenshots
set -euo pipefail
cd "$(dirname "$0")/.."

build=${FARROW_BUILD_DIR:-build/test}
out=$(realpath -m "${1:-$build/screenshots}")

if [ ! -f "$build/build.ninja" ]; then
    scripts/packages.sh
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" --target farrow_screenshots
scripts/with-display.sh "$build/tests/farrow_screenshots" "$out"
