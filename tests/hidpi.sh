#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# At QT_SCALE_FACTOR=2 the window opens at 1440 x 840 device pixels with the
# same layout as at scale 1: its screenshot, scaled down to 720 x 420, matches
# the scale-1 screenshot but for font rendering. A shifted, clipped or missing
# piece of text shows up as a block of differing pixels.
#   hidpi.sh VELNOR
set -euo pipefail
source "$(dirname "$0")/lib/needs.sh"
needs Xvfb xvfb xwininfo x11-utils import imagemagick convert imagemagick compare imagemagick ps procps
velnor=$(realpath "$1")
source "$(dirname "$0")/../script/lib/xvfb.sh"
start_xvfb 2000x1200
unset QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING

# shoot SCALE: starts Velnor at that scale, checks its size, saves shot-SCALE.png.
shoot() {
    local scale=$1 pid
    HOME=$work/home QT_SCALE_FACTOR=$scale "$velnor" 2>"$work/stderr-$scale" &
    pid=$!
    pids+=($pid)
    has_window() { wid=$(velnor_window) && [ -n "$wid" ] && xwininfo -id "$wid" | grep -q IsViewable; }
    wait_for 20 has_window || fail "no window at scale $scale"
    local size
    size=$(xwininfo -id "$wid" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    [ "$size" = "$((720 * scale))x$((420 * scale))" ] || fail "scale $scale: window is $size"
    grab_painted "$wid" "$work/shot-$scale.png" || fail "scale $scale: the window was never painted"
    stop_and_wait "$pid"
    [ ! -s "$work/stderr-$scale" ] || fail "scale $scale printed: $(cat "$work/stderr-$scale")"
}

shoot 1
shoot 2
convert "$work/shot-2.png" -resize '720x420!' "$work/shot-2-small.png"
# Pixels that differ by more than a fifth of the range, out of 302,400.
differ=$(compare -metric AE -fuzz 20% "$work/shot-1.png" "$work/shot-2-small.png" null: 2>&1 || true)
differ=${differ%% *}
[ "${differ%.*}" -lt 6000 ] || fail "scaled layout differs from scale 1 in $differ pixels"
echo "high DPI: 1440x840 at scale 2, $differ of 302400 pixels differ from scale 1 after scaling"
