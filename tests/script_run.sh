#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# script/run under sudo, as a user who has the source tree: the packages are
# installed as root, but the build and the program are the user's. Nothing in
# the tree ends up owned by root, and Velnor does not run as root. The user is
# "nobody", whom every Debian system has; it needs running as root.
#   script_run.sh SOURCE_DIR
set -euo pipefail
source_dir=$(realpath "$1")
source "$source_dir/tests/lib/needs.sh"
needs_root "to act as sudo does"
needs Xvfb xvfb openbox openbox wmctrl wmctrl ps procps pgrep procps
source "$source_dir/script/lib/xvfb.sh"

tree=$work/tree
mkdir "$tree"
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$tree" -xf -
chown -R nobody: "$tree"
chmod 755 "$work"
start_xvfb 1280x1024
HOME=$work/wm openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
wait_for 10 wmctrl -m || fail "openbox did not start"

# As "sudo script/run" leaves the environment.
env SUDO_USER=nobody SUDO_UID=65534 HOME=/root "$tree/script/run" >"$work/out" 2>&1 &
run=$!
pids+=($run)
window_id() { wmctrl -l | awk '{ id = $1; $1 = $2 = $3 = ""; sub(/^ +/, ""); if ($0 == "Velnor") print id }'; }
has_window() { [ -n "$(window_id)" ]; }
wait_for 400 has_window || fail "no window; script/run said: $(tail -c 2000 "$work/out")"

# The Velnor that script/run started, not any other on the machine.
descendants() {
    local child
    for child in $(pgrep -P "$1"); do
        echo "$child"
        descendants "$child"
    done
}
started=$(for pid in "$run" $(descendants "$run"); do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" != velnor ] || echo "$pid"
done)
[ "$(wc -w <<<"$started")" -eq 1 ] || fail "script/run started ${started:-no Velnor} instead of one Velnor"
owner=$(ps -o user= -p "$started")
[ "$owner" = nobody ] || fail "Velnor runs as $owner, not as nobody"
[ -x "$tree/build/release/velnor" ] || fail "no build in the user's tree"
not_theirs=$(find "$tree" ! -user nobody | head -5)
[ -z "$not_theirs" ] || fail "files in the tree not owned by the user: $not_theirs"

wmctrl -i -c "$(window_id)"
wait_for 20 sh -c "! kill -0 $run" || fail "script/run still running after the window was closed"
status=0
wait "$run" || status=$?
[ "$status" -eq 0 ] || fail "script/run's exit status is $status: $(tail -c 2000 "$work/out")"
echo "script/run under sudo: built and started as nobody"
