#!/usr/bin/env bash
# Command 1: on a fresh Debian 12 machine, install what the build needs, build the
# plug-in in Release and install the VST3 and LV2 for this user.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/packages.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DFARROW_TESTS=OFF -DFARROW_BENCH=OFF
cmake --build build/release --target Farrowdeck_VST3 Farrowdeck_LV2 Farrowdeck_Standalone

artefacts=build/release/Farrowdeck_artefacts/Release
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Farrowdeck.vst3" "$HOME/.lv2/Farrowdeck.lv2"
cp -R "$artefacts/VST3/Farrowdeck.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/Farrowdeck.lv2" "$HOME/.lv2/"

echo
echo "Installed:"
echo "  VST3: $HOME/.vst3/Farrowdeck.vst3"
echo "  LV2:  $HOME/.lv2/Farrowdeck.lv2"
echo "Hosts that scan these folders find Farrowdeck there (rescan if the host is open)."
echo
echo "To open the Standalone, run:"
echo "  $PWD/$artefacts/Standalone/Farrowdeck"
