#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program under Xvfb with a light window manager, as a user
# would: the window maps at 720 x 420, the data folder appears and is the only
# trace, nothing is printed, and closing the window ends the program with
# status 0, with no copy of stderr left open. The same with arguments, which
# Velnor takes none of, with standard streams closed (also without a window
# manager: the window paints and closes), without
# XDG_RUNTIME_DIR or with one that names no folder, and beside another user's
# bus socket or a link to the user's. Without a session bus (none given, or an
# empty address) it starts none: no ~/.dbus, no bus daemon left running. When
# no window can be made, or the display goes away under it, it says why in one
# line and exits with status 1.
set -euo pipefail
source "$(dirname "$0")/lib/needs.sh"
# dbus-launch is what libdbus would start a bus with.
needs Xvfb xvfb openbox openbox wmctrl wmctrl xwininfo x11-utils dbus-launch dbus-x11 python3 python3 ps procps \
    xauth xauth import imagemagick convert imagemagick compare imagemagick

velnor=$(realpath "$1")
source "$(dirname "$0")/../script/lib/xvfb.sh"
export XDG_RUNTIME_DIR=$work/run
unset DBUS_SESSION_BUS_ADDRESS
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_xvfb 1280x1024
xvfb=${pids[-1]}
HOME=$work/wm openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
wait_for 10 wmctrl -m || fail "openbox did not start"

window_id() { wmctrl -l | awk '{ id = $1; $1 = $2 = $3 = ""; sub(/^ +/, ""); if ($0 == "Velnor") print id }'; }
has_window() { [ -n "$(window_id)" ]; }
no_window() { [ -z "$(window_id)" ]; }

# starts WHAT COMMAND...: runs COMMAND, which starts Velnor in a fresh home,
# in the background as $app, and waits for its window $wid to be mapped.
runs=0
starts() {
    local what=$1
    shift
    runs=$((runs + 1))
    export HOME=$work/home$runs
    mkdir -p "$HOME"
    "$@" >"$work/stdout" 2>"$work/stderr" &
    app=$!
    pids+=($app)
    wait_for 20 has_window || fail "$what: no window titled Velnor appeared; stderr: $(head -c 2000 "$work/stderr")"
    wid=$(window_id)
    wait_for 10 sh -c "xwininfo -id $wid | grep -q 'Map State: IsViewable'" || fail "$what: window not mapped"
}

