#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program natively on Wayland, in weston's headless
# compositor: the window shows its first screen exactly as it does under X11
# (its content, cut out of weston's screenshot, is compared pixel by pixel with
# the window grabbed under Xvfb), the data folder appears and nothing is
# printed. Then, with no window system to reach in the ways a user's
# environment can say so, or with Wayland forced in an X session, it prints
# its one line and exits with status 1, and nothing from the libraries below
# it gets through.
#   e2e_wayland.sh VELNOR
set -euo pipefail
source "$(dirname "$0")/lib/needs.sh"
qt_plugins=$("${VELNOR_QTPATHS:-qtpaths6}" --query QT_INSTALL_PLUGINS)
# Qt 6.11 has one Wayland platform plugin where earlier releases had two.
wayland_plugin=$qt_plugins/platforms/libqwayland.so
[ -e "$wayland_plugin" ] || wayland_plugin=$qt_plugins/platforms/libqwayland-generic.so
needs Xvfb xvfb xwininfo x11-utils import imagemagick convert imagemagick compare imagemagick ps procps \
    weston weston weston-screenshooter weston "$wayland_plugin" qt6-wayland
velnor=$(realpath "$1")
source "$(dirname "$0")/../script/lib/xvfb.sh"
source "$(dirname "$0")/lib/weston.sh"
unset QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING QT_SCALE_FACTOR

# The reference: the first screen under X11.
start_xvfb 1024x768
HOME=$work/x11-home "$velnor" &
x11_app=$!
pids+=($x11_app)
x11_viewable() { local wid; wid=$(velnor_window) && [ -n "$wid" ] && xwininfo -id "$wid" | grep -q IsViewable; }
wait_for 20 x11_viewable || fail "no window under Xvfb"
grab_painted "$(velnor_window)" "$work/x11.png" || fail "the window under Xvfb was never painted"
stop_and_wait "$x11_app"
# Xvfb stays up for the X session with Wayland forced, at the end.
x11_display=$DISPLAY
unset DISPLAY

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_weston velnor-test 1024 768

export HOME=$work/home
mkdir -p "$HOME"
QT_QPA_PLATFORM=wayland "$velnor" >"$work/stdout" 2>"$work/stderr" &
app=$!
pids+=($app)

content_geometry=""
# Polled until weston has the whole window: a shot taken between frames
# differs, and so does one before the window is placed.
matches() {
    kill -0 "$app" 2>/dev/null || fail "Velnor ended on Wayland; stderr: $(head -c 2000 "$work/stderr")"
    window_shot 720 420 "$work/wayland.png" || return 1
    differ=$(compare -metric AE "$work/x11.png" "$work/wayland.png" null: 2>&1 || true)
    differ=${differ%% *}
    [ "${differ%.*}" -eq 0 ]
}
differ=unknown
wait_for 30 matches || fail "on Wayland the first screen differs from X11's in $differ pixels (window at $content_geometry)"
[ -d "$HOME/Documents/Velnor" ] || fail "data folder not created"
kill -0 "$app" || fail "Velnor ended"
kill "$app"
wait "$app" 2>/dev/null || true
[ ! -s "$work/stdout" ] || fail "printed on stdout: $(cat "$work/stdout")"
[ ! -s "$work/stderr" ] || fail "printed on stderr: $(cat "$work/stderr")"

# No window system: the variables a Wayland session sets, pointing nowhere,
# with and without XDG_RUNTIME_DIR (libwayland complains on stderr without it).
# no_server [LINE] VARIABLE=VALUE...: Velnor prints LINE, by default the one
# for no display at all, and exits with status 1.
no_server() {
    local status=0 line="velnor: cannot open a window: no graphical display is available"
    [[ $1 == velnor:* ]] && { line=$1; shift; }
    env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u QT_QPA_PLATFORM "$@" \
        "$velnor" >"$work/stdout" 2>"$work/stderr" || status=$?
    [ "$status" -eq 1 ] || fail "$*: exit status $status, not 1"
    [ ! -s "$work/stdout" ] || fail "$*: printed on stdout: $(cat "$work/stdout")"
    [ "$(cat "$work/stderr")" = "$line" ] || fail "$*: stderr holds: $(cat "$work/stderr")"
}
no_server XDG_SESSION_TYPE=wayland
no_server WAYLAND_DISPLAY=wayland-0
no_server QT_QPA_PLATFORM=wayland
no_server XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=nothing-here
no_server QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=nothing-here
# Wayland forced in an X session: there is a display, so the line says which
# kind is missing.
no_server "velnor: cannot open a window: no Wayland display is available, and QT_QPA_PLATFORM asks for Wayland" \
    DISPLAY="$x11_display" QT_QPA_PLATFORM=wayland
no_server "velnor: cannot open a window: no Wayland display is available, and QT_QPA_PLATFORM asks for Wayland" \
    DISPLAY="$x11_display" QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=nothing-here

echo "e2e Wayland: first screen at $content_geometry identical to X11's; no server: one line, status 1"
