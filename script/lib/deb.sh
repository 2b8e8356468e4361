# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by script/package and tests/package.sh: the Debian package of a build
# tree, the same byte for byte whatever the umask, time zone, locale and time
# of the build.
#   package_time SOURCE_DIR         the time the package's files carry
#   build_deb SOURCE_DIR BUILD_DIR OUT_DIR
#                                   leaves velnor_<version>_<arch>.deb in OUT_DIR

# SOURCE_DATE_EPOCH where the caller sets it; else the last commit's time; else,
# in a tree unpacked from a tarball, the date of the changelog's latest entry.
# That date is in the tree's text, so it stays the same however the tarball is
# unpacked, whereas the files' own times are whatever the unpacker gives them.
package_time() {
    local src=$1 time
    if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
        time=$SOURCE_DATE_EPOCH
    elif [ -e "$src/.git" ]; then
        time=$(git -C "$src" -c log.showSignature=false log -1 --format=%ct) || return
    else
        time=$(dpkg-parsechangelog -l "$src/data/changelog" -S Timestamp) || return
    fi
    [[ $time =~ ^[0-9]+$ ]] || { echo "not a time in seconds: \"$time\"" >&2; return 1; }
    echo "$time"
}

build_deb() {
    local src=$1 build=$2 out=$3 time
    time=$(package_time "$src") || return
    # CPack gives each member of the .deb the mode its own scratch file got from
    # the umask; dpkg-buildpackage resets the umask to 022 for the same reason.
    (
        umask 022
        cd "$build"
        SOURCE_DATE_EPOCH=$time TZ=UTC LC_ALL=C.UTF-8 cpack -G DEB -B "$out" >/dev/null
    ) || return
    rm -rf "$out/_CPack_Packages"
}
