# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Velnor for Windows, built and tested on Debian: Qt cross-built with MinGW-w64
# inside a Debian 13 root, then Velnor's build, its tests under Wine and the
# installer. Two halves:
#
# On the host, as root, after script/lib/setup.sh and script/lib/debian.sh
# (script/test --windows):
#   windows_qt                 makes sure the Qt for Windows of this recipe is
#                              in the cache; sets $windows_qt_dir to it
#   test_on_windows            the whole lane in a fresh root
#   windows_shell [COMMAND]    a persistent root for working on the Windows
#                              build, with this tree and the caller's mounted
#
# Inside a root (or any Debian 13 with the packages below), sourced by the
# tests:
#   make_wine_prefix DIR       a new Wine prefix in DIR, exported as WINEPREFIX
#   wine_run EXE [ARGS...]     runs a Windows program under Wine and waits
#                              for it and for Wine's server
#   windows_wine_path          WINEPATH for running the build tree: Qt's
#                              DLLs and MinGW-w64's runtime
#
# The Qt is kept in the cache (VELNOR_TEST_CACHE, by default
# /var/cache/velnor-test) in qt-mingw-VERSION-HASH/: VERSION is that of
# Debian's qt6-base source package, HASH that of the recipe (the build script,
# the toolchain file and the patches of Qt's source). It is built again only
# when one of them changes. It is built under a temporary name and renamed
# when complete, so that a build cut short leaves nothing that looks done.
# The folder holds qt/ (the installed Qt, as /opt/qt-mingw in a root, with
# licenses/, the licences of Qt and of the parts it includes, source/, Debian's
# source package it was built from, and SOURCE.txt, where its exact source
# is), SOURCE.txt again, patches/ and
# BUILD.txt (how long the build took and how big it is).

windows_release=13
windows_qt_prefix=/opt/qt-mingw

# What the cross build needs; script/windows/build-qt installs these itself.
windows_build_packages=(
    dpkg-dev patch perl python3 xz-utils git ca-certificates
    cmake ninja-build make g++
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    qt6-base-dev qt6-base-dev-tools
)

# What running and packaging need on top: Wine with a display, the fonts the
# pixel tests and the colour marks use, the icon's rasteriser and NSIS.
windows_test_packages=(
    wine wine64 xvfb xauth xdotool x11-utils procps file
    imagemagick librsvg2-bin icoutils nsis zip unzip bsdutils
    fonts-liberation2 fonts-noto-color-emoji fontconfig python3-fonttools
)

