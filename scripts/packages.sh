#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, when any is missing.
# The tests drive the editor with a user's pointer and keyboard (xdotool) and open
# the LV2 in a real host (jalv.gtk3, on JACK's dummy driver).
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    juce-modules-source
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxinerama-dev
    libxrandr-dev libxcursor-dev libxcomposite-dev libxrender-dev libgl-dev
    libpng-dev libjpeg-dev zlib1g-dev
    fonts-inter
    libxsimd-dev
    libgtest-dev libbenchmark-dev
    lilv-utils liblilv-dev xvfb xauth openbox x11-utils
    xdotool jalv jackd2
    clang-format git
    clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
