#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# velnor-check --window as the launcher's action starts it, the real programs
# under Xvfb with a window manager and then natively on Wayland, in weston's
# headless compositor. velnor-check hands over to the window's program in the
# same process, and itself links no window library. The window maps, shows
# the file's report and paints it again by itself when the file is saved
# fixed, and again when the faults come back by a rename; what it shows each
# time is read from its accessibility tree, as a screen reader reads it. It
# writes nothing, prints nothing, and closing it ends it with status 0; when
# its display goes away it says so in one line. Open the File and Open the
# Folder hand a name that is not UTF-8 over as its bytes, in the caller's
# environment, and make no runtime folder. On Wayland it shows at the same
# size, follows the file too, and names itself by the application's id.
# Without a display it says so in one line and exits with status 1.
#   e2e_check_window.sh VELNOR_CHECK APP_ID
set -euo pipefail
source "$(dirname "$0")/lib/needs.sh"
qt_plugins=$("${VELNOR_QTPATHS:-qtpaths6}" --query QT_INSTALL_PLUGINS)
wayland_plugin=$qt_plugins/platforms/libqwayland.so
[ -e "$wayland_plugin" ] || wayland_plugin=$qt_plugins/platforms/libqwayland-generic.so
needs Xvfb xvfb openbox openbox wmctrl wmctrl xwininfo x11-utils import imagemagick \
    convert imagemagick compare imagemagick readelf binutils ps procps \
    weston weston weston-screenshooter weston "$wayland_plugin" qt6-wayland xdotool xdotool \
    dbus-daemon dbus /usr/libexec/at-spi-bus-launcher at-spi2-core /usr/bin/python3 python3 \
    /usr/lib/python3/dist-packages/gi python3-gi
check=$(realpath "$1")
app_id=$2
here=$(dirname "$0")
source "$(dirname "$0")/../script/lib/xvfb.sh"
source "$(dirname "$0")/lib/weston.sh"
unset QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING QT_SCALE_FACTOR

# The command line loads no window library.
linked=$(readelf -d "$check" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]$/\1/p')
! grep -qE 'libQt6(Gui|Widgets)' <<<"$linked" || fail "velnor-check links $(grep Qt6 <<<"$linked" | tr '\n' ' ')"

faulty=$'question\ta\tb\tc\td\tanswer\nWhat is 2 + 2?\t3\t4\t5\t6\tB\nCapital of France?\tBerlin\tParis\tRome\tMadrid\t2\nLargest planet?,Mars,Venus,Jupiter,Mercury,3\nHow many sides has a hexagon?\t5\t6\t7\t8\t2.0\n'
fixed=$'question\ta\tb\tc\td\tanswer\nWhat is 2 + 2?\t3\t4\t5\t6\t2\nCapital of France?\tBerlin\tParis\tRome\tMadrid\t2\nLargest planet?\tMars\tVenus\tJupiter\tMercury\t3\nHow many sides has a hexagon?\t5\t6\t7\t8\t2\n'
mkdir "$work/quiz"
printf '%s' "$faulty" >"$work/quiz/quiz.tsv"

# Under X11.
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_xvfb 1280x1024
HOME=$work/wm openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
wait_for 10 wmctrl -m || fail "openbox did not start"
window_id() { wmctrl -l | awk '{ id = $1; $1 = $2 = $3 = ""; sub(/^ +/, ""); if ($0 == "Check the Question File") print id }'; }
has_window() { [ -n "$(window_id)" ]; }

# What the window shows is read as a screen reader reads it: through the
# accessibility tree it gives on a session bus of the run's own. Its texts do
# not depend on fonts or style, which differ from one Debian to the next.
mkdir "$work/bus-home"
HOME=$work/bus-home GSETTINGS_BACKEND=memory dbus-daemon --session --nofork --print-address=3 \
    3>"$work/bus" >/dev/null 2>&1 &
bus=$!
pids+=($bus)
wait_for 10 test -s "$work/bus" || fail "the session bus did not start"
export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus") QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# shows TEXT...: the window shows each TEXT, a whole name in its tree.
shows() {
    /usr/bin/python3 "$here/window_texts.py" "Check the Question File" >"$work/texts" || return 1
    local text
    for text; do
        grep -qFx -- "$text" "$work/texts" || return 1
    done
}
# shows_within SECONDS WHEN TEXT...: fails naming what it showed instead.
shows_within() {
    local seconds=$1 when=$2
    shift 2
    wait_for "$seconds" shows "$@" || fail "$when the window does not show: $*; it shows: $(cat "$work/texts")"
}
faulty_verdict='1 of 4 questions will load: 3 lines are skipped.'
first_problem='Row 2, column F (the answer): skipped “What is 2 + 2?→3→4→5→6→B”: the answer “B” is a letter: write the number of the right option instead, 2 if “B” means the second option'

