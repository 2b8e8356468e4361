#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary DESTDIR and checks what a desktop sees:
# the programs, a valid desktop entry, valid AppStream metadata, the icon and
# the manual page.
#   install_layout.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1
app_id=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null

expected="./usr/bin/velnor
./usr/bin/velnor-check
./usr/share/applications/$app_id.desktop
./usr/share/icons/hicolor/scalable/apps/$app_id.svg
./usr/share/man/man1/velnor-check.1
./usr/share/metainfo/$app_id.metainfo.xml"
actual=$(cd "$dest" && find . -type f | sort)
[ "$actual" = "$expected" ] || fail "installed files differ:
$actual"
[ -x "$dest/usr/bin/velnor" ] || fail "velnor is not executable"
[ -x "$dest/usr/bin/velnor-check" ] || fail "velnor-check is not executable"
"$dest/usr/bin/velnor-check" --version | grep -q '^velnor-check (Velnor) ' || fail "velnor-check --version"

desktop=$dest/usr/share/applications/$app_id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=velnor' "$desktop" || fail "Exec is not velnor"
grep -qx 'Categories=Education;Qt;' "$desktop" || fail "Categories"
grep -qx "Icon=$app_id" "$desktop" || fail "Icon"
grep -q '^Comment=.' "$desktop" || fail "no Comment"

metainfo=$dest/usr/share/metainfo/$app_id.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" || fail "launchable"
grep -q '<component type="desktop-application">' "$metainfo" || fail "component type"
grep -q '<image>.*docs/screenshot.png</image>' "$metainfo" || fail "screenshot"
grep -q '<release version=' "$metainfo" || fail "release"

head -c 200 "$dest/usr/share/icons/hicolor/scalable/apps/$app_id.svg" | grep -q '<svg' || fail "icon is not SVG"
echo "install layout and metadata: ok"
