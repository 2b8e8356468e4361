#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the build tree and checks its fields and files.
#   package.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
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
depends=$(field Depends)
for dep in fonts-liberation2 libqt6widgets6 libqt6core6 libc6; do
    [[ ", $depends," == *", $dep"[\ ,]* ]] || fail "Depends lacks $dep: $depends"
done
[ "$(field Recommends)" = fonts-noto-color-emoji ] || fail "Recommends: $(field Recommends)"
[ -n "$(field Description)" ] || fail "no Description"

listing=$(dpkg-deb -c "$deb")
files=$(awk '{ print $NF }' <<<"$listing" | grep -v '/$' | sort)
expected="./usr/bin/velnor
./usr/bin/velnor-check
./usr/share/applications/$app_id.desktop
./usr/share/icons/hicolor/scalable/apps/$app_id.svg
./usr/share/man/man1/velnor-check.1
./usr/share/metainfo/$app_id.metainfo.xml"
[ "$files" = "$expected" ] || fail "package files differ:
$files"
grep -q '^-rwxr-xr-x root/root .* ./usr/bin/velnor$' <<<"$listing" || fail "velnor mode or owner"
grep -q '^-rwxr-xr-x root/root .* ./usr/bin/velnor-check$' <<<"$listing" || fail "velnor-check mode or owner"
grep -q '^-rw-r--r-- root/root .* ./usr/share/man/man1/velnor-check.1$' <<<"$listing" || fail "man page mode or owner"
echo "package $(basename "$deb"): ok"
