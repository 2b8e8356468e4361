# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the scripts in script/: installs the Debian packages that are
# missing. Playing needs only the first list; the test kit is the second.

velnor_run_packages=(
    cmake g++ make qt6-base-dev
    fonts-liberation2 fonts-noto-color-emoji
)

velnor_test_packages=(
    clang-format xvfb xauth openbox wmctrl x11-utils valgrind
    desktop-file-utils appstream dpkg-dev file imagemagick
    lintian reuse git man-db weston qt6-wayland
    dbus dbus-x11 procps libglib2.0-bin at-spi2-core orca xdotool
)

# ensure_packages PACKAGE...
ensure_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    if [ "$(id -u)" -ne 0 ]; then
        echo "Velnor needs these Debian packages. Install them with:" >&2
        echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    local apt=(apt-get -o DPkg::Lock::Timeout=600)
    "${apt[@]}" update -qq
    "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}
