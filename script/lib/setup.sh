# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the scripts in script/: installs the Debian packages that are
# missing. Building and playing need only the first list, which is also all
# that a distribution's build has (script/test --debian N --packager); the
# test kit is the second. A name ending in "?" is installed where the release
# has that package.

velnor_run_packages=(
    cmake g++ make qt6-base-dev
    fonts-liberation2 fonts-noto-color-emoji
)

velnor_test_packages=(
    clang-format-14? xvfb xauth openbox wmctrl x11-utils valgrind
    desktop-file-utils appstream dpkg-dev file imagemagick util-linux
    lintian reuse git man-db weston qt6-wayland
    dbus dbus-x11 procps libglib2.0-bin at-spi2-core orca xdotool python3-gi gir1.2-atspi-2.0
)

# GNOME's and KDE's Wayland sessions, where the screen-reader test plays the
# quiz too from Debian 13 on; velnor_test_kit leaves these out on Debian 12.
velnor_wayland_session_packages=(
    mutter xwayland x11-xkb-utils
    kwin-wayland kwin-style-breeze plasma-wayland-protocols libwayland-dev
)

# velnor_test_kit: fills velnor_test_kit_packages with the whole test kit.
velnor_test_kit() {
    velnor_test_kit_packages=("${velnor_test_packages[@]}")
    [ "$(. /etc/os-release && echo "$ID ${VERSION_ID:-}")" = "debian 12" ] \
        || velnor_test_kit_packages+=("${velnor_wayland_session_packages[@]}")
}

# ensure_packages PACKAGE...
ensure_packages() {
    local missing=() optional=() pkg
    for pkg in "$@"; do
        if [[ $pkg == *\? ]]; then
            optional+=("${pkg%\?}")
        elif ! installed "$pkg"; then
            missing+=("$pkg")
        fi
    done
    for pkg in "${optional[@]}"; do
        installed "$pkg" || ! known "$pkg" || missing+=("$pkg")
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
    if ! "${apt[@]}" update -qq || ! "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"; then
        echo "Cannot install packages from Debian's archive (see apt-get's message above);" \
            "nothing was built or tested." >&2
        exit 3
    fi
}

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# Whether the package lists know the package; they are fetched first where
# this root has none yet.
known() {
    if [ -z "$(ls /var/lib/apt/lists/ 2>/dev/null | grep -v -e '^lock$' -e '^partial$')" ] \
        && [ "$(id -u)" -eq 0 ]; then
        apt-get -o DPkg::Lock::Timeout=600 update -qq || true
    fi
    [ -n "$(apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: //p' | grep -vx '(none)')" ]
}