# opens_and_closes WHAT COMMAND...: Velnor's window as a user sees it, closed
# as a user closes it.
opens_and_closes() {
    local what=$1
    starts "$@"
    geometry=$(xwininfo -id "$wid" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    [ "$geometry" = 720x420 ] || fail "$what: window is $geometry, not 720x420"
    [ -d "$HOME/Documents/Velnor" ] || fail "$what: data folder not created"
    local written
    written=$(cd "$HOME" && find . | sort | tr '\n' ' ')
    [ "$written" = ". ./Documents ./Documents/Velnor " ] || fail "$what: home holds more than the data folder: $written"
    # Muted while the window system came up, stderr is the caller's again,
    # and no copy of it is left open.
    [ "$(readlink "/proc/$app/fd/2")" = "$caller_stderr" ] \
        || fail "$what: stderr is $(readlink "/proc/$app/fd/2") while the window is up"
    local fd
    for fd in /proc/$app/fd/*; do
        [ "${fd##*/}" = 2 ] || [ "$(readlink "$fd")" != "$work/stderr" ] \
            || fail "$what: fd ${fd##*/} holds the caller's stderr open as well as fd 2"
    done

    wmctrl -i -c "$wid"
    wait_for 10 sh -c "! kill -0 $app" || fail "$what: program still running after its window was closed"
    local status=0
    wait "$app" || status=$?
    [ "$status" -eq 0 ] || fail "$what: exit status $status after closing the window; stderr: $(head -c 3000 "$work/stderr")"
    [ ! -s "$work/stdout" ] || fail "$what: printed on stdout: $(cat "$work/stdout")"
    [ ! -s "$work/stderr" ] || fail "$what: printed on stderr: $(cat "$work/stderr")"
    # The next search by title must not find this window.
    wait_for 10 no_window || fail "$what: the window outlived the program"
}

# Where fd 2 points while the window is up.
caller_stderr=$work/stderr
opens_and_closes "velnor" "$velnor"

# Velnor takes no arguments, so Qt must not take these for its own.
opens_and_closes "velnor -platform offscreen" "$velnor" -platform offscreen
opens_and_closes "velnor -display :9" "$velnor" -display :9
opens_and_closes "velnor --help" "$velnor" --help

# Without a runtime folder (under su, in a cron job), Qt would make one in TMPDIR.
mkdir "$work/tmp"
opens_and_closes "without XDG_RUNTIME_DIR" env -u XDG_RUNTIME_DIR TMPDIR="$work/tmp" "$velnor"
made=$(ls -A "$work/tmp")
[ -z "$made" ] || fail "without XDG_RUNTIME_DIR, Velnor left in TMPDIR: $made"

# A runtime folder that is not there, named by an absolute or a relative path:
# Qt would make it. The run starts in a folder of its own, so that a relative
# one would be made there.
mkdir "$work/cwd"
for runtime_dir in "$work/cwd/no-such-run" no-such-run; do
    opens_and_closes "with XDG_RUNTIME_DIR=$runtime_dir missing" \
        env -C "$work/cwd" XDG_RUNTIME_DIR="$runtime_dir" TMPDIR="$work/tmp" "$velnor"
    made=$(cd "$work" && find cwd tmp -mindepth 1 | tr '\n' ' ')
    [ -z "$made" ] || fail "with XDG_RUNTIME_DIR=$runtime_dir missing, Velnor made: $made"
done

# An empty address is no address to libdbus, which would then launch a bus.
opens_and_closes "with DBUS_SESSION_BUS_ADDRESS empty" env DBUS_SESSION_BUS_ADDRESS= "$velnor"

# listens_at SOCKET RECORD: a socket that records each connection in RECORD.
listens_at() {
    python3 -c '
import socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(8)
open(sys.argv[2] + ".ready", "w").close()
while True:
    connection, _ = server.accept()
    with open(sys.argv[2], "a") as record:
        record.write("connected\n")
    connection.close()
' "$1" "$2" &
    pids+=($!)
    wait_for 10 test -e "$2.ready" || fail "the listener at $1 did not start"
}

# libdbus takes no link at $XDG_RUNTIME_DIR/bus for the bus, even one to a
# socket of the user's, and would launch a bus of its own.
mkdir "$work/elsewhere"
listens_at "$work/elsewhere/bus" "$work/linked-connections"
ln -s "$work/elsewhere/bus" "$XDG_RUNTIME_DIR/bus"
opens_and_closes "with a link to the user's bus socket" "$velnor"
[ ! -e "$work/linked-connections" ] || fail "Velnor connected through a link libdbus does not follow"
rm "$XDG_RUNTIME_DIR/bus"

# A socket at $XDG_RUNTIME_DIR/bus. Velnor connects to it when it is the
# user's, an empty address given or none, and must not when another user owns it.
listens_at "$XDG_RUNTIME_DIR/bus" "$work/connections"
opens_and_closes "with the user's bus socket" "$velnor"
[ -s "$work/connections" ] || fail "Velnor did not connect to the user's bus socket: the check below would prove nothing"
rm "$work/connections"
opens_and_closes "with the user's bus socket and an empty address" \
    env DBUS_SESSION_BUS_ADDRESS= "$velnor"
[ -s "$work/connections" ] || fail "with an empty address, Velnor did not connect to the user's bus socket"
rm "$work/connections"
# Only root can give the socket to another user; a build user cannot.
if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$XDG_RUNTIME_DIR/bus"
    opens_and_closes "with another user's bus socket" "$velnor"
    [ ! -e "$work/connections" ] || fail "Velnor connected to a bus socket another user owns"
else
    echo "not root: the run beside another user's bus socket is left out"
fi
# Standard streams closed by the caller, as a launcher may leave them: they are
# /dev/null to Velnor, and the connection to the display is not among them.
closed_streams=("2>&-" ">&- 2>&-" "<&- >&- 2>&-")
caller_stderr=/dev/null
for closed in "${closed_streams[@]}"; do
    opens_and_closes "with $closed" sh -c "exec \"\$0\" $closed" "$velnor"
done
caller_stderr=$work/stderr

# Of all the runs above, none left a process running: a bus daemon, say.
left=$(leftovers)
if [ -n "$left" ]; then
    running=$(ps -o args= -p "$left" | tr '\n' ' ')
    kill ${left//,/ }
    fail "left running after the program ended: $running"
fi

# fails_to_start LINE COMMAND...: Velnor prints LINE alone and exits with status 1.
fails_to_start() {
    local line=$1 status=0
    shift
    export HOME=$work/home-failing
    "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
    [ "$status" -eq 1 ] || fail "$*: exit status $status, not 1"
    [ ! -s "$work/stdout" ] || fail "$*: printed on stdout: $(cat "$work/stdout")"
    [ "$(cat "$work/stderr")" = "$line" ] || fail "$*: stderr holds: $(cat "$work/stderr")"
}
fails_to_start "velnor: cannot open a window: no graphical display is available" env -u DISPLAY "$velnor"
# The display is there: what fails is the platform plugin.
fails_to_start 'velnor: cannot open a window: the Qt platform plugin "no-such-platform" was not found' \
    env QT_QPA_PLATFORM=no-such-platform "$velnor"

# A display of its own that takes only clients with its cookie, and has no
# window manager. Without the cookie, as after su, the display is there all
# the same: it refuses the connection.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
xauth -q -f "$work/server-cookie" add :0 . "$cookie" 2>/dev/null
Xvfb -displayfd 3 -auth "$work/server-cookie" -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$work/guarded-display" 2>/dev/null &
pids+=($!)
wait_for 10 test -s "$work/guarded-display" || fail "the Xvfb with a cookie did not start"
guarded=:$(cat "$work/guarded-display")
xauth -q -f "$work/cookie" add "$guarded" . "$cookie" 2>/dev/null
: >"$work/no-cookie"
DISPLAY=$guarded XAUTHORITY=$work/cookie xwininfo -root >/dev/null 2>&1 \
    || fail "$guarded refuses its own cookie: the checks below would prove nothing"
fails_to_start "velnor: cannot open a window: the X display refused the connection" \
    env DISPLAY="$guarded" XAUTHORITY="$work/no-cookie" "$velnor"
fails_to_start "velnor: cannot open a window: the X display refused the connection" \
    env DISPLAY="$guarded" XAUTHORITY="$work/no-cookie" QT_QPA_PLATFORM="wayland;xcb" "$velnor"

# close_window WID: asks the window to close, as a window manager does for
# its close button.
close_window() {
    python3 - "$1" <<'PYTHON'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XInternAtom.restype = ctypes.c_ulong
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.POINTER(Event)]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = int(sys.argv[1], 0)
event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, event.xclient.window, 0, 0, ctypes.byref(event))
x.XSync(display, 0)
x.XCloseDisplay(display)
PYTHON
}

