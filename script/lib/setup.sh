# Sourced by the scripts in script/: installs the Debian packages Velnor needs
# to build, test and run, when any is missing.

velnor_packages=(
    cmake g++ make clang-format qt6-base-dev
    fonts-liberation2 fonts-noto-color-emoji
    xvfb xauth openbox wmctrl x11-utils valgrind
    desktop-file-utils appstream dpkg-dev file imagemagick
)

# ensure_packages [extra packages...]
ensure_packages() {
    local wanted=("${velnor_packages[@]}" "$@") missing=() pkg
    for pkg in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    if [ "$(id -u)" -ne 0 ]; then
        echo "Velnor needs these Debian packages. Install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
