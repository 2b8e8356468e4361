#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The suite on Windows, under Wine, from a cross build with its tests:
#     tests/windows/run.sh BUILD_DIR
# in a Wine prefix of its own (Arial is Liberation Sans there) and an Xvfb of
# its own:
# 1. every C++ test binary on the offscreen and the windows platform, its
#    verdict read from Qt Test's JUnit file, not from its exit status; a test
#    that ends without a whole file has crashed;
# 2. velnor-check.exe on every committed fixture against velnor-check built
#    for Linux from the same tree, stdout, stderr and exit status byte for
#    byte (VELNOR_LINUX_CHECK names one already built), and on a console,
#    where its text must read the same;
# 3. the real velnor.exe: a whole quiz played with the keyboard, with
#    FreeType drawing its text (VELNOR_PLAY_FONTENGINE names another engine):
#    under Wine, Qt's engines for Windows's own font systems cannot draw the
#    check mark and the cross (DirectWrite hands Qt a glyph box that no image
#    can hold, and Qt hangs on the allocation; GDI crashes); a screenshot kept (VELNOR_SCREENSHOT names where), closed with Alt+F4 as
#    a user closes it, and exit status 0 with nothing printed.
# Exits 0 when all of it passes. VELNOR_WINE_FONTENGINE, when set, is given to
# the windows platform as its fontengine option.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
source "$source/tests/lib/needs.sh"
needs wine wine Xvfb xvfb xdotool xdotool import imagemagick python3 python3 cmp diffutils script bsdutils

build=$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)
source "$source/script/lib/windows.sh"
source "$source/script/lib/xvfb.sh"

qt=${VELNOR_QT_MINGW:-/opt/qt-mingw}
# Without a runtime folder Wine says so on stderr, which would read as the
# program's own words.
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
make_wine_prefix "$work/wine" || fail "no Wine prefix could be made"
# Qt's DLLs, and the MinGW runtime's, found as a user's copy finds them beside
# the program.
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
export WINEPATH="$(winepath -w "$qt/bin");$(winepath -w "$runtime");$(winepath -w /usr/x86_64-w64-mingw32/lib)"
start_xvfb 1280x1024
failed=0
say() { printf '%s\n' "$*"; }
bad() { say "FAIL: $*"; failed=1; }

# --- 1. the C++ tests ---------------------------------------------------------
platform_option() {
    if [ "$1" = windows ] && [ -n "${VELNOR_WINE_FONTENGINE:-}" ]; then
        echo "windows:fontengine=$VELNOR_WINE_FONTENGINE"
    else
        echo "$1"
    fi
}

junit_summary() {
    python3 - "$1" <<'PY'
import sys, xml.etree.ElementTree as ET
try:
    root = ET.parse(sys.argv[1]).getroot()
except Exception as e:
    print("NOFILE", "no whole result file:", e); sys.exit()
suite = root if root.tag == "testsuite" else root.find("testsuite")
passed = failed = skipped = 0
lines = []
for case in suite.iter("testcase"):
    name = case.get("name")
    if case.find("failure") is not None or case.find("error") is not None:
        failed += 1
        f = case.find("failure") if case.find("failure") is not None else case.find("error")
        message = (f.get("message") or "").splitlines() or [""]
        lines.append("  failed: %s: %s" % (name, message[0]))
        lines.extend("    " + line.strip() for line in message[1:])
    elif case.find("skipped") is not None:
        skipped += 1
        lines.append("  skipped: %s: %s" % (name, case.find("skipped").get("message")))
    else:
        passed += 1
print("OK" if failed == 0 else "FAILED", "%d passed, %d failed, %d skipped" % (passed, failed, skipped))
for l in lines: print(l)
PY
}

# Whether the test uses Qt's GUI, as what it imports tells: only then has it
# a platform to run on.
uses_gui() {
    x86_64-w64-mingw32-objdump -p "$build/tests/$1.exe" | grep -c -E 'DLL Name: Qt6(Gui|Widgets)' >/dev/null
}

run_test() { # NAME PLATFORM: runs it, its exit status in $work/NAME-PLATFORM.status
    local name=$1 platform=$2 status=0 options=()
    [[ " $gui_tests " != *" $name "* ]] || options=(-platform "$(platform_option "$platform")")
    (cd "$build/tests" && timeout 900 wine "$name.exe" "${options[@]}" \
        -o "$(winepath -w "$work/$name-$platform.xml"),junitxml" \
        -o "$(winepath -w "$work/$name-$platform.txt"),txt" \
        >"$work/$name-$platform.out" 2>&1) || status=$?
    echo "$status" >"$work/$name-$platform.status"
}

