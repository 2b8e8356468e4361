# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by script/test for --debian N, inside a Debian root made fresh for
# the run from Debian's packages, so that the release's own compiler, Qt, Orca
# and checkers are the ones tested. Needs root. The runs:
#   test_on_debian N [ARGS...]   script/test ARGS on a clean clone of the
#                                committed tree, which installs every tool
#   packager_build_on_debian N [all]
#                                a distribution's build: a tarball of the
#                                committed tree, only the build dependencies,
#                                then configure, build and ctest as a user
#                                whose home cannot be written; with "all",
#                                then the whole test kit, and every test
#                                again in that build, as script/test runs
#                                them: the tests of a tree without git
#
# Kept between runs, outside the source tree (VELNOR_TEST_CACHE, by default
# /var/cache/velnor-test): the minimal root as made by mmdebstrap (a tarball)
# and the packages apt downloaded into it. Every run unpacks a new root from
# the tarball, so nothing installed or built by an earlier run is seen; only
# the downloads are saved, and apt's package lists. Each root gets links to
# the saved files in an apt cache of its own, so that runs side by side do not
# wait for each other's apt lock, and what it fetched is linked back at the
# end.

velnor_debian_cache=${VELNOR_TEST_CACHE:-/var/cache/velnor-test}

# debian_codename N: the release's code name.
debian_codename() {
    case "$1" in
        12) echo bookworm ;;
        13) echo trixie ;;
        14) echo forky ;;
        *) echo "script/test: no Debian $1 here; use 12, 13 or 14" >&2; exit 2 ;;
    esac
}

# debian_root N: unpacks a fresh root of Debian N into a new folder, which it
# names in $debian_root and removes when the script exits.
debian_root() {
    local release=$1 codename
    codename=$(debian_codename "$release")
    if [ "$(id -u)" -ne 0 ]; then
        echo "script/test --debian $release builds a Debian root and runs as root: run it with sudo" >&2
        exit 1
    fi
    ensure_packages "${velnor_debian_root_packages[@]}"

    local cache=$velnor_debian_cache/debian-$release
    local base=$cache/minbase.tar
    debian_archives=$cache/apt-archives
    debian_lists=$cache/apt-lists
    mkdir -p "$debian_archives/partial" "$debian_lists"
    if [ ! -s "$base" ]; then
        local options=(--variant=minbase --format=tar --include=ca-certificates)
        # Testing's Release files are valid for a week only, and a mirror that
        # is not kept current serves them past that date. The option goes into
        # that root's own apt configuration, so apt-get in the root reads it
        # too; the host's is left alone.
        [ "$release" -le 13 ] || options+=(--aptopt='Acquire::Check-Valid-Until "false"')
        echo "Making a minimal Debian $release ($codename) root; this takes a few minutes."
        # A name of its own, so that two runs making it at once do not write
        # into one file; the last to finish puts its own in place.
        local new
        new=$(mktemp "$base.XXXXXX")
        if ! mmdebstrap "${options[@]}" --quiet "$codename" "$new" </dev/null; then
            rm -f "$new"
            echo "Cannot fetch Debian $release from Debian's archive (see mmdebstrap's message" \
                "above); nothing was built or tested." >&2
            exit 3
        fi
        chmod 644 "$new"
        mv "$new" "$base"
    fi

    debian_root=$(mktemp -d "$velnor_debian_cache/root-$release.XXXXXX")
    # shellcheck disable=SC2064
    trap "rm -rf --one-file-system '$debian_root'" EXIT
    tar -xf "$base" -C "$debian_root"
    cp /etc/resolv.conf "$debian_root/etc/resolv.conf"
    # The root lasts one run, so dpkg need not wait for each file it unpacks
    # to reach the disk.
    echo force-unsafe-io >"$debian_root/etc/dpkg/dpkg.cfg.d/velnor-test"
    mkdir -p "$debian_root/var/cache/apt/archives/partial"
    find "$debian_archives" -maxdepth 1 -name '*.deb' \
        -exec cp --link -t "$debian_root/var/cache/apt/archives/" {} +
    # With the lists there, apt-get update fetches only what has changed.
    find "$debian_lists" -maxdepth 1 -type f -name '*_*' \
        -exec cp --link -t "$debian_root/var/lib/apt/lists/" {} +
}

# keep_downloads: saves the packages and lists the root fetched for the next
# run. apt replaces a file rather than writing into it, so a file with a
# single link is one it fetched.
keep_downloads() {
    find "$debian_root/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -links 1 \
        -exec cp --link --no-clobber -t "$debian_archives/" {} + &&
        find "$debian_root/var/lib/apt/lists" -maxdepth 1 -type f -name '*_*' -links 1 \
            -exec cp --link --force -t "$debian_lists/" {} +
}

