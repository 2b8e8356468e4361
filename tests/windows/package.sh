#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installer and zip that script/package --windows made, under Wine
# in a prefix of its own and with a home of its own: a silent install puts
# exactly the zip's files into the user's programs folder, with the
# uninstaller, the two Start-menu entries and the entry under Installed apps,
# and a second install over it leaves the same files; the installed Velnor
# starts, makes Documents\Velnor, and at its next start opens the question
# file there; the installed check window starts, and velnor-check finds that
# file sound; the copy unpacked from the zip starts too; a silent uninstall
# then leaves nothing of Velnor in the programs folder, the Start menu or the
# user's registry, and the questions in Documents\Velnor as they were.
#   package.sh PACKAGE_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
source "$here/../lib/needs.sh"
needs wine wine wineserver wine Xvfb xvfb xwininfo x11-utils unzip unzip
out=$(cd "$1" && pwd)
version=$(sed -n 's/^project(velnor VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
name=velnor-$version-win64
setup=$out/$name-setup.exe
zip=$out/$name.zip
source "$src/script/lib/xvfb.sh"
source "$src/script/lib/windows.sh"
[ -f "$setup" ] || fail "no $setup"
[ -f "$zip" ] || fail "no $zip"

# Nothing of the run reaches the caller's home, and Wine adds no menu entries
# of its own to the Linux desktop.
export HOME=$work/home
mkdir -p "$HOME"
# Without a runtime folder Wine says so on stderr at each start.
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
make_wine_prefix "$work/wine" || fail "cannot make a Wine prefix"
trap 'wineserver -k 2>/dev/null || true; _xvfb_cleanup' EXIT
folders=$(wine cmd /c 'echo %LOCALAPPDATA%^|%APPDATA%^|%USERPROFILE%' 2>/dev/null | tr -d '\r')
IFS='|' read -r local_app app_data profile <<<"$folders"
unix() { winepath -u "$1" 2>/dev/null; }
installed=$(unix "$local_app\\Programs\\Velnor")
menu=$(unix "$app_data\\Microsoft\\Windows\\Start Menu\\Programs\\Velnor")
data=$(unix "$profile\\Documents\\Velnor")
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velnor'
[ -n "$installed" ] && [ -n "$menu" ] && [ -n "$data" ] || fail "Wine gave no user folders: $folders"

echo "Installing silently"
started=$SECONDS
wine_run "$setup" /S || fail "the installer exited with status $?"
echo "  took $((SECONDS - started)) s"
expected=$( (unzip -Z1 "$zip" | sed -n "s|^$name/\(.*[^/]\)\$|\1|p"; echo uninstall.exe) | LC_ALL=C sort)
same_files() {
    local got
    got=$(cd "$installed" 2>/dev/null && find . -type f | sed 's|^\./||' | LC_ALL=C sort) \
        || fail "nothing in $local_app\\Programs\\Velnor"
    [ "$got" = "$expected" ] || fail "$1, the installed files are not the zip's and the uninstaller:
$(diff <(echo "$expected") <(echo "$got") || true)"
}
same_files "after the install"
for link in "Velnor:velnor.exe" "Check the Question File:velnor-check-window.exe"; do
    [ -f "$menu/${link%%:*}.lnk" ] || fail "no Start-menu entry \"${link%%:*}\""
    # The target is in the link as UTF-16: without its zero bytes, ASCII.
    tr -d '\0' <"$menu/${link%%:*}.lnk" | grep -qaiF "${link#*:}" \
        || fail "the Start-menu entry \"${link%%:*}\" does not start ${link#*:}"
done
registered=$(wine reg query "$key" 2>/dev/null | tr -d '\r')
grep -q "DisplayVersion.*$version" <<<"$registered" || fail "not registered under $key:
$registered"
grep -qiF 'uninstall.exe' <<<"$registered" || fail "no uninstaller registered: $registered"
# Installing over it goes through the uninstaller of the first.
echo "Installing silently over it"
wine_run "$setup" /S || fail "the second install exited with status $?"
same_files "after a second install"

start_xvfb 1024x768
title=Velnor
_shown() { xwininfo -root -tree 2>/dev/null | grep -qF "\"$title\": ("; }
# start_velnor EXE [TRACE]: starts EXE, waits for its window (titled $title),
# closes it as Windows closes a window asked to, and checks that it exited
# with 0.
start_velnor() {
    local exe=$1 trace=${2:-/dev/null} pid status=0
    WINEDEBUG=${2:+trace+file} wine "$exe" >/dev/null 2>"$trace" &
    pid=$!
    pids+=("$pid")
    wait_for 60 _shown || fail "no window \"$title\" from $exe"
    wine taskkill /im "${exe##*/}" >/dev/null 2>&1 || fail "taskkill could not close ${exe##*/}"
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "${exe##*/} exited with status $status"
}

echo "Starting the installed Velnor"
[ ! -e "$data" ] || fail "Documents\\Velnor is there before Velnor started"
start_velnor "$installed/velnor.exe"
[ -d "$data" ] || fail "the installed Velnor did not make Documents\\Velnor"
cp "$src/examples/questions.tsv" "$data/questions.tsv"
start_velnor "$installed/velnor.exe" "$work/trace"
grep -q 'NtCreateFile .*Documents\\\\Velnor\\\\questions\.tsv' "$work/trace" \
    || fail "the installed Velnor did not open Documents\\Velnor\\questions.tsv"

echo "Starting the installed check window and velnor-check"
title="Check the Question File" start_velnor "$installed/velnor-check-window.exe"
wine "$installed/velnor-check.exe" >"$work/check.out" 2>&1 \
    || fail "the installed velnor-check.exe found fault with the example questions: $(cat "$work/check.out")"

echo "Starting the copy from the zip"
portable=$work/portable
mkdir -p "$portable"
unzip -q "$zip" -d "$portable"
start_velnor "$portable/$name/velnor.exe"
wineserver -w

echo "Uninstalling silently"
wine_run "$installed/uninstall.exe" /S || fail "the uninstaller exited with status $?"
[ ! -e "$installed" ] || fail "left in the programs folder: $(cd "$installed" && find . | paste -sd ' ')"
[ ! -e "$menu" ] || fail "left in the Start menu: $(cd "$menu" && find . | paste -sd ' ')"
! wine reg query "$key" >/dev/null 2>&1 || fail "still registered under $key"
wineserver -w
! grep -qi 'velnor' "$WINEPREFIX/user.reg" || fail "the user's registry still names Velnor:
$(grep -i velnor "$WINEPREFIX/user.reg")"
cmp -s "$src/examples/questions.tsv" "$data/questions.tsv" \
    || fail "the uninstaller changed or removed Documents\\Velnor\\questions.tsv"
echo "PASS: installed, started, and uninstalled without a trace: $(du -k "$setup" | cut -f1) KB installer, $(du -k "$zip" | cut -f1) KB zip"
