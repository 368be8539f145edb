#!/usr/bin/env bash
# Runs a command on a virtual display (Xvfb) with a window manager (openbox) on it, and
# exits with the command's status. JUCE's windows need a window manager's atoms: on a
# bare display they die with an X BadAtom error. scripts/test.sh runs ctest this way;
# to run one test executable by hand:  scripts/with-display.sh build/test/tests/farrow_ui_tests
set -euo pipefail

if [ "${FARROW_DISPLAY_READY:-}" != "1" ]; then
    exec env FARROW_DISPLAY_READY=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

ready=$(mktemp -d)
openbox --sm-disable --startup "touch $ready/up" >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; rm -rf "$ready"' EXIT

for _ in $(seq 100); do
    [ -e "$ready/up" ] && break
    sleep 0.1
done
if [ ! -e "$ready/up" ]; then
    echo "openbox did not start on the virtual display" >&2
    exit 1
fi

set +e
"$@"
status=$?
set -e
exit "$status"