# windows_recipe_hash SOURCE_DIR: a short hash of what the Qt is built from,
# the files' names and their contents.
windows_recipe_hash() {
    local src=$1
    (
        cd "$src" || exit
        for f in script/windows/build-qt cmake/mingw-w64.cmake script/windows/qt-patches/*.patch; do
            [ -e "$f" ] || continue
            printf '%s\n' "$f"
            sha256sum <"$f"
        done
    ) | sha256sum | cut -c1-12
}

# The version of qt6-base that apt-get source fetches in the root.
_windows_qt_version() {
    in_debian_root 'apt-get source --print-uris --only-source qt6-base 2>/dev/null |
        awk "\$2 ~ /^qt6-base_.*\\.dsc\$/ { sub(/^qt6-base_/, \"\", \$2); sub(/\\.dsc\$/, \"\", \$2); print \$2; exit }"'
}

# _windows_root_apt: adds the source lines apt-get source needs and fetches
# the package lists.
_windows_root_apt() {
    sed -n 's/^deb /deb-src /p' "$debian_root/etc/apt/sources.list" \
        >"$debian_root/etc/apt/sources.list.d/velnor-source.list"
    in_debian_root 'apt-get -o DPkg::Lock::Timeout=600 update -qq' || {
        echo "script/test --windows: cannot reach Debian's archive (see apt-get's message above);" \
            "nothing was built or tested." >&2
        exit 3
    }
}

windows_qt() {
    needs_git_checkout
    _windows_lane_root
    _windows_qt_in_root
}

# _windows_lane_root: a fresh root of Debian 13 with the source lines, the
# package lists and a clean clone of the committed tree in /work/velnor.
_windows_lane_root() {
    debian_root "$windows_release"
    _windows_root_apt
    mkdir -p "$debian_root/work"
    git clone --quiet --no-hardlinks "$(pwd)" "$debian_root/work/velnor"
}

# _windows_qt_in_root: puts the Qt for Windows into the root's /opt/qt-mingw:
# from the cache, or else built there from the clone's recipe and then put in
# the cache. Sets $windows_qt_dir, and $windows_qt_built when it built it.
_windows_qt_in_root() {
    local version hash clone=$debian_root/work/velnor
    version=$(_windows_qt_version)
    [ -n "$version" ] || { echo "script/test --windows: Debian $windows_release has no qt6-base source here" >&2; exit 3; }
    hash=$(windows_recipe_hash "$clone")
    windows_qt_dir=$velnor_debian_cache/qt-mingw-$version-$hash
    windows_qt_built=
    # One build of a Qt at a time: a run that finds another building it waits
    # and then takes it from the cache. The lock goes with the process that
    # holds it, however that ends.
    exec {windows_qt_lock}>"$windows_qt_dir.lock"
    if ! flock -n "$windows_qt_lock"; then
        echo "Another run is building this Qt for Windows; waiting for it."
        flock "$windows_qt_lock"
    fi
    if [ -e "$windows_qt_dir/qt/lib/cmake/Qt6/Qt6Config.cmake" ]; then
        echo "The Qt for Windows is in the cache: $windows_qt_dir"
        mkdir -p "$debian_root$windows_qt_prefix"
        cp -a "$windows_qt_dir/qt/." "$debian_root$windows_qt_prefix/"
        # Written again from this recipe, which the cache's name says is the
        # one it was built from, so that a better wording reaches the packages.
        _windows_source_txt "$clone" "$version" "$hash" >"$debian_root$windows_qt_prefix/SOURCE.txt"
        exec {windows_qt_lock}>&-
        return 0
    fi
    echo "Building Qt $version for Windows (recipe $hash) into $windows_qt_dir;" \
        "some 50 minutes of processor time: 7 to 8 minutes on 15 idle cores. The log: $debian_root/work/build-qt.log"
    local started=$SECONDS status=0
    in_debian_root 'cd /work/velnor
        nice -n 10 script/windows/build-qt "$1" >/work/build-qt.log 2>&1 || { tail -n 60 /work/build-qt.log; exit 1; }
        times >/work/times' "$windows_qt_prefix" || status=$?
    keep_downloads || true
    if [ "$status" -ne 0 ]; then
        echo "script/test --windows: the Qt for Windows did not build (the log's end is above)" >&2
        exit 1
    fi
    local wall=$((SECONDS - started)) cpu new
    # The second line of "times" is what the build's processes used.
    cpu=$(sed -n 2p "$debian_root/work/times" | awk '{
        n = split($1 " " $2, t, " "); s = 0
        for (i = 1; i <= n; i++) { split(t[i], p, "m"); s += p[1] * 60 + p[2] }
        printf "%d", s }')
    new=$(mktemp -d "$windows_qt_dir.tmp.XXXXXX")
    cp -a "$debian_root$windows_qt_prefix" "$new/qt"
    mkdir "$new/patches"
    find "$clone/script/windows/qt-patches" -name '*.patch' -exec cp -t "$new/patches" {} + 2>/dev/null || true
    local install_kb tar_bytes
    install_kb=$(du -sk "$new/qt" | cut -f1)
    tar_bytes=$(tar -C "$new" -cf - qt | xz -T2 -6 | wc -c)
    _windows_qt_notices "$debian_root/var/tmp/qt-source" "$new/qt"
    _windows_source_txt "$clone" "$version" "$hash" >"$new/SOURCE.txt"
    # Also in the Qt's own folder, where a package made from it finds it.
    cp "$new/SOURCE.txt" "$new/qt/SOURCE.txt"
    cat >"$new/BUILD.txt" <<EOF
Qt $version for Windows, recipe $hash, built on $(date -u '+%Y-%m-%d %H:%M UTC')
with ${VELNOR_QT_JOBS:-8} jobs on a machine of $(nproc) cores.
wall time: $((wall / 60)) min $((wall % 60)) s (the root's packages included)
CPU time: $((cpu / 60)) min
installed: $((install_kb / 1024)) MB
as a tarball (xz -6): $((tar_bytes / 1024 / 1024)) MB
EOF
    cat "$new/BUILD.txt"
    chmod 755 "$new"
    # -T: if another run finished first, its Qt stays and this one goes.
    if ! mv -T "$new" "$windows_qt_dir" 2>/dev/null; then
        rm -rf "$new"
    fi
    cp "$windows_qt_dir/SOURCE.txt" "$debian_root$windows_qt_prefix/SOURCE.txt"
    exec {windows_qt_lock}>&-
    rm -rf "$debian_root/var/tmp/qt-source"
    windows_qt_built=1
}

# _windows_qt_notices SOURCE QT: what whoever ships the Qt needs beside it,
# taken from the source build-qt unpacked in SOURCE: Debian's source package
# itself (the .dsc and its tarballs) in QT/source, and in QT/licenses the
# notes Qt keeps on the parts it includes (qt_attribution.json, with the
# licence files beside them), from all of its source, not only src/3rdparty.
_windows_qt_notices() {
    local from=$1 qt=$2 tree dir
    mkdir -p "$qt/source" "$qt/licenses"
    find "$from" -maxdepth 1 -type f \( -name '*.dsc' -o -name '*.tar.*' \) -exec cp -t "$qt/source" {} +
    tree=$(find "$from" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    (
        cd "$tree" || exit
        find src -name qt_attribution.json -printf '%h\n' | sort -u | while read -r dir; do
            mkdir -p "$qt/licenses/$dir"
            find "$dir" -maxdepth 1 -type f \( -name qt_attribution.json -o -iname '*licen[cs]e*' \
                -o -iname 'copying*' -o -iname 'ftl.txt' -o -iname 'notice*' \) \
                -exec cp -t "$qt/licenses/$dir/" {} +
        done
    )
}

_windows_source_txt() {
    local clone=$1 version=$2 hash=$3 p
    cat <<EOF
The Qt libraries and plugins shipped with Velnor for Windows are Qt's base
module (qtbase) $version, built from Debian's source package qt6-base,
version $version, as Debian $windows_release ($(debian_codename "$windows_release")) distributes it:

  apt-get source qt6-base=$version

The source is kept at https://snapshot.debian.org/package/qt6-base/$version/
as long as Debian lasts. Velnor's recipe $hash builds it with Debian's
MinGW-w64 against Debian's own Qt tools: the script script/windows/build-qt,
the toolchain cmake/mingw-w64.cmake and these changes of Qt's source, each in
script/windows/qt-patches/ of Velnor's source and in patches/ beside this file:
EOF
    local none=1
    for p in "$clone"/script/windows/qt-patches/*.patch; do
        [ -e "$p" ] || continue
        printf '  %s: %s\n' "${p##*/}" "$(head -n 1 "$p" | sed 's/^# *//')"
        none=
    done
    [ -z "$none" ] || echo "  none: Debian's source is built as Debian ships it."
}

