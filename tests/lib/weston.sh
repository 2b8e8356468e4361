# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the end-to-end tests on Wayland, after script/lib/xvfb.sh (for
# $work, $pids, wait_for and fail): weston's headless compositor on a plain
# black desktop without a panel, so that nothing but the window can hold its
# colours, and shots of a window's content.
#   start_weston SOCKET WIDTH HEIGHT [SCOPES]
#                                      starts it and exports WAYLAND_DISPLAY;
#                                      SCOPES are weston's log scopes, such as
#                                      log,proto for what clients ask of it
#   window_shot WIDTH HEIGHT FILE      the content of the window, WIDTH x
#                                      HEIGHT, into FILE; sets $shot (the whole
#                                      screen) and $content_geometry

start_weston() {
    printf '[shell]\nbackground-color=0xff000000\npanel-position=none\n' >"$work/weston.ini"
    # --debug lets weston-screenshooter in.
    weston --config="$work/weston.ini" --backend=headless-backend.so --use-pixman \
        --width="$2" --height="$3" --idle-time=0 --socket="$1" --debug ${4:+--logger-scopes="$4"} >"$work/weston.log" 2>&1 &
    pids+=($!)
    wait_for 20 test -S "$XDG_RUNTIME_DIR/$1" || fail "weston did not start: $(tail -5 "$work/weston.log")"
    export WAYLAND_DISPLAY=$1
    mkdir -p "$work/shots"
}

# The window's content is the WIDTH x HEIGHT at the bottom of the block of
# window background that Qt's own decoration frames, its side and bottom
# borders being equally wide.
window_shot() {
    local width=$1 height=$2 box
    rm -f "$work"/shots/*
    (cd "$work/shots" && weston-screenshooter) || return 1
    shot=$(ls "$work"/shots/*.png) || return 1
    box=$(convert "$shot" -fill black +opaque '#efefef' -fill white -opaque '#efefef' -format '%@' info:)
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    local side=$(((w - width) / 2))
    [ "$w" -ge "$width" ] && [ "$h" -ge $((height + side)) ] || return 1
    content_geometry=${width}x$height+$((x + side))+$((y + h - height - side))
    convert "$shot" -crop "$content_geometry" +repage "$3"
}