# With the cookie and no window manager, each standard stream closed: the
# window maps, paints and closes.
viewable() { local wid; wid=$(velnor_window) && [ -n "$wid" ] && xwininfo -id "$wid" | grep -q IsViewable; }
for closed in "${closed_streams[@]}"; do
    what="with $closed, no window manager"
    export HOME=$work/home-guarded
    rm -rf "$HOME"
    mkdir -p "$HOME"
    DISPLAY=$guarded XAUTHORITY=$work/cookie sh -c "exec \"\$0\" $closed" "$velnor" \
        >"$work/stdout" 2>"$work/stderr" &
    app=$!
    pids+=($app)
    DISPLAY=$guarded XAUTHORITY=$work/cookie wait_for 20 viewable \
        || fail "$what: no window titled Velnor was mapped"
    wid=$(DISPLAY=$guarded XAUTHORITY=$work/cookie velnor_window)
    DISPLAY=$guarded XAUTHORITY=$work/cookie grab_painted "$wid" "$work/guarded.png" \
        || fail "$what: the window was never painted"
    # Those closed are /dev/null; stdout, where it was given, is the caller's.
    closed_fds=2
    [[ " $closed" != *" >&-"* ]] || closed_fds+=" 1"
    [[ $closed != *"<&-"* ]] || closed_fds+=" 0"
    for fd in $closed_fds; do
        [ "$(readlink "/proc/$app/fd/$fd")" = /dev/null ] \
            || fail "$what: fd $fd is $(readlink "/proc/$app/fd/$fd"), not /dev/null"
    done
    [[ $closed_fds == *1* ]] || [ "$(readlink "/proc/$app/fd/1")" = "$work/stdout" ] \
        || fail "$what: stdout is $(readlink "/proc/$app/fd/1"), not the caller's"
    DISPLAY=$guarded XAUTHORITY=$work/cookie close_window "$wid" || fail "$what: cannot ask the window to close"
    wait_for 10 sh -c "! kill -0 $app" || fail "$what: program still running after its window was asked to close"
    status=0
    wait "$app" || status=$?
    [ "$status" -eq 0 ] || fail "$what: exit status $status after closing the window"
    [ ! -s "$work/stdout" ] && [ ! -s "$work/stderr" ] || fail "$what: printed through streams it was not given"
done

# The display goes away under the window: Qt ends the program. A write to the
# dead connection must fail rather than end it by SIGPIPE, which would say
# nothing.
starts "display lost" "$velnor"
ignored=$(awk '$1 == "SigIgn:" { print $2 }' "/proc/$app/status")
(( (16#$ignored >> 12) & 1 )) || fail "Velnor does not ignore SIGPIPE (SigIgn $ignored)"
kill "$xvfb"
wait_for 10 sh -c "! kill -0 $app" || fail "program still running after its display was gone"
status=0
wait "$app" || status=$?
[ "$status" -eq 1 ] || fail "exit status $status, not 1, after the display was gone"
[ ! -s "$work/stdout" ] || fail "printed on stdout after the display was gone: $(cat "$work/stdout")"
[ "$(cat "$work/stderr")" = "velnor: stopped: the connection to the display was lost" ] \
    || fail "after the display was gone stderr holds: $(cat "$work/stderr")"

echo "e2e: window mapped at $geometry and closed with status 0 in $runs runs, and in ${#closed_streams[@]} more without a window manager; each failure said in one line"
