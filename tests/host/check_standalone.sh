#!/usr/bin/env bash
# The Standalone starts and shows the board: on the virtual display with its window
# manager (ctest's, scripts/with-display.sh), the program must map a window named
# "Farrowdeck" that holds the board at scale 1, as the tests' home keeps no state of the
# Standalone's (1278 x 620 inside the window's resizable border of 4 pixels a side and
# its title bar: at least 1286 x 654), and still be running, and still hold it, a second
# later. A board even a little smaller (1272 x 617 makes the window 1280 x 681) is a size
# the window took on its way, kept as the user's scale. It takes a second or two; only a
# program that never shows it takes the minute it is given. It is stopped afterwards.
#     check_standalone.sh <the Standalone program>
set -euo pipefail

app=$1
log=$(mktemp)
"$app" >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -f "$log"' EXIT

# The size of the window named Farrowdeck as <width>x<height>, or nothing. A line of
# xwininfo's tree: 0x1a00007 "Farrowdeck": ("Farrowdeck" "Farrowdeck")  1286x684+0+0  +0+0
window_size() {
    xwininfo -root -tree | grep -m1 '"Farrowdeck": (' | grep -oE '[0-9]+x[0-9]+\+' | head -n1 | tr -d '+' || true
}

# Whether a size holds the board at scale 1.
holds_board() {
    [ -n "$1" ] && [ "${1%%x*}" -ge 1286 ] && [ "${1#*x}" -ge 654 ]
}

size=
while [ "$SECONDS" -lt 60 ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the Standalone ended before it showed its window:"
        cat "$log"
        exit 1
    fi
    size=$(window_size)
    if holds_board "$size"; then
        sleep 1
        size=$(window_size)
        if kill -0 "$pid" 2>/dev/null && holds_board "$size"; then
            echo "the Standalone shows its board in a window of ${size/x/ x }"
            exit 0
        fi
    fi
    sleep 0.1
done

echo "no window named Farrowdeck of at least 1286 x 654 stayed; last size seen: ${size:-none}"
cat "$log"
exit 1
