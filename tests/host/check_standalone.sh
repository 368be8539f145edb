#!/usr/bin/env bash
# The Standalone starts and shows the board: on the virtual display with its window
# manager (ctest's, scripts/with-display.sh), the program must map a window named
# "Farrowdeck" that holds the board (at least 1278 x 620) and still be running a
# second later. It takes a second or two; only a program that never shows it takes
# the minute it is given. It is stopped afterwards.
#     check_standalone.sh <the Standalone program>
set -euo pipefail

app=$1
log=$(mktemp)
"$app" >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -f "$log"' EXIT

while [ "$SECONDS" -lt 60 ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the Standalone ended before it showed its window:"
        cat "$log"
        exit 1
    fi
    # A line of xwininfo's tree: 0x1a00007 "Farrowdeck": ("Farrowdeck" "Farrowdeck")  1280x700+0+0  +0+0
    size=$(xwininfo -root -tree | grep -m1 '"Farrowdeck": (' | grep -oE '[0-9]+x[0-9]+\+' | head -n1 || true)
    if [ -n "$size" ]; then
        width=${size%%x*}
        height=${size#*x}
        height=${height%+}
        if [ "$width" -ge 1278 ] && [ "$height" -ge 620 ]; then
            sleep 1
            if kill -0 "$pid" 2>/dev/null; then
                echo "the Standalone shows its board in a window of ${width} x ${height}"
                exit 0
            fi
        fi
    fi
    sleep 0.1
done

echo "no window named Farrowdeck of at least 1278 x 620 appeared; last size seen: ${size:-none}"
cat "$log"
exit 1