report_test() { # NAME PLATFORM
    local name=$1 platform=$2 status summary
    status=$(cat "$work/$name-$platform.status")
    summary=$(junit_summary "$work/$name-$platform.xml")
    printf '%-20s %-9s %s (exit %s)\n' "$name" "$platform" "$(head -n 1 <<<"$summary" | cut -d' ' -f2-)" "$status"
    tail -n +2 <<<"$summary"
    case $summary in
    OK*) [ "$status" -eq 0 ] || bad "$name on $platform: exit status $status with a clean result file" ;;
    *)
        bad "$name on $platform"
        # Each failure where it failed, with what was compared.
        grep -A4 -E '^FAIL!' "$work/$name-$platform.txt" 2>/dev/null | head -n 60
        tail -n 10 "$work/$name-$platform.txt" 2>/dev/null
        tail -n 20 "$work/$name-$platform.out"
        ;;
    esac
}

tests=$(cd "$build/tests" && ls tst_*.exe 2>/dev/null | sed 's/\.exe$//')
[ -n "$tests" ] || fail "no test binaries in $build/tests"
# One at a time, each with a Wine server of its own: tests run side by side,
# or one after another in the same server, leave Wine unable to make windows
# after a while (CreateWindowEx fails, with no error).
gui_tests=$(for name in $tests; do uses_gui "$name" && echo "$name"; done | paste -sd ' ')
for name in $tests; do
    run_test "$name" offscreen
    wineserver -w
done
# A test without a GUI ran once, above, as "offscreen".
for name in $gui_tests; do
    run_test "$name" windows
    wineserver -w
done
for name in $tests; do
    report_test "$name" offscreen
done
for name in $gui_tests; do
    report_test "$name" windows
done

# --- 2. velnor-check.exe against Linux, byte for byte ---------------------------
linux_check=${VELNOR_LINUX_CHECK:-}
if [ -z "$linux_check" ]; then
    needs g++ g++
    cmake -S "$source" -B "$build/linux-check" -DBUILD_TESTING=OFF -DVELNOR_BENCH=OFF \
        -DCMAKE_BUILD_TYPE=Release >"$work/linux-check.log" 2>&1 \
        && nice -n 10 cmake --build "$build/linux-check" --target velnor-check -j4 >>"$work/linux-check.log" 2>&1 \
        || { tail -n 30 "$work/linux-check.log"; fail "velnor-check for Linux did not build"; }
    linux_check=$build/linux-check/velnor-check
fi
compared=0
cd "$source/tests/fixtures" || fail "no fixtures"
for fixture in * "" missing.tsv; do
    args=(${fixture:+"$fixture"})
    [ -z "$fixture" ] && args=(--version)
    HOME=$work LC_ALL=C.UTF-8 "$linux_check" "${args[@]}" >"$work/linux.out" 2>"$work/linux.err"
    linux_status=$?
    wine "$build/velnor-check.exe" "${args[@]}" >"$work/wine.out" 2>"$work/wine.err"
    wine_status=$?
    wineserver -w
    cmp -s "$work/linux.out" "$work/wine.out" || { bad "velnor-check ${args[*]}: stdout differs"; diff <(od -c "$work/linux.out") <(od -c "$work/wine.out") | head -n 10; }
    cmp -s "$work/linux.err" "$work/wine.err" || { bad "velnor-check ${args[*]}: stderr differs"; diff "$work/linux.err" "$work/wine.err" | head -n 10; }
    [ "$linux_status" = "$wine_status" ] || bad "velnor-check ${args[*]}: status $wine_status, on Linux $linux_status"
    compared=$((compared + 1))
done
cd "$source" || exit 1
say "velnor-check.exe: $compared runs compared with Linux byte for byte"

# In a terminal Wine gives the program a console, as cmd and PowerShell do on
# Windows, and a console reads a program's bytes in its own code page, not as
# UTF-8: there velnor-check writes characters, and its quotes, arrows and
# accents must read as on Linux. The console lays the text out itself (it
# wraps at its width and moves the cursor with escapes), so spaces, line ends
# and escapes are left out of the comparison.
on_console=libreoffice_decimals.tsv
shown_text() { sed -E 's/\x1b\[[0-9;?]*[A-Za-z]//g; s/\x1b\][^\x07]*\x07//g' | tr -d ' \t\r\n'; }
(cd "$source/tests/fixtures" && HOME=$work LC_ALL=C.UTF-8 "$linux_check" "$on_console" >"$work/linux.out" 2>&1)
linux_status=$?
(cd "$source/tests/fixtures" \
    && LC_ALL=C.UTF-8 script -qec "wine $(printf '%q' "$build/velnor-check.exe") $on_console" /dev/null \
        >"$work/console.out" 2>&1 </dev/null)
