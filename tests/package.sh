#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the build tree and checks its fields and
# files, then runs Debian's own checker on it: lintian must find no error and
# no warning. Its informational tags are printed; the ones known today are
#   binary-has-unneeded-section .comment   the compiler's version string
#   hardening-no-fortify-functions         read() and strlen() are only used on
#                                          buffers of a size known at run time
# Then builds the tree a second time, copied to another path with new file
# times, under another umask, time zone and locale, and with the same build
# type: the two packages must be the same byte for byte.
#   package.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
source "$(dirname "$0")/lib/needs.sh"
needs dpkg-deb dpkg dpkg-shlibdeps dpkg-dev dpkg-architecture dpkg-dev file file readelf binutils lintian lintian
build=$1
app_id=$2
version=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$src/script/lib/deb.sh"
time=$(package_time "$src")
(umask 022 && TZ=UTC LC_ALL=C.UTF-8 build_deb "$src" "$build" "$out/first")
arch=$(dpkg --print-architecture)
deb=$out/first/velnor_${version}_${arch}.deb
[ -f "$deb" ] || fail "no $(basename "$deb"); found: $(ls "$out/first")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = velnor ] || fail "Package"
[ "$(field Version)" = "$version" ] || fail "Version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture"
# The packages that hold the libraries the two programs link, by the names
# this release gives them (Debian 13 calls libqt6core6 libqt6core6t64).
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libraries=$(readelf -d "$build/velnor" "$build/velnor-check" "$build/libexec/velnor/velnor-check-window" \
    | sed -nE 's/.*\(NEEDED\).*\[(.*)\]$/\1/p' | sort -u)
linked=()
for library in $libraries; do
    owner=$({ dpkg -S "/usr/lib/$multiarch/$library" "/lib/$multiarch/$library" 2>/dev/null || true; } \
        | sed -nE 's/^([^:]+):.*/\1/p' | sort -u)
    [ -n "$owner" ] || fail "no installed package holds $library"
    linked+=($owner)
done
[[ " ${linked[*]} " == *" libc6 "* && " ${linked[*]} " == *" libqt6core6"* ]] \
    || fail "the libraries' packages look wrong: ${linked[*]}"
depends=$(field Depends)
for dep in fonts-liberation2 "${linked[@]}"; do
    [[ ", $depends," == *", $dep"[\ ,]* ]] || fail "Depends lacks $dep: $depends"
done
[ "$(field Recommends)" = "fonts-noto-color-emoji, qt6-wayland, libglib2.0-bin, xdg-utils" ] || fail "Recommends: $(field Recommends)"
description=$(field Description)
[[ "$description" != [Aa]\ * && "$description" != [Aa]n\ * && "$description" != The\ * ]] \
    || fail "the synopsis starts with an article: $description"
awk 'length > 80 { exit 1 }' <<<"$description" || fail "a description line is over 80 columns"

listing=$(dpkg-deb -c "$deb")
files=$(awk '{ print $NF }' <<<"$listing" | grep -v '/$' | sort)
expected="./usr/bin/velnor
./usr/bin/velnor-check
./usr/libexec/velnor/velnor-check-window
./usr/share/applications/$app_id.desktop
./usr/share/doc/velnor/changelog.gz
./usr/share/doc/velnor/copyright
./usr/share/icons/hicolor/scalable/apps/$app_id.svg
./usr/share/man/man1/velnor-check.1.gz
./usr/share/man/man1/velnor.1.gz
./usr/share/metainfo/$app_id.metainfo.xml
./usr/share/velnor/examples/questions.tsv"
[ "$files" = "$expected" ] || fail "package files differ:
$files"
grep -q '^-rwxr-xr-x root/root .* ./usr/bin/velnor$' <<<"$listing" || fail "velnor mode or owner"
grep -q '^-rwxr-xr-x root/root .* ./usr/bin/velnor-check$' <<<"$listing" || fail "velnor-check mode or owner"
grep -q '^-rwxr-xr-x root/root .* ./usr/libexec/velnor/velnor-check-window$' <<<"$listing" \
    || fail "velnor-check-window mode or owner"
