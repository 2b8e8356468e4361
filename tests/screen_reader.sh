#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The quiz played with the keyboard alone under Orca, the screen reader Debian
# ships, listening through AT-SPI as it does for a blind user. Orca runs
# without a speech server, so it logs each utterance instead of speaking it;
# the keys are pressed at a person's pace, and after each key the test
# compares what Orca said with what the player must hear, and checks what it
# put on the braille display. Everything runs on a session bus of its own, in
# a desktop session of its own, and nothing it starts may outlive it:
#   x11     Xvfb and openbox; xdotool presses the keys
#   mutter  GNOME's compositor, headless, with Xwayland as GNOME runs it;
#           the keys come through its remote-desktop D-Bus API
#   kwin    KDE's compositor, virtual, with Xwayland as Plasma runs it and
#           Plasma's window decorations; the keys come through its
#           fake-input protocol
# On mutter and KWin, Velnor is a native Wayland client.
#   screen_reader.sh VELNOR [x11 | mutter | kwin]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = --inside ]; then session=$3; else session=${2:-x11}; fi
source "$here/lib/needs.sh"
needs dbus-run-session dbus-daemon gdbus libglib2.0-bin /usr/libexec/at-spi-bus-launcher at-spi2-core \
    orca orca /usr/bin/python3 python3 ps procps pgrep procps
case $session in
    x11) needs Xvfb xvfb openbox openbox wmctrl wmctrl xdotool xdotool ;;
    mutter | kwin)
        # GNOME's and KDE's sessions are tested from Debian 13 on, with
        # GNOME 48 and Plasma 6; the test kit leaves them out on Debian 12.
        if [ "$(. /etc/os-release && echo "$ID ${VERSION_ID:-}")" = "debian 12" ]; then
            echo "SKIP: the $session session is tested from Debian 13 on (GNOME 48, Plasma 6); Debian 12 has GNOME 43 and Plasma 5"
            exit 77
        fi
        qt_plugins=$("${VELNOR_QTPATHS:-qtpaths6}" --query QT_INSTALL_PLUGINS)
        # Qt 6.11 has one Wayland platform plugin where earlier releases had two.
        wayland_plugin=$qt_plugins/platforms/libqwayland.so
        [ -e "$wayland_plugin" ] || wayland_plugin=$qt_plugins/platforms/libqwayland-generic.so
        needs "$wayland_plugin" qt6-wayland Xwayland xwayland xkbcomp x11-xkb-utils xwininfo x11-utils
        ;;&
    mutter) needs mutter mutter ;;
    kwin)
        needs kwin_wayland kwin-wayland "$qt_plugins/org.kde.kdecoration3/org.kde.breeze.so" kwin-style-breeze \
            cc gcc wayland-scanner libwayland-bin /usr/include/wayland-client.h libwayland-dev \
            /usr/share/plasma-wayland-protocols/fake-input.xml plasma-wayland-protocols
        ;;
    *) echo "usage: screen_reader.sh VELNOR [x11 | mutter | kwin]" >&2; exit 2 ;;
esac

source "$here/../script/lib/xvfb.sh"

# Orca speaks English, and Velnor looks the same, whatever the desktop.
export LC_ALL=C.UTF-8 LANGUAGE=en
unset XDG_CURRENT_DESKTOP XDG_SESSION_TYPE QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE

if [ "${1:-}" != --inside ]; then
    started=$SECONDS
    # The bus also listens at $XDG_RUNTIME_DIR/bus, the socket where libdbus
    # looks when no address is given.
    mkdir -m 700 "$work/run"
    cat >"$work/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>/usr/share/dbus-1/session.conf</include>
  <listen>unix:path=$work/run/bus</listen>