# test_on_windows: the lane. A fresh Debian 13 root, the cached Qt (built
# first if missing), a clean clone of the committed tree, the cross build with
# the "windows" preset, the tests under Wine and the installer.
test_on_windows() {
    needs_git_checkout
    local started=$SECONDS cold=warm
    _windows_lane_root
    _windows_qt_in_root
    [ -z "$windows_qt_built" ] || cold="cold: Qt built"
    local status=0
    in_debian_root 'cd /work/velnor
        echo "script/test --windows: on $PRETTY_NAME, with the Qt in '"$windows_qt_prefix"'"
        . script/lib/setup.sh
        . script/lib/windows.sh
        missing=()
        for f in tests/windows/run.sh script/package tests/windows/package.sh; do
            [ -x "$f" ] || missing+=("$f")
        done
        if [ ${#missing[@]} -gt 0 ]; then
            echo "script/test --windows: missing from the tree: ${missing[*]}" >&2
            exit 1
        fi
        ensure_packages "${windows_build_packages[@]}" "${windows_test_packages[@]}"
        export VELNOR_ALL_TOOLS=1
        cmake --preset windows
        nice -n 10 cmake --build --preset windows -j"$(nproc)"
        tests/windows/run.sh build/windows
        script/package --windows
        tests/windows/package.sh build/package' || status=$?
    keep_downloads || true
    local took=$((SECONDS - started)) name
    name=$(. "$debian_root/etc/os-release" && echo "$PRETTY_NAME")
    echo "script/test --windows: $((took / 60)) min $((took % 60)) s ($cold cache)"
    if [ "$status" -eq 0 ]; then
        echo "script/test --windows: every test passed under Wine, built on $name"
    elif [ "$status" -eq 3 ]; then
        echo "script/test --windows: could not install packages from Debian's archive on $name" >&2
    else
        echo "script/test --windows: tests failed under Wine, built on $name (exit status $status)" >&2
    fi
    return "$status"
}

# windows_shell [COMMAND]: a root of Debian 13 kept between runs, with the
# packages for building and testing, the cached Qt at /opt/qt-mingw (once
# built) and the Velnor trees mounted where they are on the host: this one and
# the one the caller is in. Runs COMMAND there with bash, in the caller's
# folder, or else an interactive shell.
windows_shell() {
    local caller=$1
    shift
    local root=$velnor_debian_cache/windows-dev-$windows_release
    local src=$PWD
    (
        flock 9
        if [ ! -e "$root/.velnor-ready" ]; then
            debian_root "$windows_release"
            trap - EXIT
            rm -rf --one-file-system "$root"
            mv -T "$debian_root" "$root"
            debian_root=$root
            _windows_root_apt
            in_debian_root 'apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "$@"' \
                "${windows_build_packages[@]}" "${windows_test_packages[@]}"
            touch "$root/.velnor-ready"
        fi
    ) 9>"$root.lock"
    debian_root=$root
    local version hash qt=
    version=$(_windows_qt_version)
    hash=$(windows_recipe_hash "$src")
    if [ -e "$velnor_debian_cache/qt-mingw-$version-$hash/qt/lib/cmake/Qt6/Qt6Config.cmake" ]; then
        qt=$velnor_debian_cache/qt-mingw-$version-$hash
    else
        echo "script/test --windows --shell: the Qt for Windows ($version, recipe $hash) is not" \
            "built yet, so $windows_qt_prefix is empty; script/test --windows --qt builds it." >&2
    fi
    local binds=() dir top bind
    for dir in "$src" "$caller"; do
        top=$(git -C "$dir" rev-parse --show-toplevel 2>/dev/null) || continue
        for bind in "$top" "$(cd "$top" && realpath "$(git rev-parse --git-common-dir)")"; do
            [[ " ${binds[*]} " == *" $bind "* ]] || binds+=("$bind")
        done
    done
    unshare --mount --pid --fork --propagation private bash -c '
        set -e
        root=$1 qt=$2 prefix=$3 caller=$4 command=$5
        shift 5
        mount --bind "$root" "$root"
        mount --rbind /dev "$root/dev"
        mount --rbind /sys "$root/sys"
        mount -t proc proc "$root/proc"
        mount -t tmpfs tmpfs "$root/tmp"
        mount -t tmpfs tmpfs "$root/dev/shm"
        cp /etc/resolv.conf "$root/etc/resolv.conf"
        mkdir -p "$root$prefix"
        if [ -n "$qt" ]; then
            mount --bind -o ro "$qt/qt" "$root$prefix"
        fi
        for dir in "$@"; do
            mkdir -p "$root$dir"
            mount --bind "$dir" "$root$dir"
        done
        cd "$root"
        exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            bash -c "cd \"\$1\"; shift; if [ -n \"\$1\" ]; then exec bash -c \"\$1\"; else exec bash -i; fi" \
            bash "$caller" "$command"
    ' bash "$root" "$qt" "$windows_qt_prefix" "$caller" "${1:-}" "${binds[@]}"
}

# make_wine_prefix DIR: a new 64-bit Wine prefix in DIR, made quietly, without
# the prompts for Wine's Mono and Gecko, with Arial's metrics. Exports
# WINEPREFIX, WINEARCH, WINEDEBUG and WINEDLLOVERRIDES for the programs run
# after it.
make_wine_prefix() {
    export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
    # Mono (mscoree) and Gecko (mshtml) are not installed; left on, Wine offers
    # to download them.
    export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
    mkdir -p "$WINEPREFIX"
    local emoji
    emoji=$(fc-match -f '%{file}' 'Noto Color Emoji')
    DISPLAY='' wine wineboot --init >/dev/null 2>&1 || return
    # A user's Windows has Arial. Liberation Sans has its metrics, and is
    # installed as Arial under Arial's own name: DirectWrite, which Qt uses,
    # finds a family by the name inside the font file and reads no GDI
    # substitutes. The offscreen platform reads the fonts of QT_QPA_FONTDIR
    # alone; Wine passes no QT_ variable on, so it is in the user's
    # environment in the registry, with the colour-emoji font beside Arial.
    local fonts=$WINEPREFIX/drive_c/windows/Fonts liberation
    liberation=$(dirname "$(fc-match -f '%{file}' 'Liberation Sans:style=Regular')")
    python3 "$(dirname "${BASH_SOURCE[0]}")/arial_from_liberation.py" \
        "$liberation/LiberationSans-Regular.ttf" "$liberation/LiberationSans-Bold.ttf" \
        "$fonts" || return
    local face file
    for face in "Arial (TrueType)=arial.ttf" "Arial Bold (TrueType)=arialbd.ttf"; do
        wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' \
            /v "${face%=*}" /t REG_SZ /d "${face#*=}" /f >/dev/null 2>&1 || return
    done
    mkdir -p "$WINEPREFIX/offscreen-fonts"
    for file in arial.ttf arialbd.ttf; do
        cp "$fonts/$file" "$WINEPREFIX/offscreen-fonts/"
    done
    cp "$emoji" "$WINEPREFIX/offscreen-fonts/"
    wine reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /t REG_SZ \
        /d "$(winepath -w "$WINEPREFIX/offscreen-fonts")" /f >/dev/null 2>&1 || return
    wineserver -w
}

# wine_run EXE [ARGS...]: runs EXE under Wine in $WINEPREFIX and returns its
# exit status once Wine's server has ended too, so that nothing of the run is
# left behind.
wine_run() {
    [ -n "${WINEPREFIX:-}" ] || { echo "wine_run: no WINEPREFIX (make_wine_prefix first)" >&2; return 2; }
    local status=0
    wine "$@" || status=$?
    wineserver -w
    return "$status"
}

# windows_wine_path: the folders of the DLLs that a program built here needs
# (Qt's and MinGW-w64's runtime), in the form WINEPATH takes. Only for running
# the build tree: the installer and the zip carry their own copies and are
# tried without it.
windows_wine_path() {
    local gcc
    gcc=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
    gcc=$(realpath "$gcc")
    local dir out=
    for dir in "$windows_qt_prefix/bin" "$gcc" /usr/x86_64-w64-mingw32/lib; do
        out+="${out:+;}Z:${dir//\//\\}"
    done
    echo "$out"
}