grep -q '^-rw-r--r-- root/root .* ./usr/share/velnor/examples/questions.tsv$' <<<"$listing" \
    || fail "example mode or owner"
grep -q '^-rw-r--r-- root/root .* ./usr/share/man/man1/velnor-check.1.gz$' <<<"$listing" || fail "man page mode or owner"
odd_folders=$(grep '^d' <<<"$listing" | grep -v '^drwxr-xr-x root/root ' || true)
[ -z "$odd_folders" ] || fail "folders not 0755 root/root:
$odd_folders"
stamp=$(TZ=UTC date -d "@$time" '+%Y-%m-%d %H:%M:%S')
odd_times=$(dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time | grep -v " $stamp " || true)
[ -z "$odd_times" ] || fail "files not dated $stamp (UTC):
$odd_times"

# lintian says on stderr that it runs as root; that is CI's normal case.
lintian --display-info --pedantic --fail-on error,warning "$deb" 2>/dev/null >"$out/lintian" \
    || fail "lintian:
$(cat "$out/lintian")"

# A second build: the tree copied to another path, with new file times, built
# under another umask, time zone and locale, must give the same package. Debug
# builds are left out: they keep the folders' names in their debug information
# for the debugger, and are not what is packaged.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
build_type=$(cached CMAKE_BUILD_TYPE)
if [ "$build_type" = Debug ]; then
    echo "package $(basename "$deb"): ok (a Debug build, not built twice);" \
        "lintian's informational tags:"
    cat "$out/lintian"
    exit 0
fi
# The copy leaves out the build folders and the repository; it is given the
# time the first package was found to carry, so that a commit made meanwhile
# does not change it. A build folder inside the tree has its like inside the
# copy, so that the relative paths by which generated sources include headers
# are the same.
build=$(cd "$build" && pwd)
case $build in
    "$src"/*) place=${build#"$src"/} ;;
    *) place=build ;;
esac
copy=$out/elsewhere/velnor
mkdir -p "$copy"
(cd "$src" && tar --exclude=./.git --exclude=./build --exclude="./$place" -cf - .) \
    | tar -C "$copy" --touch -xf -
(
    umask 002
    export TZ=Pacific/Chatham LC_ALL=POSIX SOURCE_DATE_EPOCH=$time
    cmake -S "$copy" -B "$copy/$place" -G "$(cached CMAKE_GENERATOR)" \
        -DCMAKE_BUILD_TYPE="$build_type" \
        -DCMAKE_CXX_COMPILER="$(cached CMAKE_CXX_COMPILER)" \
        -DCMAKE_CXX_FLAGS="$(cached CMAKE_CXX_FLAGS)" \
        -DCMAKE_EXE_LINKER_FLAGS="$(cached CMAKE_EXE_LINKER_FLAGS)" \
        -DBUILD_TESTING=OFF -DVELNOR_BENCH=OFF
    # Below the tests that run beside it, as script/test builds.
    nice -n 10 cmake --build "$copy/$place" -j"$(nproc)"
    build_deb "$copy" "$copy/$place" "$out/second"
) >"$out/second.log" 2>&1 || fail "the second build:
$(tail -n 30 "$out/second.log")"
again=$out/second/$(basename "$deb")
if ! cmp -s "$deb" "$again"; then
    fail "a second build from $copy gives another package:
$(sha256sum "$deb" "$again")
$(diff <(TZ=UTC ar tv "$deb") <(TZ=UTC ar tv "$again") || true)
$(diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$again") || true)"
fi
echo "package $(basename "$deb"): ok, the same from a second build" \
    "($(sha256sum "$deb" | cut -d' ' -f1)); lintian's informational tags:"
cat "$out/lintian"