</busconfig>
EOF
    status=0
    XDG_RUNTIME_DIR=$work/run dbus-run-session --config-file="$work/bus.conf" -- \
        bash "$0" --inside "$(realpath "$1")" "$session" || status=$?
    # Some take a moment to shut down.
    for _ in $(seq 100); do
        left=$(leftovers)
        [ -n "$left" ] || break
        sleep 0.1
    done
    if [ -n "$left" ]; then
        ps -o pid=,args= -p "$left" >&2 || true
        kill ${left//,/ } 2>/dev/null || true
        fail "processes left running: $left"
    fi
    [ "$status" -lt 128 ] || fail "the test on $session was ended by signal $((status - 128))"
    [ "$status" -ne 0 ] || echo "screen reader on $session: passed in $((SECONDS - started)) s"
    exit "$status"
fi

velnor=$2
run=$XDG_RUNTIME_DIR
export HOME=$work/home GSETTINGS_BACKEND=memory
mkdir -p "$HOME"

# evdev's codes of the keys the test presses, for the compositors.
declare -A key_codes=([Tab]=15 [space]=57 [Up]=103 [Down]=108 [Insert]=110 [KP_Enter]=96 [Alt_L]=56 [F4]=62 [Escape]=1 [q]=16 [a]=30 [f]=33 [c]=46)

# key_events EVENT...: sends the key events in turn, the way the session
# takes them from a program: +KEY presses KEY, -KEY lets go of it, and a
# comma is a pause. A pause is the time between two key events when a person
# types briskly; Orca takes two presses of a key as a double press when they
# come within half a second. So one program sends them all, with the pauses
# between: xdotool on X11, on a compositor the coprocess that hands it keys.
pause_ms=50
key_events() {
    local event commands=() line=() reply
    for event; do
        case $event in
            +*) commands+=(keydown "${event#+}") line+=("${key_codes[${event#+}]}:1") ;;
            -*) commands+=(keyup "${event#-}") line+=("${key_codes[${event#-}]}:0") ;;
            ,) commands+=(sleep "$(printf '0.%03d' "$pause_ms")") line+=("w$pause_ms") ;;
        esac
    done
    if [ "$session" = x11 ]; then
        xdotool "${commands[@]}"
    else
        # A program that has ended takes no more keys: said so, rather than
        # ended by SIGPIPE without a word.
        { [ -n "${keys_PID:-}" ] && echo "${line[*]}" >&"${keys[1]}"; } 2>/dev/null \
            || fail "the program that hands $session the keys has ended: $(cat "$work/keys.log")"
        read -r -t 20 -u "${keys[0]}" reply && [ "$reply" = ok ] \
            || fail "$session did not take the keys $*: $(cat "$work/keys.log")"
    fi
}

# start_keys COMMAND...: starts the program that hands the compositor the
# key events, as a coprocess that lasts the whole run.
start_keys() {
    coproc keys { "$@" 2>"$work/keys.log"; }
    pids+=($keys_PID)
}

# start_compositor: what every compositor's session shares; Velnor picks
# its Wayland platform by XDG_SESSION_TYPE, as in a desktop session.
start_compositor() {
    # Xwayland makes its socket in a folder that the system makes at boot for
    # everyone (mode 1777).
    [ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix 2>/dev/null || true
    unset DISPLAY QT_QPA_PLATFORM
    export WAYLAND_DISPLAY=velnor-test XDG_SESSION_TYPE=wayland
}

# use_xwayland DISPLAY [XAUTHORITY]: takes the session's X display, on
# Xwayland, which Orca needs to set up its modifier keys.
use_xwayland() {
    export DISPLAY=$1
    [ -z "${2:-}" ] || export XAUTHORITY=$2
    wait_for 30 xwininfo -root || fail "Xwayland on $DISPLAY does not answer"
}

case $session in
    x11)
        start_xvfb 1280x1024
        HOME=$work/wm openbox --sm-disable >/dev/null 2>&1 &
        pids+=($!)
        wait_for 20 wmctrl -m || fail "openbox did not start"
        ;;
    mutter)
        start_compositor
        mutter --headless --wayland --virtual-monitor 1280x1024 --wayland-display velnor-test \
            >"$work/mutter.log" 2>&1 &
        pids+=($!)
        # Mutter starts Xwayland at once, naming it the display and cookie.
        wait_for 30 pgrep -P $! -x Xwayland || fail "mutter started no Xwayland: $(tail -5 "$work/mutter.log")"
        xwayland=$(ps -o args= -p "$(pgrep -P $! -x Xwayland)")
        [[ $xwayland =~ \ (:[0-9]+)\ .*-auth\ ([^ ]+) ]] || fail "no display in Xwayland's command line: $xwayland"
        use_xwayland "${BASH_REMATCH[@]:1}"
        start_keys /usr/bin/python3 "$here/mutter_keys.py"
        read -r -t 30 -u "${keys[0]}" reply && [ "$reply" = ready ] \
            || fail "mutter gave no remote-desktop session: $(cat "$work/keys.log")"
        ;;
    kwin)
        # KWin offers its fake-input protocol to a program that a desktop
        # file names by its absolute path, and reads desktop files only where
        # a menu of applications is defined.
        wayland-scanner client-header /usr/share/plasma-wayland-protocols/fake-input.xml \
            "$work/fake-input-client-protocol.h"
        wayland-scanner private-code /usr/share/plasma-wayland-protocols/fake-input.xml "$work/fake-input.c"
        cc -std=c11 -Wall -Wextra -Werror -I"$work" -o "$work/kwin_keys" "$here/kwin_keys.c" "$work/fake-input.c" \
            -lwayland-client || fail "cannot build the fake-input client"
        mkdir -p "$work/data/applications" "$work/config/menus"
        printf '[Desktop Entry]\nType=Application\nName=Velnor test keys\nExec=%s\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n' \
            "$work/kwin_keys" >"$work/data/applications/velnor-test-keys.desktop"
        echo '<Menu><Name>Applications</Name><DefaultAppDirs/><Include><All/></Include></Menu>' \
            >"$work/config/menus/applications.menu"
        # KWin starts Xwayland when a program first connects to its display,
        # which it tells the programs it starts.
        printf '#!/bin/sh\nenv >"%s.new" && mv "%s.new" "%s"\n' "$work/kwin.env" "$work/kwin.env" "$work/kwin.env" \
            >"$work/tell-env"
        chmod +x "$work/tell-env"
        start_compositor
        XDG_DATA_DIRS=$work/data:/usr/local/share:/usr/share XDG_CONFIG_DIRS=$work/config:/etc/xdg \
            kwin_wayland --virtual --no-lockscreen --xwayland --width 1280 --height 1024 --socket velnor-test \
            "$work/tell-env" >"$work/kwin.log" 2>&1 &
        pids+=($!)
        wait_for 30 test -s "$work/kwin.env" || fail "KWin did not start: $(tail -5 "$work/kwin.log")"
        use_xwayland "$(sed -n 's/^DISPLAY=//p' "$work/kwin.env")" "$(sed -n 's/^XAUTHORITY=//p' "$work/kwin.env")"
        start_keys "$work/kwin_keys"
        ;;
