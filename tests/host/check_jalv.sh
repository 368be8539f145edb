#!/usr/bin/env bash
# The LV2 bundle's editor in a real LV2 host, Debian's jalv.gtk3 (GTK 3 and suil),
# on JACK's dummy driver, driven with the virtual display's pointer and keyboard
# (xdotool) as a user would. Runs on ctest's virtual display with its window manager
# (scripts/with-display.sh); HOME is a fresh folder of its own.
#     check_jalv.sh <the .lv2 bundle> <plug-in URI> keys <farrow_xprobe>
#         A click on the Input knob's value opens its entry and gives the editor the
#         keyboard; a value typed there reaches the plug-in (jalv's dump shows its
#         patch:Set); a value typed into the colour panel's red box (Options >
#         Colours...) changes the background colour (the preferences file shows it);
#         then Ctrl+Q, jalv's own Quit, ends jalv.
#     check_jalv.sh <the .lv2 bundle> <plug-in URI> size <farrow_xprobe>
#         Options > Size > 115 %, then Options > Size > 75 %: the editor's window takes
#         1470 x 713, then 958 x 465.
#
# A loaded machine may take its time over any step, so no step counts on another
# having been quick: each waits for what it needs, as the display shows it
# (farrow_xprobe, tests/host/xprobe). A click waits until a press at its point would
# reach the editor's window; keys are typed only once what should take them is on
# the screen (the entry open, the menu drawn) and the editor has the keyboard. No
# step waits without a limit: each fails after a minute with what it saw, and jalv
# and jackd are stopped, by their process ids, whatever the outcome.
set -euo pipefail

bundle=$1
uri=$2
case=$3
probe=$4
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

top=
editor=
fail() {
    echo "FAILED: $*"
    if [ -z "$editor" ] && [ -n "$jalv_pid" ]; then
        local w
        for w in $(xdotool search --onlyvisible --pid "$jalv_pid" --name '^Farrowdeck$' 2>/dev/null || true); do
            echo "jalv's window $w holds:"
            xwininfo -tree -id "$w" 2>/dev/null | grep -E '^ +0x' || true
        done
    fi
    if [ -n "$editor" ]; then
        echo "the editor's window: $(xwininfo -id "$editor" 2>/dev/null | grep -- -geometry || true)," \
            "on the screen at $("$probe" at "$editor" || echo "nowhere: not shown")," \
            "the keyboard's focus $("$probe" focused "$editor" || true)"
    fi
    echo "--- jalv's output (last lines)"
    tail -n 40 "$work/jalv.log" 2>/dev/null || true
    echo "--- jackd's output"
    tail -n 20 "$work/jackd.log" 2>/dev/null || true
    exit 1
}

# What the last condition found, for the message of a wait that ran out.
saw=

# Runs a condition (a shell command) every tenth of a second until it holds; fails
# with the message and what the condition saw after the time limit.
wait_for() {
    local message=$1
    shift
    local start=$SECONDS
    saw=
    until "$@"; do
        [ $((SECONDS - start)) -lt "$limit" ] || fail "$message${saw:+ (saw: $saw)}"
        sleep 0.1
    done
}

# xdotool, held to the time limit: none of its commands here waits for anything.
x() { timeout "$limit" xdotool "$@" || fail "xdotool $* did not finish"; }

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
# Any shown window of jalv's with that name is looked into.
find_editor() {
    kill -0 "$jalv_pid" 2>/dev/null || fail "jalv ended before it showed the editor"
    local w
    for w in $(xdotool search --onlyvisible --pid "$jalv_pid" --name '^Farrowdeck$' 2>/dev/null || true); do
        editor=$(xwininfo -tree -id "$w" 2>/dev/null | awk '/ 1278x620\+/ { id = $1 } END { print id }')
        if [ -n "$editor" ]; then
            top=$w
            return 0
        fi
    done
    return 1
}
wait_for "jalv showed no window holding an editor of 1278 x 620" find_editor

# All of the editor, at the largest size this check gives it, must be on the screen.
# The window manager puts jalv's window in the middle of it, where it is; else the
# window is moved to the top left until it stays there (GTK may move it back as it
# lays its window out, so the move is made again at each look).
largest=1
[ "$case" = size ] && largest=1.15
read -r screen_width screen_height < <(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
fits_on_screen() {
    saw=$("$probe" at "$editor") || return 1
    local at=($saw)
    awk -v x="${at[0]}" -v y="${at[1]}" -v s="$largest" -v w="$screen_width" -v h="$screen_height" \
        'BEGIN { exit ! (x >= 0 && y >= 0 && x + 1278 * s <= w && y + 620 * s <= h) }'
}
brought_onto_screen() {
    fits_on_screen && return 0
    timeout "$limit" xdotool windowmove "$top" 0 0 >/dev/null 2>&1 || true
    return 1
}
wait_for "the editor at $largest of its size does not fit on the screen (${screen_width} x ${screen_height})" \
    brought_onto_screen

size_of() { xwininfo -id "$editor" | awk '/-geometry/ { sub(/[+-].*/, "", $2); print $2 }'; }
has_size() {
    saw=$(size_of)
    [ "$saw" = "$1" ]
}

# Points of the editor are given in design coordinates; scale is the editor's now.
scale=1
pixels() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s + 0.5 }'; }