console_status=$?
wineserver -w
console_ok=1
console_bad() { bad "$@"; console_ok=0; }
expected=$(shown_text <"$work/linux.out")
seen=$(shown_text <"$work/console.out")
[[ $expected == *“* && $expected == *→* && $expected == *é* ]] \
    || console_bad "velnor-check $on_console: its report has no curly quote, arrow and é to show on a console"
if [[ $seen != *"$expected"* ]]; then
    console_bad "velnor-check $on_console on a console: its text does not read as on Linux"
    printf 'on Linux:    %s\non a console: %s\n' "${expected:0:160}" "${seen:0:400}"
fi
[ "$linux_status" = "$console_status" ] \
    || console_bad "velnor-check $on_console on a console: status $console_status, on Linux $linux_status"
[ "$console_ok" -eq 0 ] || say "velnor-check.exe: on a console, its quotes, arrows and accents read as on Linux"

# --- 3. the real velnor.exe, played through ------------------------------------
home=$work/Ζωή
mkdir -p "$home"
velnor_window() { xdotool search --onlyvisible --name '^Velnor$' 2>/dev/null | head -n 1; }
# Typed at a person's pace; each key waits for none of the window's work,
# since a window takes its keys in the order they come.
keys() { xdotool key --delay 150 "$@"; }
# Wine sets USERPROFILE itself and passes no QT_ variable on from here, and
# Velnor takes no arguments: cmd sets both for the program, and waits for it.
(
    cd "$build" || exit 1
    exec wine cmd /c "set USERPROFILE=$(winepath -w "$home")&& set QT_QPA_PLATFORM=windows:fontengine=${VELNOR_PLAY_FONTENGINE:-freetype}&& velnor.exe"
) >"$work/velnor.out" 2>"$work/velnor.err" &
app=$!
pids+=($app)
if ! wait_for 60 velnor_window; then
    bad "velnor.exe: no window titled Velnor; stderr: $(head -c 2000 "$work/velnor.err")"
else
    wid=$(velnor_window)
    # Keys go where the focus is, as a person's do; Wine gives its new
    # window the focus, and this makes sure of it.
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    [ -d "$home/Documents/Velnor" ] || bad "velnor.exe: the data folder was not made in a home named Ζωή"
    # The three built-in questions: right, right, wrong; then the end screen.
    keys Down Down Down space Tab space space
    keys Down space Tab space space
    keys space Tab space
    kill -0 "$app" 2>/dev/null || bad "velnor.exe ended during the quiz; stderr: $(head -c 2000 "$work/velnor.err")"
    keys space
    shot=${VELNOR_SCREENSHOT:-$work/velnor-windows.png}
    # Kept once two looks in a row agree: the window has drawn its last key.
    settled() {
        import -window "$wid" "ppm:$work/look.ppm" 2>/dev/null || return 1
        cmp -s "$work/look.ppm" "$work/last.ppm" && return 0
        mv "$work/look.ppm" "$work/last.ppm"
        return 1
    }
    wait_for 20 settled && convert "ppm:$work/last.ppm" "$shot" || bad "velnor.exe: no screenshot"
    say "velnor.exe: screenshot of the end screen in $shot"
    keys alt+F4
    wait_for 20 sh -c "! kill -0 $app" || bad "velnor.exe still running after Alt+F4"
    status=0
    wait "$app" || status=$?
    wineserver -w
    [ "$status" -eq 0 ] || bad "velnor.exe: exit status $status; stderr: $(head -c 3000 "$work/velnor.err")"
    [ ! -s "$work/velnor.out" ] || bad "velnor.exe printed on stdout: $(head -c 500 "$work/velnor.out")"
    [ ! -s "$work/velnor.err" ] || bad "velnor.exe printed on stderr: $(head -c 500 "$work/velnor.err")"
    [ "$failed" -ne 0 ] || say "velnor.exe: a whole quiz played, closed with Alt+F4, exit status 0"
fi

[ "$failed" -eq 0 ] && say "PASS: the suite under Wine" || say "FAIL: the suite under Wine"
exit "$failed"
