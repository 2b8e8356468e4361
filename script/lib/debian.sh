# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by script/test for --debian N: runs the test command on a clean
# clone of the committed tree, inside a Debian root made fresh for the run
# from Debian's packages, so that the release's own compiler, Qt, Orca and
# checkers are the ones tested. Needs root.
#
# Kept between runs, outside the source tree: the minimal root as made by
# mmdebstrap (a tarball) and the packages apt downloaded into it. Every run
# unpacks a new root from the tarball, so nothing installed or built by an
# earlier run is seen; only the downloads are saved.

velnor_debian_cache=/var/cache/velnor-test

# debian_codename N: the release's code name.
debian_codename() {
    case "$1" in
        12) echo bookworm ;;
        13) echo trixie ;;
        *) echo "script/test: no Debian $1 here; use 12 or 13" >&2; exit 2 ;;
    esac
}

# test_on_debian N [TEST ARGS...]
test_on_debian() {
    local release=$1 codename top
    shift
    codename=$(debian_codename "$release")
    if [ "$(id -u)" -ne 0 ]; then
        echo "script/test --debian $release builds a Debian root and runs as root: run it with sudo" >&2
        exit 1
    fi
    top=$(pwd)
    git -C "$top" rev-parse --verify -q HEAD >/dev/null \
        || { echo "script/test --debian: needs a git checkout to clone" >&2; exit 2; }
    ensure_packages mmdebstrap debian-archive-keyring git

    local cache=$velnor_debian_cache/debian-$release
    local base=$cache/minbase.tar
    mkdir -p "$cache/apt-archives/partial"
    if [ ! -s "$base" ]; then
        echo "Making a minimal Debian $release ($codename) root; this takes a few minutes."
        if ! mmdebstrap --variant=minbase --format=tar --include=ca-certificates --quiet \
            "$codename" "$cache/minbase.tar.new" </dev/null; then
            rm -f "$cache/minbase.tar.new"
            echo "Cannot fetch Debian $release from Debian's archive (see mmdebstrap's message" \
                "above); nothing was built or tested." >&2
            exit 3
        fi
        mv "$cache/minbase.tar.new" "$base"
    fi

    local root
    root=$(mktemp -d "$velnor_debian_cache/root-$release.XXXXXX")
    # shellcheck disable=SC2064
    trap "rm -rf --one-file-system '$root'" EXIT
    tar -xf "$base" -C "$root"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    mkdir -p "$root/work"
    git clone --quiet --no-hardlinks "$top" "$root/work/velnor"

    # Own mount and PID namespaces: the mounts go, and every process started
    # inside ends, when the run does.
    local status=0
    unshare --mount --pid --fork --propagation private bash -c '
        set -e
        root=$1 archives=$2
        shift 2
        mount --rbind /dev "$root/dev"
        mount --rbind /sys "$root/sys"
        mount -t proc proc "$root/proc"
        mount -t tmpfs tmpfs "$root/tmp"
        mount -t tmpfs tmpfs "$root/dev/shm"
        mount --bind "$archives" "$root/var/cache/apt/archives"
        exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb CI="${CI:-}" \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            bash -c "cd /work/velnor && . /etc/os-release &&
                     echo \"script/test --debian: on \$PRETTY_NAME\" && script/test \"\$@\"" \
            test "$@"
    ' bash "$root" "$cache/apt-archives" "$@" || status=$?

    local name
    name=$(. "$root/etc/os-release" && echo "$PRETTY_NAME")
    if [ "$status" -eq 0 ]; then
        echo "script/test --debian $release: every test passed on $name"
    elif [ "$status" -eq 3 ]; then
        echo "script/test --debian $release: could not install packages from Debian's archive on $name" >&2
    else
        echo "script/test --debian $release: tests failed on $name (exit status $status)" >&2
    fi
    return "$status"
}