# in_debian_root SCRIPT [ARGS...]: runs the bash SCRIPT as root inside
# $debian_root, with a clean environment, $1... set to ARGS. Own mount and PID
# namespaces: the mounts go, and every process started inside ends, when the
# run does.
in_debian_root() {
    local script=$1
    shift
    unshare --mount --pid --fork --propagation private bash -c '
        set -e
        root=$1 script=$2
        shift 2
        # The root as a mount of its own, so that inside it, / is a mount
        # point: tools that make a mount namespace with its own /proc
        # (unshare --mount-proc) first make / private, which needs that.
        mount --bind "$root" "$root"
        mount --rbind /dev "$root/dev"
        mount --rbind /sys "$root/sys"
        mount -t proc proc "$root/proc"
        mount -t tmpfs tmpfs "$root/tmp"
        mount -t tmpfs tmpfs "$root/dev/shm"
        exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb CI="${CI:-}" \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            bash -c "set -e; . /etc/os-release; $script" bash "$@"
    ' bash "$debian_root" "$script" "$@"
}

# debian_verdict N STATUS WHAT: says how the run on Debian N ended.
debian_verdict() {
    local release=$1 status=$2 what=$3 name
    name=$(. "$debian_root/etc/os-release" && echo "$PRETTY_NAME")
    if [ "$status" -eq 0 ]; then
        echo "script/test --debian $release$what: every test passed on $name"
    elif [ "$status" -eq 3 ]; then
        echo "script/test --debian $release$what: could not install packages from Debian's archive on $name" >&2
    else
        echo "script/test --debian $release$what: tests failed on $name (exit status $status)" >&2
    fi
    return "$status"
}

needs_git_checkout() {
    git rev-parse --verify -q HEAD >/dev/null \
        || { echo "script/test --debian: needs a git checkout of the tree" >&2; exit 2; }
}

# test_on_debian N [TEST ARGS...]
test_on_debian() {
    local release=$1
    shift
    debian_codename "$release" >/dev/null
    needs_git_checkout
    debian_root "$release"
    mkdir -p "$debian_root/work"
    git clone --quiet --no-hardlinks "$(pwd)" "$debian_root/work/velnor"

    local status=0
    in_debian_root 'cd /work/velnor
        echo "script/test --debian: on $PRETTY_NAME"
        script/test "$@"' "$@" || status=$?
    keep_downloads || true
    debian_verdict "$release" "$status" ""
}

# packager_build_on_debian N [all]
packager_build_on_debian() {
    local release=$1 all=${2:-} what=" --packager"
    [ -z "$all" ] || what=" --tarball"
    debian_codename "$release" >/dev/null
    needs_git_checkout
    debian_root "$release"
    mkdir -p "$debian_root/build"
    git archive --format=tar --prefix=velnor/ HEAD >"$debian_root/build/velnor.tar"

    # The build runs as a user of its own with only PATH and a home that does
    # not exist, as Debian's build daemons have it: no display, no session
    # bus, no runtime folder, no locale. The compiler flags are the ones
    # dpkg-buildflags gives Debian's packages.
    local status=0
    in_debian_root '
        echo "script/test --debian --packager: on $PRETTY_NAME"
        useradd --no-create-home --home-dir /nonexistent/first-build builder
        chown builder: /build
        as_builder=(setpriv --reuid=builder --regid=builder --init-groups
            env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/nonexistent/first-build
            CXXFLAGS="-g -O2 -ffile-prefix-map=/build/velnor=. -fstack-protector-strong -Wformat -Werror=format-security -Wdate-time -D_FORTIFY_SOURCE=2"
            LDFLAGS="-Wl,-z,relro")
        cd /build
        "${as_builder[@]}" tar -xf velnor.tar
        cd velnor
        . script/lib/setup.sh
        ensure_packages "${velnor_run_packages[@]}"
        "${as_builder[@]}" cmake -S . -B build -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=ON
        # Below the tests of lanes side by side, as in script/test.
        nice -n 10 "${as_builder[@]}" cmake --build build -j"$(nproc)" 2>&1 | tee /build/build.log
        [ "${PIPESTATUS[0]}" -eq 0 ] || exit 1
        # The project builds with no warning; here that holds for Debian'"'"'s
        # flags, which the builds with warnings as errors do not use.
        if [ "${1:-}" = all ] && grep -q ": warning: " /build/build.log; then
            echo "script/test --debian --tarball: the build gave warnings:"
            grep ": warning: " /build/build.log
            exit 1
        fi
        status=0
        "${as_builder[@]}" ctest --test-dir build --output-on-failure || status=$?
        # ctest shows only what failed tests said; a skip says why, too.
        echo "The skipped tests said:"
        awk "/^[0-9]+\/[0-9]+ Test: /{name=\$3} /^SKIP(PED)?: /{print \"  \" name \": \" \$0}" \
            build/Testing/Temporary/LastTest.log
        [ "$status" -eq 0 ] && [ "${1:-}" = all ] || exit "$status"
        # The same build, now with every tool installed and as root, as
        # script/test runs the tests: none may skip for a missing tool.
        echo "script/test --debian --tarball: every test again, with the whole test kit"
        velnor_test_kit
        ensure_packages "${velnor_run_packages[@]}" "${velnor_test_kit_packages[@]}"
        VELNOR_ALL_TOOLS=1 ctest --test-dir build --output-on-failure' "$all" || status=$?
    keep_downloads || true
    debian_verdict "$release" "$status" "$what"
}