export HOME=$work/home
mkdir "$HOME"
(cd "$work/quiz" && exec "$check" --window quiz.tsv) >"$work/stdout" 2>"$work/stderr" &
app=$!
pids+=($app)
wait_for 20 has_window || fail "no window titled Check the Question File; stderr: $(head -c 2000 "$work/stderr")"
wid=$(window_id)
wait_for 10 sh -c "xwininfo -id $wid | grep -q 'Map State: IsViewable'" || fail "window not mapped"
exe=$(readlink "/proc/$app/exe")
[[ $exe == */libexec/velnor/velnor-check-window ]] || fail "the window runs as $exe, not velnor-check-window in velnor-check's process"
geometry=$(xwininfo -id "$wid" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$geometry" = 900x620 ] || fail "window is $geometry, not 900x620"

grab_painted "$wid" "$work/faulty.png" || fail "the window was never painted"
shows_within 10 "with faults in the file" "File: $work/quiz/quiz.tsv" "$faulty_verdict" \
    "Problems (3)" "$first_problem" "Questions that will load (1)" "Capital of France?" "✓ Paris"
# paints_other_than FILE: a stable grab that differs from FILE.
paints_other_than() {
    _grab_once "$wid" "$work/now.png" && ! compare -metric AE "$1" "$work/now.png" null: 2>/dev/null
}
printf '%s' "$fixed" >"$work/quiz/quiz.tsv"
rm -f "$work/grab-previous.png"
wait_for 10 paints_other_than "$work/faulty.png" || fail "the window did not change when the file was saved fixed"
shows_within 10 "saved fixed," "4 questions will load." "Problems (0)" "Questions that will load (4)" \
    "Largest planet?" "✓ Jupiter"
! grep -qFx -- "$first_problem" "$work/texts" || fail "saved fixed, the window still shows: $first_problem"
cp "$work/now.png" "$work/fixed.png"
printf '%s' "$faulty" >"$work/quiz/quiz.tsv.new"
mv "$work/quiz/quiz.tsv.new" "$work/quiz/quiz.tsv"
rm -f "$work/grab-previous.png"
wait_for 10 paints_other_than "$work/fixed.png" || fail "the window did not change when the faults came back by a rename"
shows_within 10 "the faults back by a rename," "$faulty_verdict" "Problems (3)" "$first_problem" \
    "Questions that will load (1)"

written=$(cd "$HOME" && find . -mindepth 1 | tr '\n' ' ')
[ -z "$written" ] || fail "the window wrote in the home folder: $written"
wmctrl -i -c "$wid"
wait_for 10 sh -c "! kill -0 $app" || fail "still running after its window was closed"
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after closing the window; stderr: $(head -c 3000 "$work/stderr")"
[ ! -s "$work/stdout" ] && [ ! -s "$work/stderr" ] || fail "printed: $(cat "$work/stdout" "$work/stderr")"

# Open the File and Open the Folder, from the keyboard, on a file in a folder
# whose name is not UTF-8: the opener (a stand-in for each the window may
# choose: gio, kde-open, xdg-open) is handed the URL, its last argument, of the
# name's own bytes, in the caller's environment, without the
# session bus the window settled on for itself, and nothing makes a runtime
# folder for it, whether XDG_RUNTIME_DIR names a missing one or none.
mkdir "$work/caf"$'\xE9' "$work/bin" "$work/tmp"
printf '%s' "$fixed" >"$work/caf"$'\xE9'/quiz.tsv
cat >"$work/bin/xdg-open" <<'OPENER'
#!/bin/sh
for url; do :; done
{ printf '%s\n' "$url"; env; } >"$VELNOR_OPENED.new"
mv "$VELNOR_OPENED.new" "$VELNOR_OPENED"
OPENER
chmod +x "$work/bin/xdg-open"
for opener in gio kde-open kde-open5; do
    cp "$work/bin/xdg-open" "$work/bin/$opener"
done
open_from_the_keyboard() { # RUNTIME_DIR ("unset": none)
    local runtime=(XDG_RUNTIME_DIR="$1") key url
    [ "$1" != unset ] || runtime=(-u XDG_RUNTIME_DIR)
    (cd "$work/caf"$'\xE9' && exec env -u DBUS_SESSION_BUS_ADDRESS "${runtime[@]}" TMPDIR="$work/tmp" \
        PATH="$work/bin:$PATH" VELNOR_OPENED="$work/opened" "$check" --window quiz.tsv) \
        >"$work/stdout" 2>"$work/stderr" &
    app=$!
    pids+=($app)
    wait_for 20 has_window || fail "no window on caf\\xE9/quiz.tsv; stderr: $(head -c 2000 "$work/stderr")"
    wid=$(window_id)
    for key in f o; do
        rm -f "$work/opened"
        xdotool windowactivate --sync "$wid" key alt+$key
        wait_for 10 test -e "$work/opened" || fail "Alt+${key^^} opened nothing"
        url="file://$work/caf%E9"
        [ $key = o ] || url+=/quiz.tsv
        [ "$(head -n 1 "$work/opened")" = "$url" ] || fail "Alt+${key^^} handed over $(head -n 1 "$work/opened"), not $url"
        ! grep -a '^DBUS_SESSION_BUS_ADDRESS=' "$work/opened" || fail "Alt+${key^^}: the opener got the window's own session bus"
    done
    [ ! -e "$work/no-run" ] || fail "XDG_RUNTIME_DIR=$1: the window made $work/no-run"
    [ -z "$(ls -A "$work/tmp")" ] || fail "XDG_RUNTIME_DIR=$1: the window made $(ls -A "$work/tmp") in TMPDIR"
    wmctrl -i -c "$wid"
    wait_for 10 sh -c "! kill -0 $app" || fail "still running after its window was closed"
    wait "$app" || fail "exit status $? after closing the window; stderr: $(head -c 3000 "$work/stderr")"
    [ ! -s "$work/stdout" ] && [ ! -s "$work/stderr" ] || fail "printed: $(cat "$work/stdout" "$work/stderr")"
}
open_from_the_keyboard "$work/no-run"
open_from_the_keyboard unset

# No display, and a command line that names two files.
said() {
    local expected_status=$1 line=$2 status=0
    shift 2
    "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
    [ "$status" -eq "$expected_status" ] || fail "$*: exit status $status, not $expected_status"
    [ ! -s "$work/stdout" ] || fail "$*: printed on stdout: $(cat "$work/stdout")"
    [ "$(cat "$work/stderr")" = "$line" ] || fail "$*: stderr holds: $(cat "$work/stderr")"
}
said 1 "velnor-check: cannot open a window: no graphical display is available" \
    env -u DISPLAY -u WAYLAND_DISPLAY "$check" --window "$work/quiz/quiz.tsv"
said 2 "velnor-check: extra operand 'b'
Try 'velnor-check --help' for more information." "$check" --window a b

# The display goes away under the window: one line, status 1.
(cd "$work/quiz" && exec "$check" --window quiz.tsv) >"$work/stdout" 2>"$work/stderr" &
app=$!
pids+=($app)
wait_for 20 shows "$faulty_verdict" || fail "the window did not open again"
kill "${pids[0]}"
wait_for 10 sh -c "! kill -0 $app" || fail "still running after its display was gone"
status=0
wait "$app" || status=$?
[ "$status" -eq 1 ] || fail "exit status $status, not 1, after the display was gone"
[ ! -s "$work/stdout" ] || fail "printed on stdout after the display was gone: $(cat "$work/stdout")"
[ "$(cat "$work/stderr")" = "velnor-check: stopped: the connection to the display was lost" ] \
    || fail "after the display was gone stderr holds: $(cat "$work/stderr")"
kill "$bus" "${pids[1]}" 2>/dev/null || true
unset DISPLAY DBUS_SESSION_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON

# On Wayland.
start_weston velnor-check-test 1280 1024 log,proto
(cd "$work/quiz" && QT_QPA_PLATFORM=wayland exec "$check" --window quiz.tsv) >"$work/stdout" 2>"$work/stderr" &
app=$!
pids+=($app)
# shows_other_than FILE: the window's content, painted (with text on it) and
# other than FILE.
shows_other_than() {
    kill -0 "$app" 2>/dev/null || fail "the window ended on Wayland; stderr: $(head -c 2000 "$work/stderr")"
    window_shot 900 620 "$work/wayland.png" || return 1
    local dark
    dark=$(convert "$work/wayland.png" -colorspace Gray -threshold 50% -negate -format '%[fx:round(mean*w*h)]' info:)
    [ "$dark" -gt 100 ] && ! compare -metric AE "$1" "$work/wayland.png" null: 2>/dev/null
}
content_geometry=none
convert -size 900x620 xc:white "$work/blank.png"
wait_for 30 shows_other_than "$work/blank.png" || fail "on Wayland no window of 900 x 620 was painted (window at $content_geometry)"
# Two shots alike in a row: a whole frame.
settled() {
    cp "$work/wayland.png" "$work/first.png" && window_shot 900 620 "$work/wayland.png" \
        && compare -metric AE "$work/first.png" "$work/wayland.png" null: 2>/dev/null
}
wait_for 20 settled || fail "on Wayland the window kept changing"
printf '%s' "$fixed" >"$work/quiz/quiz.tsv.new"
mv "$work/quiz/quiz.tsv.new" "$work/quiz/quiz.tsv"
wait_for 10 shows_other_than "$work/first.png" || fail "on Wayland the window did not change when the file was saved fixed"
# The compositor knows the window by the application's id, as the desktop
# entry is named: so the session finds its name and icon.
grep -qF "set_app_id(\"$app_id\")" "$work/weston.log" \
    || fail "on Wayland the window set no app id $app_id: $(grep -o 'set_app_id([^)]*)' "$work/weston.log")"
kill "$app"
wait "$app" 2>/dev/null || true
[ ! -s "$work/stdout" ] && [ ! -s "$work/stderr" ] || fail "printed on Wayland: $(cat "$work/stdout" "$work/stderr")"
echo "e2e check window: $geometry under X11 and on Wayland, showing each save's report; a name not UTF-8 opened as its bytes, in the caller's environment, with no runtime folder made; display gone or none: one line, status 1"
