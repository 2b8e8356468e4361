#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the build tree and checks its fields and
# files, then runs Debian's own checker on it: lintian must find no error and
# no warning. Its informational tags are printed; the ones known today are
#   binary-has-unneeded-section .comment   the compiler's version string
#   hardening-no-fortify-functions         read() and strlen() are only used on
#                                          buffers of a size known at run time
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

(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
arch=$(dpkg --print-architecture)
deb=$out/velnor_${version}_${arch}.deb
[ -f "$deb" ] || fail "no $(basename "$deb"); found: $(ls "$out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = velnor ] || fail "Package"
[ "$(field Version)" = "$version" ] || fail "Version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture"
# The packages that hold the libraries the two programs link, by the names
# this release gives them (Debian 13 calls libqt6core6 libqt6core6t64).
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libraries=$(readelf -d "$build/velnor" "$build/velnor-check" \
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
[ "$(field Recommends)" = "fonts-noto-color-emoji, qt6-wayland" ] || fail "Recommends: $(field Recommends)"
description=$(field Description)
[[ "$description" != [Aa]\ * && "$description" != [Aa]n\ * && "$description" != The\ * ]] \
    || fail "the synopsis starts with an article: $description"
awk 'length > 80 { exit 1 }' <<<"$description" || fail "a description line is over 80 columns"

listing=$(dpkg-deb -c "$deb")
files=$(awk '{ print $NF }' <<<"$listing" | grep -v '/$' | sort)
expected="./usr/bin/velnor
./usr/bin/velnor-check
./usr/share/applications/$app_id.desktop
./usr/share/doc/velnor/changelog.gz
./usr/share/doc/velnor/copyright
./usr/share/icons/hicolor/scalable/apps/$app_id.svg
./usr/share/man/man1/velnor-check.1.gz
./usr/share/man/man1/velnor.1.gz
./usr/share/metainfo/$app_id.metainfo.xml"
[ "$files" = "$expected" ] || fail "package files differ:
$files"
grep -q '^-rwxr-xr-x root/root .* ./usr/bin/velnor$' <<<"$listing" || fail "velnor mode or owner"
grep -q '^-rwxr-xr-x root/root .* ./usr/bin/velnor-check$' <<<"$listing" || fail "velnor-check mode or owner"
grep -q '^-rw-r--r-- root/root .* ./usr/share/man/man1/velnor-check.1.gz$' <<<"$listing" || fail "man page mode or owner"

# lintian says on stderr that it runs as root; that is CI's normal case.
lintian --display-info --pedantic --fail-on error,warning "$deb" 2>/dev/null >"$out/lintian" \
    || fail "lintian:
$(cat "$out/lintian")"
echo "package $(basename "$deb"): ok; lintian's informational tags:"
cat "$out/lintian"
