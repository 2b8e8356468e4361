#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program under Xvfb with a light window manager, as a user
# would: the window maps at 720 x 420, the data folder appears, nothing is
# printed, and closing the window ends the program with status 0. Without a
# display it says so in one line and exits with status 1. Without a session
# bus it starts none: no ~/.dbus, no bus daemon left running.
set -euo pipefail

velnor=$(realpath "$1")
source "$(dirname "$0")/../script/lib/xvfb.sh"

# dbus-launch is what libdbus would start a bus with.
command -v dbus-launch >/dev/null || fail "dbus-launch (Debian's dbus-x11) is needed for this test"
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_xvfb 1280x1024
HOME=$work/wm openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
wait_for 10 wmctrl -m || fail "openbox did not start"

"$velnor" >"$work/stdout" 2>"$work/stderr" &
app=$!
pids+=($app)
window_id() { wmctrl -l | awk '{ id = $1; $1 = $2 = $3 = ""; sub(/^ +/, ""); if ($0 == "Velnor") print id }'; }
has_window() { [ -n "$(window_id)" ]; }
wait_for 20 has_window || fail "no window titled Velnor appeared; stderr: $(head -c 2000 "$work/stderr")"
wid=$(window_id)
wait_for 10 sh -c "xwininfo -id $wid | grep -q 'Map State: IsViewable'" || fail "window not mapped"
geometry=$(xwininfo -id "$wid" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$geometry" = 720x420 ] || fail "window is $geometry, not 720x420"
[ -d "$HOME/Documents/Velnor" ] || fail "data folder not created"
written=$(cd "$HOME" && find . | sort | tr '\n' ' ')
[ "$written" = ". ./Documents ./Documents/Velnor " ] || fail "home holds more than the data folder: $written"

wmctrl -i -c "$wid"
wait_for 10 sh -c "! kill -0 $app" || fail "program still running after its window was closed"
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after closing the window; stderr: $(head -c 3000 "$work/stderr")"
[ ! -s "$work/stdout" ] || fail "printed on stdout: $(cat "$work/stdout")"
[ ! -s "$work/stderr" ] || fail "printed on stderr: $(cat "$work/stderr")"
left=$(leftovers)
if [ -n "$left" ]; then
    running=$(ps -o args= -p "$left" | tr '\n' ' ')
    kill ${left//,/ }
    fail "left running after the program ended: $running"
fi

status=0
env -u DISPLAY "$velnor" >"$work/stdout" 2>"$work/stderr" || status=$?
[ "$status" -eq 1 ] || fail "without a display the exit status is $status, not 1"
[ ! -s "$work/stdout" ] || fail "printed on stdout without a display"
[ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "without a display stderr holds: $(cat "$work/stderr")"
grep -q 'display' "$work/stderr" || fail "the message does not mention the display: $(cat "$work/stderr")"

echo "e2e: window mapped at $geometry, closed with status 0; no display: $(cat "$work/stderr")"