esac

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 &
pids+=($!)
bus_owned() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner org.a11y.Bus | grep -q true
}
wait_for 30 bus_owned || fail "the accessibility bus did not start"
# at-spi2-core 2.61 dropped ScreenReaderEnabled; IsEnabled is enough there.
properties=$(gdbus introspect --session --dest org.a11y.Bus --object-path /org/a11y/bus)
for property in IsEnabled ScreenReaderEnabled; do
    [ $property = IsEnabled ] || grep -qw "$property" <<<"$properties" || continue
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.freedesktop.DBus.Properties.Set org.a11y.Status "$property" '<true>' \
        >/dev/null || fail "cannot set $property"
done

mkdir -p "$work/orca"
# Orca refuses to start beside another Orca of the same user. In a PID
# namespace of its own it finds none, and none finds it by its name, so runs
# side by side keep out of each other's way and out of the user's own Orca.
# Where no namespace can be made, this one runs only if no other does.
isolated=()
if unshare --pid --fork --mount-proc --kill-child true 2>/dev/null; then
    isolated=(unshare --pid --fork --mount-proc --kill-child)
elif other=$(pgrep -u "$(id -u)" -x orca); then
    echo "SKIP: another Orca of this user runs (PID ${other//$'\n'/, }) and no PID namespace can be made to keep out of its way"
    exit 77
fi

