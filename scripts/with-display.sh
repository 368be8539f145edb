#!/usr/bin/env bash
# Runs a command on a virtual display (Xvfb) with a window manager (openbox) on it, and
# exits with the command's status. JUCE's windows need a window manager's atoms: on a
# bare display they die with an X BadAtom error. scripts/test.sh runs ctest this way;
# to run one test executable by hand:  scripts/with-display.sh build/test/tests/farrow_ui_tests
#
# The server picks a free display number itself (-displayfd): it takes only a number
# whose sockets it can open, so runs started at the same moment, or in containers that
# share the machine's network (and so its abstract X sockets), never meet on a display.
set -euo pipefail

work=$(mktemp -d)
server=
wm=
finish() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    [ -n "$server" ] && kill "$server" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

# How long the server and the window manager may take to come up: a loaded machine is
# slow, a broken install never comes up.
limit=60

# A cookie for whatever number the server picks: family FamilyWild (ffff) with no
# address and no display number matches every display.
export XAUTHORITY=$work/Xauthority
touch "$XAUTHORITY"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
echo "ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 $cookie" | xauth nmerge -

# Room for the board at scale 1 (1278 x 620) with a host's or the window manager's
# frame around it: a screen only as wide as the board has the window manager shrink
# such a window to fit.
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -auth "$XAUTHORITY" \
    3>"$work/display" >"$work/server.log" 2>&1 &
server=$!

number=
for _ in $(seq $((limit * 10))); do
    # The server writes its number and a newline once it takes connections.
    if grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null; then
        number=$(head -n1 "$work/display")
        break
    fi
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$number" ]; then
    echo "the virtual display (Xvfb) did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
fi
export DISPLAY=:$number

openbox --sm-disable --startup "touch $work/up" >"$work/wm.log" 2>&1 &
wm=$!
for _ in $(seq $((limit * 10))); do
    [ -e "$work/up" ] && break
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
done
if [ ! -e "$work/up" ]; then
    echo "openbox did not start on the virtual display:" >&2
    cat "$work/wm.log" >&2
    exit 1
fi

set +e
"$@"
status=$?
set -e
exit "$status"
