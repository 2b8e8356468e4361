# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the scripts that run Velnor under Xvfb. Provides a scratch folder
# $work, removed on exit together with every process listed in $pids, and:
#   fail MESSAGE          print "FAIL: MESSAGE" and exit 1
#   wait_for SECONDS CMD  retry CMD every 50 ms until it succeeds
#   start_xvfb WxH        start Xvfb on a free display and export DISPLAY
#   leftovers             the processes of this run still running, but for
#                         this shell and those in $pids, comma-separated

work=$(mktemp -d)
pids=()
# Every process started from here on carries this mark in its environment,
# those that a bus daemon of the run starts included, so that none is left
# behind unseen. A script that sources this one inside another keeps its mark.
export VELNOR_RUN_MARK=${VELNOR_RUN_MARK:-$work}
_xvfb_cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap _xvfb_cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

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
