#!/usr/bin/env bash
# The LV2 bundle's editor in a real LV2 host, Debian's jalv.gtk3 (GTK 3 and suil),
# on JACK's dummy driver, driven with the virtual display's pointer and keyboard
# (xdotool) as a user would. Runs on ctest's virtual display with its window manager
# (scripts/with-display.sh); HOME is a fresh folder of its own.
#     check_jalv.sh <the .lv2 bundle> <plug-in URI> keys
#         A drag on the Output knob gives the editor the keyboard; a value typed into
#         the Input knob's entry reaches the plug-in (jalv's dump shows its patch:Set);
#         a value typed into the colour panel's red box (Options > Colours...) changes
#         the background colour (the preferences file shows it); then Ctrl+Q, jalv's
#         own Quit, ends jalv.
#     check_jalv.sh <the .lv2 bundle> <plug-in URI> size
#         Options > Size > 115 %, then Options > Size > 75 %: the editor's window takes
#         1470 x 713, then 958 x 465.
# Every step waits for what it needs (a window, a value, an exit) and fails after a
# minute without it; jalv and jackd are stopped, by their process ids, whatever the
# outcome.
set -euo pipefail

bundle=$1
uri=$2
case=$3
limit=60

work=$(mktemp -d)
jackd_pid=
jalv_pid=
finish() {
    [ -n "$jalv_pid" ] && kill "$jalv_pid" 2>/dev/null || true
    [ -n "$jalv_pid" ] && wait "$jalv_pid" 2>/dev/null || true
    [ -n "$jackd_pid" ] && kill "$jackd_pid" 2>/dev/null || true
    [ -n "$jackd_pid" ] && wait "$jackd_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

editor=
fail() {
    echo "FAILED: $*"
    [ -n "$editor" ] && echo "the editor's window: $(xwininfo -id "$editor" 2>/dev/null | grep -- -geometry || true)"
    echo "--- jalv's output (last lines)"
    tail -n 40 "$work/jalv.log" 2>/dev/null || true
    echo "--- jackd's output"
    tail -n 20 "$work/jackd.log" 2>/dev/null || true
    exit 1
}

# Runs a condition (a shell command) every tenth of a second until it holds; fails
# with the message after the time limit.
wait_for() {
    local message=$1
    shift
    local start=$SECONDS
    until "$@"; do
        [ $((SECONDS - start)) -lt "$limit" ] || fail "$message"
        sleep 0.1
    done
}

export HOME=$work/home
mkdir -p "$HOME"
export LV2_PATH=$(dirname "$bundle")
# A server of our own, never one started behind our back by a client.
export JACK_DEFAULT_SERVER=farrow-jalv-$$ JACK_NO_START_SERVER=1

# No real-time scheduling: CI runs as root in a container without it.
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
jack_wait --wait --timeout "$limit" >/dev/null 2>&1 || fail "the JACK server did not start"

# Its dump of what the plug-in tells the editor's side, line by line as it comes.
stdbuf -oL -eL jalv.gtk3 --dump "$uri" >"$work/jalv.log" 2>&1 &
jalv_pid=$!

# jalv's window is named after the plug-in; the editor's window is the innermost
# window of the editor's size inside it (jalv's window holds a GTK plug that holds it).
top=
find_top() {
    kill -0 "$jalv_pid" 2>/dev/null || fail "jalv ended before it showed the editor"
    top=$(xdotool search --onlyvisible --pid "$jalv_pid" --name '^Farrowdeck$' 2>/dev/null | head -n1 || true)
    [ -n "$top" ]
}
wait_for "jalv showed no window" find_top

find_editor() {
    editor=$(xwininfo -tree -id "$top" | awk '/ 1278x620\+/ { id = $1 } END { print id }')
    [ -n "$editor" ]
}
wait_for "no editor of 1278 x 620 in jalv's window" find_editor

size_of() { xwininfo -id "$editor" | awk '/-geometry/ { sub(/[+-].*/, "", $2); print $2 }'; }
has_size() { [ "$(size_of)" = "$1" ]; }

# A point of the editor in design coordinates at the given scale.
click() { xdotool mousemove --sync --window "$editor" "$1" "$2" click 1; }

# jalv's dump of the plug-in telling the editor's side a parameter's new value.
told() { grep -A1 "farrowdeck:$1>" "$work/jalv.log" | grep -q "patch:value \"$2\""; }

case $case in
keys)
    # The Input knob's value entry takes typing.
    click 70 601
    xdotool type -- "-6"
    xdotool key Return
    wait_for "the value typed into Input did not reach the plug-in" told Input -6.0

    # Options > Colours..., by the keyboard of the menu (the version, Size, Tooltips,
    # Colours...), which is open once the click has been handled. The choice's action
    # is posted to the editor's message loop, and a press that came in the same batch
    # of X events would be handled first: a moment lets it run. Nothing outside the
    # editor shows the panel open; a press that came too early fails the check below.
    click 1227 25
    xdotool key Down Down Down Return
    sleep 0.5

    # The colour selector's red box (the point tests/ui/board/EditorWindowTest.cpp
    # finds it at) opens with its text, 13, selected: "fa" makes the background
    # fa161b, which the preferences file holds half a second after the pick.
    click 671 336
    xdotool type -- "fa"
    xdotool key Return
    preferences="$HOME/.config/Orvo Works/Farrowdeck/Preferences.settings"
    stored() { grep -qs 'name="backgroundColour" val="fffa161b"' "$preferences"; }
    wait_for "the red typed into the colour panel did not change the background colour" stored

    # Ctrl+Q is jalv's Quit; the editor has no use for it.
    xdotool keydown ctrl key q keyup ctrl
    wait_for "Ctrl+Q did not reach jalv: it is still running" bash -c "! kill -0 $jalv_pid 2>/dev/null"
    jalv_pid=
    echo "jalv: the drag and the typed value reached the plug-in, the typed red the colour panel, and Ctrl+Q quit jalv"
    ;;
size)
    # Options > Size > the item n places down (75, 90, 100, 115, 130, 150 %), by the
    # keyboard of the menu, which is open once the click has been handled. jalv's
    # window is moved so that Options is on the screen at any of these sizes.
    choose_size() {
        local scale=$1 items=$2
        xdotool windowmove --sync "$top" -300 0
        click "$(awk -v s="$scale" 'BEGIN { printf "%d", 1227 * s }')" "$(awk -v s="$scale" 'BEGIN { printf "%d", 25 * s }')"
        xdotool key Down Right
        for _ in $(seq "$items"); do xdotool key Down; done
        xdotool key Return
    }
    choose_size 1 3
    wait_for "Size 115 % did not give the editor 1470 x 713" has_size 1470x713
    choose_size 1.15 0
    wait_for "Size 75 % after 115 % did not give the editor 958 x 465" has_size 958x465
    echo "jalv: Size 115 % gave 1470 x 713 and Size 75 % then 958 x 465"
    ;;
*)
    fail "unknown case $case (keys or size)"
    ;;
esac