# The colour (RRGGBB) on the screen at a point of the editor.
colour_at() { "$probe" colour "$editor" "$(pixels "$1")" "$(pixels "$2")" || true; }

# Whether something is drawn over the board at a point (the first two arguments): the
# screen shows another colour there than at a point (the last two) where the board
# is drawn the same and nothing is drawn over it. Both the same while the board is
# not drawn yet, or drawn anew at another size.
drawn_at() {
    local over board
    over=$(colour_at "$1" "$2")
    board=$(colour_at "$3" "$4")
    saw="$over against $board"
    [ -n "$over" ] && [ -n "$board" ] && [ "$over" != "$board" ]
}

# Whether the screen shows a light colour (each of red, green and blue at least c0)
# at a point of the editor.
light_at() {
    saw=$(colour_at "$1" "$2")
    [[ $saw =~ ^[c-f][0-9a-f][c-f][0-9a-f][c-f][0-9a-f]$ ]]
}

reaches() { saw=$("$probe" reaches "$editor" "$(pixels "$1")" "$(pixels "$2")"); }
has_keyboard() { saw=$("$probe" focused "$editor"); }

# A click at a point of the editor, once a press there reaches the editor's window.
# The display moves the pointer before it presses, as it takes xdotool's requests in
# order (xdotool's own wait for the move never ends when the pointer is there already).
click() {
    wait_for "a press at $1, $2 of the editor would not reach its window" reaches "$1" "$2"
    x mousemove --window "$editor" "$(pixels "$1")" "$(pixels "$2")" click 1
}

# Keys go where the keyboard's focus is when the display takes them. A click moves
# it about (the window manager gives it to jalv's window, GTK to a window of its own,
# the editor takes it back as it handles the press): keys are typed once the click
# has been handled, as the screen shows, and the editor has the keyboard.
ready_for_keys() {
    wait_for "the editor does not have the keyboard $1" has_keyboard
}

# Opens the Options menu with a click and waits until it is drawn: a point of it
# (Colours...' row, right of its text, over slot 6) shows another colour than the
# same point of slot 1.
open_options() {
    click 1227 25
    wait_for "the Options menu did not open at the click on Options" drawn_at 1255 150 205 150
    ready_for_keys "with its Options menu open"
}

# jalv's dump of the plug-in telling the editor's side a parameter's new value.
told() { grep -A1 "farrowdeck:$1>" "$work/jalv.log" | grep -q "patch:value \"$2\""; }

case $case in
keys)
    # The Input knob's value entry takes typing. It opens under the press, its
    # outline along the top of the knob's value row (Low Keep's row beside it shows
    # the board).
    click 70 601
    wait_for "the click on the Input knob's value did not open its entry" drawn_at 70 593 180 593
    ready_for_keys "with Input's entry open"
    x type -- "-6"
    x key Return
    wait_for "the value typed into Input did not reach the plug-in" told Input -6.0

    # Options > Colours..., by the keyboard of the menu (the version, Size, Tooltips,
    # Colours...). The choice's action runs after the menu has closed; the panel is
    # open once its colour square shows white at its top left, where the board is dark.
    open_options
    x key Down Down Down Return
    wait_for "Colours... did not open the colour panel" light_at 575 163

    # The colour selector's red box (the point tests/ui/board/EditorWindowTest.cpp
    # finds it at) takes the keyboard with its text, 13, selected, and shows it with
    # a light outline (the green box below shows the board's colour at the same
    # point): "fa" makes the background fa161b, which the preferences file holds
    # half a second after the pick.
    click 671 336
    wait_for "the click on the colour panel's red box did not give it the keyboard" drawn_at 671 327 671 350
    ready_for_keys "with the red box taking typing"
    x type -- "fa"
    x key Return
    preferences="$HOME/.config/Orvo Works/Farrowdeck/Preferences.settings"
    stored() { grep -qs 'name="backgroundColour" val="fffa161b"' "$preferences"; }
    wait_for "the red typed into the colour panel did not change the background colour" stored

    # Ctrl+Q is jalv's Quit; the editor has no use for it and passes it on.
    ready_for_keys "for Ctrl+Q"
    x keydown ctrl key q keyup ctrl
    wait_for "Ctrl+Q did not reach jalv: it is still running" bash -c "! kill -0 $jalv_pid 2>/dev/null"
    jalv_pid=
    echo "jalv: the typed value reached the plug-in, the typed red the colour panel, and Ctrl+Q quit jalv"
    ;;
size)
    # Options > Size > the item n places down from 75 % (75, 90, 100, 115, 130,
    # 150 %), by the keyboard of the menus: Size's submenu opens to the left of the
    # menu, over slot 5.
    choose_size() {
        local items=$1
        open_options
        x key Down Right
        wait_for "Size's submenu did not open" drawn_at 1042 190 202 190
        ready_for_keys "with Size's submenu open"
        for _ in $(seq "$items"); do x key Down; done
        x key Return
    }
    choose_size 3
    wait_for "Size 115 % did not give the editor 1470 x 713" has_size 1470x713
    scale=1.15
    choose_size 0
    wait_for "Size 75 % after 115 % did not give the editor 958 x 465" has_size 958x465
    echo "jalv: Size 115 % gave 1470 x 713 and Size 75 % then 958 x 465"
    ;;
*)
    fail "unknown case $case (keys or size)"
    ;;
esac
