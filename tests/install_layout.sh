#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary DESTDIR and checks what a desktop sees:
# the programs, a valid desktop entry, valid AppStream metadata, the icon, the
# man pages (rendered without warnings) and the copyright and changelog.
#   install_layout.sh BUILD_DIR APP_ID
set -euo pipefail
source "$(dirname "$0")/lib/needs.sh"
needs desktop-file-validate desktop-file-utils appstreamcli appstream man man-db
build=$1
app_id=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null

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
actual=$(cd "$dest" && find . -type f | sort)
[ "$actual" = "$expected" ] || fail "installed files differ:
$actual"
[ -x "$dest/usr/bin/velnor" ] || fail "velnor is not executable"
[ -x "$dest/usr/bin/velnor-check" ] || fail "velnor-check is not executable"
"$dest/usr/bin/velnor-check" --version | grep -q '^velnor-check (Velnor) ' || fail "velnor-check --version"
# The installed velnor-check finds the installed window program, which without
# a display says so in one line.
status=0
window_said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$dest" \
    "$dest/usr/bin/velnor-check" --window 2>&1) || status=$?
[ "$status" -eq 1 ] && [ "$window_said" = "velnor-check: cannot open a window: no graphical display is available" ] \
    || fail "velnor-check --window without a display: status $status, said: $window_said"
cmp -s "$dest/usr/share/velnor/examples/questions.tsv" "$(dirname "$0")/../examples/questions.tsv" \
    || fail "the installed example differs from examples/questions.tsv"

desktop=$dest/usr/share/applications/$app_id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=velnor' "$desktop" || fail "Exec is not velnor"
# The launcher's menu offers the check window.
action=$(sed -n '/^\[Desktop Action check-questions\]$/,/^\[/p' "$desktop")
grep -qx 'Actions=check-questions;' "$desktop" && grep -qx 'Name=Check the Question File' <<<"$action" \
    && grep -qx 'Exec=velnor-check --window' <<<"$action" || fail "no action Check the Question File"
grep -qx 'Categories=Education;Qt;' "$desktop" || fail "Categories"
grep -qx "Icon=$app_id" "$desktop" || fail "Icon"
grep -q '^Comment=.' "$desktop" || fail "no Comment"

metainfo=$dest/usr/share/metainfo/$app_id.metainfo.xml
# Pedantic, less the one hint it gives about the reverse-DNS id's capital
# letter. AppStream 1.0 replaced <developer_name> with <developer>; 0.16 (Debian
# 12) validates the file all the same but says it does not know the new tag.
validation=$(appstreamcli validate --no-net --pedantic --no-color "$metainfo" 2>&1) \
    || fail "appstreamcli validate: $validation"
known="cid-contains-uppercase-letter $app_id"
if [[ $(appstreamcli --version) =~ version:\ 0\. ]]; then
    known+="|unknown-tag developer"
fi
hints=$(grep -E '^[EWIP]: ' <<<"$validation" | grep -vE ": ($known)\$" || true)
[ -z "$hints" ] || fail "appstreamcli validate --pedantic: $hints"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "project_license"
grep -q '<developer id="[a-z.]*">' "$metainfo" || fail "developer id"
grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "content_rating"
grep -q '<release version="[^"]*" date="[0-9-]*"' "$metainfo" || fail "release date"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" || fail "launchable"
grep -q '<component type="desktop-application">' "$metainfo" || fail "component type"
grep -q '<image>.*docs/screenshot.png</image>' "$metainfo" || fail "screenshot"

for page in "$dest"/usr/share/man/man1/*.1.gz; do
    warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page") renders with warnings: $warnings"
    MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q '^NAME' || fail "$(basename "$page") does not render"
done
gzip -l "$dest/usr/share/doc/velnor/changelog.gz" >/dev/null || fail "changelog.gz"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$dest/usr/share/doc/velnor/copyright" || fail "copyright is not machine-readable"

head -c 200 "$dest/usr/share/icons/hicolor/scalable/apps/$app_id.svg" | grep -q '<svg' || fail "icon is not SVG"
echo "install layout and metadata: ok"