# start_orca: starts an Orca with a log of its own, $log. Each Velnor run gets
# a new one: Orca 48 and 51 remember the objects of a program that has quit
# by a hash that the next program's objects may get, and for up to a minute
# ignore those objects' events, the first focus among them.
orcas=0
start_orca() {
    orcas=$((orcas + 1))
    log=$work/orca-$orcas.log
    offset=0
    # SCREEN_READER_LOG=FILE keeps the logs there (FILE, FILE.2, ...), for a
    # look after the run.
    if [ -n "${SCREEN_READER_LOG:-}" ]; then
        : >"$log"
        ln -f "$log" "$SCREEN_READER_LOG$([ $orcas -eq 1 ] || echo ".$orcas")"
    fi
    # Debian's interpreter: Orca's modules are not on other Pythons' paths.
    "${isolated[@]}" /usr/bin/python3 "$here/run_orca.py" "$log" -u "$work/orca" >"$work/orca.out" 2>&1 &
    orca=$!
    pids+=($orca)
    # Orca ends itself with SIGKILL once it has shut down; that is no news.
    disown "$orca"
    if [ ${#isolated[@]} -gt 0 ]; then
        # unshare holds back the signals it is sent until its child is gone,
        # so the child is the one to stop.
        wait_for 10 pgrep -P "$orca" || fail "Orca did not start: $(cat "$work/orca.out")"
        orca=$(pgrep -P "$orca")
        pids+=($orca)
    fi
    wait_for 60 grep -qE 'ORCA: Starting (registry|Atspi main event loop)' "$log" || {
        ! grep -q 'Another screen reader process is already running' "$work/orca.out" \
            || { echo "SKIP: another Orca of this user started meanwhile"; exit 77; }
        fail "Orca did not start: $(tail -c 2000 "$work/orca.out")"
    }
}

# stop_orca: stops it, and fails if it failed on an event. Orca may take
# seconds to act on SIGTERM, and can hang on its way out: when the signal
# lands while it writes its log, it logs "Shutdown complete" and never exits.
# By then it has handled every event, so neither fails the run: SIGKILL ends
# an Orca still there 3 s after that line, or 20 s after the signal.
stop_orca() {
    local failure end deadline=$((SECONDS + 20)) complete=
    # First it catches up with the events of the window that closed.
    quiet 10
    end=$(stat -c %s "$log")
    kill "$orca"
    while kill -0 "$orca" 2>/dev/null; do
        [ -n "$complete" ] || ! tail -c +$((end + 1)) "$log" | grep -q 'ORCA: Shutdown complete' \
            || complete=$SECONDS
        if [ $SECONDS -ge $deadline ] || { [ -n "$complete" ] && [ $((SECONDS - complete)) -ge 3 ]; }; then
            echo "  (Orca had not exited $((SECONDS - deadline + 20)) s after SIGTERM${complete:+, though it logged \"Shutdown complete\"}: ended with SIGKILL)"
            kill -KILL "$orca" 2>/dev/null || true
            wait_for 10 sh -c "! kill -0 $orca" || fail "Orca did not end even on SIGKILL"
            break
        fi
        sleep 0.1
    done
    # Orca logs as a traceback its failure to find a speech server (48) and a
    # braille display (each time it looks); any other, up to the stop, is a
    # failure on an event. Another thread's lines of the log may come between
    # a traceback's first line and its first frame.
    failure=$(head -c "$end" "$log" \
        | awk '/^Traceback/ {
                   do { if ((getline frame) <= 0) frame = "" } while (frame ~ /^[0-9][0-9:.]* - /)
                   if (frame !~ /orca\/(speech|braille)\.py", line [0-9]+, in init$/) { print; print frame; n = 10 }
                   next }
               n-- > 0')
    [ -z "$failure" ] || fail "Orca failed on an event: $failure"
}

# quiet TENTHS: waits until Orca has logged nothing since the last step for
# that many tenths of a second (for 120 s at most: on two CPUs shared with
# other lanes' builds and tests Orca may take long to work through a queue),
# so that it has caught up with the last key. Orca 48 and 51 empty their
# caches on a timer, and say so: that is no activity.
catch_up=120
quiet() {
    local lines last=-1 still=0 deadline=$((SECONDS + catch_up))
    while [ $SECONDS -lt $deadline ]; do
        lines=$(tail -c +$((offset + 1)) "$log" \
            | grep -cvE '^[0-9:.]+ - ([A-Za-z]+: Clearing (local )?cache\.|AXCacheManager: Invalidating cache.*Automatic interval-based clearing\.)$' || true)
        if [ "$lines" = "$last" ]; then
            still=$((still + 1))
            [ $still -lt "$1" ] || return 0
        else
            still=0
            last=$lines
        fi
        sleep 0.1
    done
    fail "Orca's log is still growing after $catch_up s; its last lines:
$(tail -n 15 "$log")"
}

# said FROM TO: what Orca said between those bytes of its log, one utterance
# after another, joined by " | ", without the echo of the keys pressed. The
# wording is made the same for Orca 43, 48 and 51: no full stop at the end of
# an utterance, "button" for "push button", an option's state in the same
# utterance as its name (43 says them apart), and the window as "Velnor
# frame" (51 leaves out the role).
said() {
    # Cut at the end first: a tail still writing what Orca logged meanwhile
    # when head had its bytes would die of SIGPIPE, and under pipefail end
    # the test without a word.
    head -c "$2" "$log" | tail -c +$(($1 + 1)) \
        | sed -En "s/^[0-9:.]+ - SPEECH OUTPUT: '(.*)' ?\{.*\}$/\1/p" \
        | { grep -vxE '(tab|space|insert) ?' || true; } \
        | sed -E 's/ push button/ button/; s/\.? *$//; s/^Velnor$/Velnor frame/; s/ statusbar$/ status bar/' \
        | awk '/^(not )?selected radio button$/ && n { line[n] = line[n] " " $0; next }
               { line[++n] = $0 }
               END { for (i = 1; i <= n; i++) print line[i] }' \
        | paste -sd '|' | sed 's/|/ | /g'
}

# shown FROM TO [LEAVE_OUT [UNLESS]]: the lines Orca put on the braille display
# between those bytes of its log, joined by " | ", a line written again at
# once counted once; without those that hold LEAVE_OUT, unless they hold
# UNLESS too. Orca works them out with no display attached, and logs each.
shown() {
    head -c "$2" "$log" | tail -c +$(($1 + 1)) \
        | sed -En "s/^[0-9:.]+ - BRAILLE LINE:  '(.*)'$/\1/p" \
        | uniq \
        | awk -v out="${3:-}" -v unless="${4:-}" 'out == "" || !index($0, out) || (unless != "" && index($0, unless))' \
        | paste -sd '|' | sed 's/|/ | /g'
}

# The questions of the quiz being played: each step may say only the one it
# expects, and that once.
questions=()
heard_questions() { # HEARD EXPECTED [TIMES]
    local question count
    for question in "${questions[@]}"; do
        count=$(grep -oF -- "$question" <<<"$1" | wc -l)
        if [[ "$2" == *"$question"* ]]; then
            [ "$count" -le "${3:-1}" ] || echo "\"$question\" heard $count times"
        else
            [ "$count" -eq 0 ] || echo "\"$question\" heard, where this step says none or another"
        fi
    done
}

steps=0
# expect WHAT SAID [SHOWN [again]]: compares what Orca said since the last
# step, and checks that the braille display showed SHOWN, the message of the
# step, once and showed no question but the one in it. A step without a
# message may show the last one again, as Orca 48 and 51 do with the line of
# the control that carries it, but no other; with "again", a step with a
# message may do so too, before its own.
#
# When the step set may_repeat to the words of the focused control, Orca may
# say them once more after the step's own (see the Restart Quiz step).
may_repeat=()
expect() {
    local heard end wrong lines checked count expected=$2 times=1 tail
    quiet 15
    end=$(stat -c %s "$log")
    heard=$(said "$offset" "$end")
    if [ "$heard" != "$2" ]; then
        # On a loaded machine Orca may only be slow: judge after a longer lull.
        quiet 60
        end=$(stat -c %s "$log")
        heard=$(said "$offset" "$end")
    fi
    for tail in "${may_repeat[@]}"; do
        if [ "$heard" = "$2 | $tail" ]; then
            expected=$heard times=2
            echo "  (Orca said the focused option again, after the step's own words: \"$tail\")"
        fi
    done
    may_repeat=()
    lines=$(shown "$offset" "$end")
    checked=$lines
    [ "${4:-}" != again ] || [ -z "$message" ] || checked=$(shown "$offset" "$end" "$message" "$3")
    offset=$end
    steps=$((steps + 1))
    wrong=$(heard_questions "$heard" "$2" "$times")
    [ -z "$wrong" ] || fail "$1: $wrong:
  Orca said: $heard"
    [ "$heard" = "$expected" ] || fail "$1:
  Orca said: $heard
  expected:  $2"
    wrong=$(heard_questions "$checked" "${3:-$message}" "$times")
    [ -z "$wrong" ] || fail "$1: on the braille display, $wrong:
  braille: $lines"
    if [ -n "${3:-}" ]; then
        count=$(grep -oF -- "$3" <<<"$checked" | wc -l || true)
        [ "$count" -ge 1 ] && [ "$count" -le "$times" ] || fail "$1: the braille display showed \"$3\" $count times:
  braille: $lines"
    fi
    message=${3:-$message}
    printf '  %-40s %s\n  %-40s %s\n' "$1" "$heard" "" "braille: $lines"
}

# tap KEY...: presses and lets go of each KEY in turn, with a pause more
# between them; in A+B, A is held down while B is pressed, as in xdotool's
# "key".
tap() {
    local chord held i events=()
    for chord; do
        IFS=+ read -ra held <<<"$chord"
        for ((i = 0; i < ${#held[@]}; i++)); do
            events+=("+${held[i]}" ,)
        done
        for ((i = ${#held[@]} - 1; i >= 0; i--)); do
            events+=("-${held[i]}" ,)
        done
        events+=(,)
    done
    key_events "${events[@]}"
}

# press KEY WHAT SAID [SHOWN]
press() {
    tap "$1"
    expect "$2" "$3" "${4:-}"
}

# read_again WHAT RECAP: Orca's command that reads the window's status bar,
# Orca+Enter on the keypad pressed twice (the first press reads the title),
# must bring back RECAP, the question with its options and where the quiz
# stands, in speech and on the braille display. The step after it shows that
# the focus and the quiz are where they were. A person may let go of Insert
# between the two presses or hold it down across both: the test does one and
# then the other, but on KWin only the second, since KWin passes an Insert
# pressed again so soon on to the window, and repeats it without end.
reads=0
read_again() {
    local cells what=$1
    reads=$((reads + 1))
    if [ "$session" = kwin ] || [ $((reads % 2)) -eq 0 ]; then
        what="$what, Insert held"
        key_events +Insert , +KP_Enter , -KP_Enter , , +KP_Enter , -KP_Enter , -Insert
    else
        tap Insert+KP_Enter Insert+KP_Enter
    fi
    # Between the two presses, Orca 48 and 51 show the focus again for a
    # moment, with the message it carries.
    expect "$what" "Velnor frame | $2 status bar" "$2" again
    # The cells in view start with the text, with no panning to reach it.
    cells=$(sed -En "s/^[0-9:.]+ - +VISIBLE: +'(.*)', cursor=[0-9]+$/\1/p" "$log" | tail -n 1 | sed 's/ *$//')
    [ -n "$cells" ] && [[ $2 == "$cells"* ]] \
        || fail "$what: the braille display shows \"$cells\", not the start of \"$2\""
}

# back_to CONTROL: after a message, the braille display shows the control
# that has the focus again (within Orca's 5 s for a flash message).
back_to() {
    local last deadline=$((SECONDS + 10))
    while :; do
        last=$(sed -En "s/^[0-9:.]+ - BRAILLE LINE:  '(.*)'$/\1/p" "$log" | tail -n 1)
        [[ $last != *"$1"* ]] || return 0
        [ $SECONDS -lt $deadline ] || fail "the braille display shows \"$last\", not $1 again"
        sleep 0.1
    done
}

# heard_open WHAT WORDS: on a compositor, where no list of windows can be
# read, the program $app started has its window once Orca says WORDS (a
# pattern of grep's) since $offset. Orca may take as long to catch up with a
# new window as with a key.
heard_open() {
    wait_for "$catch_up" sh -c "tail -c +$((offset + 1)) '$log' | grep -q \"SPEECH OUTPUT: '$2\"" \
        || fail "$1; the program is $(kill -0 "$app" 2>/dev/null && echo running || echo gone); its stderr: $(head -c 2000 "$work/stderr")
  Orca said: $(said "$offset" "$(stat -c %s "$log")")"
}

# start_velnor ENV...: starts Velnor with those environment changes and waits
# for its window to take the focus: on X11 as the window manager has it, on a
# compositor as Orca hears it. There the window must be a Wayland one, not
# one on Xwayland.
start_velnor() {
    offset=$(stat -c %s "$log")
    message=
    env "$@" "$velnor" >"$work/stdout" 2>"$work/stderr" &
    app=$!
    pids+=($app)
    if [ "$session" = x11 ]; then
        wait_for 30 sh -c 'wmctrl -l | grep -q " Velnor$"' || fail "no Velnor window"
        wid=$(wmctrl -l | awk '$NF == "Velnor" { print $1 }')
        wait_for 20 sh -c "xdotool getactivewindow | xargs printf '0x%08x\n' | grep -qi '$wid'" \
            || fail "the Velnor window did not take the focus"
    else
        heard_open "Orca heard of no Velnor window taking the focus" "Velnor"
        ! xwininfo -root -tree | grep -q '"Velnor"' || fail "Velnor's window is on Xwayland, not on Wayland"
    fi
}

# stop_velnor: closes the window as its user would, and checks that Velnor
# ended well and printed nothing.
stop_velnor() {
    if [ "$session" = x11 ]; then
        wmctrl -i -c "$wid"
    else
        tap Alt_L+F4
    fi
    ended_well Velnor "its window was closed"
}

# ended_well WHO WHEN: $app, which WHO names, ends soon after WHEN, with
# status 0, having printed nothing.
ended_well() {
    wait_for 20 sh -c "! kill -0 $app" || fail "$1 still running after $2"
    local status=0
    wait "$app" || status=$?
    [ "$status" -eq 0 ] || fail "$1's exit status is $status"
    [ ! -s "$work/stdout" ] && [ ! -s "$work/stderr" ] \
        || fail "$1 printed: $(cat "$work/stdout" "$work/stderr")"
}

echo "The built-in quiz, with the session bus given in DBUS_SESSION_BUS_ADDRESS:"
start_orca
questions=("What is 2 + 2?" "Python is…" "Which is a loop keyword in Python?")
start_velnor
expect "start-up" "Velnor frame | Options panel | Options | 1 not selected radio button | What is 2 + 2? Question 1 of 3. Score: 0 / 3" \
    "What is 2 + 2? Question 1 of 3. Score: 0 / 3"
back_to "1 radio button"
read_again "Orca+KP_Enter twice" "What is 2 + 2? Options: 1, 2, 3, 4. Question 1 of 3. Score: 0 / 3"
press Down "Down" "Options | 2 not selected radio button"
press Down "Down" "Options | 3 not selected radio button"
press Down "Down" "Options | 4 not selected radio button"
press space "Space picks \"4\"" "selected"
press Tab "Tab" "Check Answer button"
press space "Check Answer, right" "Next Question button | ✅ Correct! Score: 1 / 3" "✅ Correct! Score: 1 / 3"
back_to "Next Question"
read_again "Orca+KP_Enter twice" "What is 2 + 2? Options: 1, 2, 3, 4. Question 1 of 3. ✅ Correct! Score: 1 / 3"
press space "Next Question" "Options panel | Options | A snake not selected radio button | Python is… Question 2 of 3. Score: 1 / 3" \
    "Python is… Question 2 of 3. Score: 1 / 3"
press Tab "Tab" "Check Answer button"
press space "Check Answer, nothing picked" "Options panel | Options | A snake not selected radio button | Please select an option" \
    "Please select an option."
read_again "Orca+KP_Enter twice" "Python is… Options: A snake, A programming language, A dance, A car. Question 2 of 3. Score: 1 / 3"
press Down "Down" "Options | A programming language not selected radio button"
press space "Space picks it" "selected"
press Tab "Tab" "Check Answer button"
press space "Check Answer, right" "Next Question button | ✅ Correct! Score: 2 / 3" "✅ Correct! Score: 2 / 3"
press space "Next Question" "Options panel | Options | if not selected radio button | Which is a loop keyword in Python? Question 3 of 3. Score: 2 / 3" \
    "Which is a loop keyword in Python? Question 3 of 3. Score: 2 / 3"
press space "Space picks \"if\"" "selected"
press Tab "Tab" "Check Answer button"
press space "Check Answer, wrong" "Next Question button | ❌ Wrong. Score: 2 / 3" "❌ Wrong. Score: 2 / 3"
press space "Next Question, past the last" "Restart Quiz button | Quiz finished. Well done! You reached the end. Final Score: 2 / 3" \
    "Quiz finished. Well done! You reached the end. Final Score: 2 / 3"
read_again "Orca+KP_Enter twice" "Quiz completed. Final Score: 2 / 3"
# Restart Quiz unchecks the last pick, here the first option, just before the
# focus moves to it with its new description. Orca 48 and 51 take a focus
# event ahead of the events queued before it, and compare a later change with
# what they last knew of the control, which they forget once a minute. So
# when Orca runs behind and forgets meanwhile, the uncheck and the description
# are taken as news about the focused option, Space being the last key, and
# said again. That repeat, of the right question, is allowed; no other is.
may_repeat=("not selected" "not selected | What is 2 + 2? Question 1 of 3. Score: 0 / 3"
    "What is 2 + 2? Question 1 of 3. Score: 0 / 3")
press space "Restart Quiz" "Options panel | Options | 1 not selected radio button | What is 2 + 2? Question 1 of 3. Score: 0 / 3" \
    "What is 2 + 2? Question 1 of 3. Score: 0 / 3"
stop_velnor
stop_orca

echo "Texts with & and <b>, with the bus found at \$XDG_RUNTIME_DIR/bus:"
mkdir -p "$HOME/Documents/Velnor"
printf 'question\ta\tb\tc\td\tanswer\nFish & Chips <b>now</b>?\tSalt & Vinegar\t<b>b</b>\t&Alt\t<i>x</i>\t1\n' \
    >"$HOME/Documents/Velnor/questions.tsv"
questions=("Fish & Chips <b>now</b>?")
start_orca
start_velnor -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$run"
expect "start-up" "Velnor frame | Options panel | Options | Salt & Vinegar not selected radio button | Fish & Chips <b>now</b>? Question 1 of 1. Score: 0 / 1" \
    "Fish & Chips <b>now</b>? Question 1 of 1. Score: 0 / 1"
press Down "Down" "Options | <b>b</b> not selected radio button"
press Down "Down" "Options | &Alt not selected radio button"
press Down "Down" "Options | <i>x</i> not selected radio button"
press Up "Up" "Options | &Alt not selected radio button"
stop_velnor

stop_orca
echo "$steps steps heard as expected"

# velnor-check --window, the teacher's check, with the keyboard alone: the
# verdict is heard and brailled as the window opens and again when the file
# is saved fixed, and the problems can be read one by one. What Orca says
# around them (roles, the list's name) differs between its releases, so each
# step asks only for the words that carry the news, in speech and on the
# braille display. The window is the same on every session, so it is heard
# on X11, where each release's Orca plays it; on a compositor, the test hears
# it open, as a Wayland window, and end when Escape closes it.
velnor_check=$(dirname "$velnor")/velnor-check
[ -x "$velnor_check" ] || fail "no velnor-check beside $velnor"
mkdir -p "$work/check" "$work/no-openers"
quiz=$work/check/quiz.tsv
printf 'question\ta\tb\tc\td\tanswer\nWhat is 2 + 2?\t3\t4\t5\t6\tB\nCapital of France?\tBerlin\tParis\tRome\tMadrid\t2\nLargest planet?,Mars,Venus,Jupiter,Mercury,3\nHow many sides has a hexagon?\t5\t6\t7\t8\t2.0\n' >"$quiz"

# start_check_window FILE VERDICT: as start_velnor, for the check window; on
# a compositor it has started once Orca says the VERDICT on FILE.
start_check_window() {
    offset=$(stat -c %s "$log")
    message=
    # With no program on PATH to open a file with, as on a desktop that has
    # none: the window tells of that (the last steps).
    PATH=$work/no-openers "$velnor_check" --window "$1" >"$work/stdout" 2>"$work/stderr" &
    app=$!
    pids+=($app)
    if [ "$session" = x11 ]; then
        wait_for 30 sh -c 'wmctrl -l | grep -q " Check the Question File$"' || fail "no check window"
        wid=$(wmctrl -l | awk '/ Check the Question File$/ { print $1 }')
        wait_for 20 sh -c "xdotool getactivewindow | xargs printf '0x%08x\n' | grep -qi '$wid'" \
            || fail "the check window did not take the focus"
    else
        heard_open "Orca did not hear the check window's verdict" ".*$2"
    fi
}

if [ "$session" != x11 ]; then
    echo "The check window, opened and closed with Escape:"
    start_orca
    start_check_window "$quiz" "1 of 4 questions will load"
    ! xwininfo -root -tree | grep -q '"Check the Question File"' \
        || fail "the check window is on Xwayland, not on Wayland"
    tap Escape
    ended_well "the check window" "Escape closed it"
    stop_orca
    echo "check window: heard, and ended when Escape closed it"
    exit 0
fi

# hears WHAT WORDS... [-- BRAILLE...]: Orca said each of WORDS since the last
# step, and showed each of BRAILLE on the display.
hears() {
    local what=$1 end heard lines word braille=0
    shift
    quiet 15
    end=$(stat -c %s "$log")
    heard=$(said "$offset" "$end")
    lines=$(shown "$offset" "$end")
    for word in "$@"; do
        if [ "$word" = -- ]; then
            braille=1
        elif [ $braille -eq 0 ]; then
            [[ $heard == *"$word"* ]] || fail "$what: Orca did not say \"$word\":
  Orca said: $heard"
        else
            [[ $lines == *"$word"* ]] || fail "$what: the braille display did not show \"$word\":
  braille: $lines"
        fi
    done
    offset=$end
    steps=$((steps + 1))
    printf '  %-40s %s\n  %-40s %s\n' "$what" "$heard" "" "braille: $lines"
}

# stays WHAT TEXT: TEXT is still what the braille display shows, a moment
# after it came. Orca 43 flashes it, and the line of the control that has the
# focus comes back when the flash is over, not before; Orca 48 and 51 show it
# on the line of the control that carries it, and so with what the control
# shows next.
# orca --version prints the release alone, as 43.1.
orca_release=$(orca --version 2>/dev/null | grep -Eo '[0-9]+' | head -n 1)
stays() {
    local last
    [ "$orca_release" -le 43 ] || return 0
    last=$(sed -En "s/^[0-9:.]+ - BRAILLE LINE:  '(.*)'$/\1/p" "$log" | tail -n 1)
    [[ $last == *"$2"* ]] || fail "$1: the braille display no longer shows \"$2\", but \"$last\""
}

echo "The check window, velnor-check --window:"
questions=()
start_orca
start_check_window "$quiz" "1 of 4 questions will load"
hears "opens on a file with three faults" "Row 2, column F" "skipped" "is a letter" "1 of 4 questions will load" \
    -- "1 of 4 questions will load: 3 lines are skipped."
stays "opens on a file with three faults" "1 of 4 questions will load: 3 lines are skipped."
tap Down
hears "Down: the next problem" "Row 4: skipped" "only a tab separates columns" -- "Row 4: skipped"
tap Down
hears "Down: the last problem" "Row 5, column F" "2.0" -- "Row 5, column F"
# Saved fixed, as a spreadsheet saves: a new file renamed over the old.
printf 'question\ta\tb\tc\td\tanswer\nWhat is 2 + 2?\t3\t4\t5\t6\t2\nCapital of France?\tBerlin\tParis\tRome\tMadrid\t2\nLargest planet?\tMars\tVenus\tJupiter\tMercury\t3\nHow many sides has a hexagon?\t5\t6\t7\t8\t2\n' \
    >"$quiz.new"
mv "$quiz.new" "$quiz"
hears "the file saved fixed" "Check Again" "4 questions will load" -- "4 questions will load."
tap Alt_L+q
hears "Alt+Q: the questions" "What is 2 + 2?" "✓ 4" -- "What is 2 + 2?"
tap Down
hears "Down: the next question" "Capital of France?" "✓ Paris" -- "Capital of France?"
tap Tab
hears "Tab: out of the questions" "Check Again" -- "Check Again"
tap space
hears "Check Again, nothing changed" "4 questions will load" "nothing has changed since the last check" \
    -- "4 questions will load. Checked again at "
[[ $(shown 0 "$(stat -c %s "$log")" | tail -c 200) =~ Checked\ again\ at\ [0-9]{2}:[0-9]{2}:[0-9]{2}:\ nothing\ has\ changed\ since\ the\ last\ check\. ]] \
    || fail "Check Again: no time on the braille display: $(shown 0 "$(stat -c %s "$log")" | tail -c 200)"
# Saved with the faults again, with the focus on Check Again: the verdict
# moves it to the problems.
printf 'question\ta\tb\tc\td\tanswer\nWhat is 2 + 2?\t3\t4\t5\t6\tB\nCapital of France?\tBerlin\tParis\tRome\tMadrid\t2\nLargest planet?,Mars,Venus,Jupiter,Mercury,3\nHow many sides has a hexagon?\t5\t6\t7\t8\t2.0\n' \
    >"$quiz.new"
mv "$quiz.new" "$quiz"
hears "the file saved with faults" "Row 2, column F" "1 of 4 questions will load" \
    -- "1 of 4 questions will load: 3 lines are skipped."
stays "the file saved with faults" "1 of 4 questions will load: 3 lines are skipped."
tap Alt_L+a
hears "Alt+A: Check Again, with faults" "1 of 4 questions will load" "nothing has changed since the last check" \
    -- "1 of 4 questions will load: 3 lines are skipped. Checked again at "
stays "Alt+A: Check Again, with faults" "nothing has changed since the last check."
tap Alt_L+f
hears "Alt+F: Open the File, with no program" "Copy the Path" "The file could not be opened" \
    "LibreOffice Calc. It is at: $quiz" -- "The file could not be opened"
tap Alt_L+c
hears "Alt+C: Copy the Path" "Open the File" "The path is copied: paste it with Ctrl+V" \
    -- "The path is copied: paste it with Ctrl+V."
stop_velnor
stop_orca
echo "check window: $steps steps heard as expected"
