# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the scripts that run Velnor under Xvfb. Provides a scratch folder
# $work, removed on exit together with every process listed in $pids, and:
#   fail MESSAGE          print "FAIL: MESSAGE" and exit 1
#   wait_for SECONDS CMD  retry CMD every 50 ms until it succeeds
#   start_xvfb WxH        start Xvfb on a free display and export DISPLAY
#   leftovers             the processes of this run still running, but for
#                         this shell and those in $pids, comma-separated
#   velnor_window         the id of the window titled "Velnor", if there is one
#   grab_painted WID FILE saves a picture of the window once it is painted
#   stop_and_wait PID     ends the process and waits until its window is gone

work=$(mktemp -d)
pids=()
# The same words and looks whatever the session that started the script has.
export LC_ALL=C.UTF-8
unset LANGUAGE QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE XDG_CURRENT_DESKTOP XDG_SESSION_TYPE
# Every process started from here on carries this mark in its environment,
# those that a bus daemon of the run starts included, so that none is left
# behind unseen. A script that sources this one inside another keeps its mark.
export VELNOR_RUN_MARK=${VELNOR_RUN_MARK:-$work}
# Last started, first ended: the program goes before its window system, which
# it would otherwise see vanish and report.
_xvfb_cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait_for 5 _ended "${pids[i]}" || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap _xvfb_cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

_ended() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) || return 0
    [[ $state == Z* ]]
}

wait_for() {
    local deadline=$((SECONDS + $1)); shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.05
    done
}

leftovers() {
    local environ pid found=()
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [ "$pid" != $$ ] && [ "$pid" != "$BASHPID" ] && [[ " ${pids[*]} " != *" $pid "* ]] \
            || continue
        if grep -qzxF "VELNOR_RUN_MARK=$VELNOR_RUN_MARK" "$environ" 2>/dev/null; then
            found+=("$pid")
        fi
    done
    local IFS=,
    echo "${found[*]}"
}

start_xvfb() {
    # -noreset: by default the server resets as its last client leaves, and
    # refuses connections while it does, so a script that polls it with short
    # clients before the program has connected could be turned away.
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
    pids+=($!)
    wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
    export DISPLAY=:$(cat "$work/display")
    # The real window system, not whatever the caller's tests use.
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}

velnor_window() { xwininfo -root -tree 2>/dev/null | awk '/"Velnor": \(/ { print $1; exit }'; }

# A window is taken as painted once it has text on it (dark pixels: before the
# first frame it is one plain colour) and two grabs in a row are alike (so a
# grab taken in the middle of a frame does not count).
grab_painted() {
    rm -f "$work/grab-previous.png"
    wait_for 20 _grab_once "$1" "$2"
}
_grab_once() {
    import -window "$1" "$2" || return 1
    local dark
    dark=$(convert "$2" -colorspace Gray -threshold 50% -negate -format '%[fx:round(mean*w*h)]' info:)
    [ "$dark" -gt 100 ] || return 1
    if [ -f "$work/grab-previous.png" ] && compare -metric AE "$work/grab-previous.png" "$2" null: 2>/dev/null; then
        return 0
    fi
    cp "$2" "$work/grab-previous.png"
    return 1
}

stop_and_wait() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    wait_for 10 sh -c '! xwininfo -root -tree | grep -q "\"Velnor\": ("' || fail "the window of $1 is still there"
}
