# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by script/package --windows: Velnor's programs for Windows with
# what they need to run, as an installer and as a portable zip. Runs where the
# MinGW-w64 cross build was made, with the Qt it was built against.
#   windows_dlls COMPILER DIR... -- FILE...
#                       the DLLs that FILEs need, one path a line, and what
#                       those need in turn
#   windows_package BUILD_DIR QT_PREFIX OUT_DIR
#                       velnor-VERSION-win64-setup.exe and
#                       velnor-VERSION-win64.zip in OUT_DIR

# windows_dlls: a DLL is looked up by name, as Windows ignores case, first in
# the DIRs (Qt's own), then where the compiler finds its libraries (the MinGW
# runtime). A DLL that MinGW has an import library for, or an API set, is
# part of Windows and not shipped. Any other is missing, and fails.
windows_dlls() {
    local compiler=$1 machine objdump dir file name key path imports
    shift
    machine=$("$compiler" -dumpmachine) || return
    objdump=$machine-objdump
    local -A beside=() seen=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        for file in "$1"/*.dll; do
            [ -e "$file" ] || continue
            name=${file##*/}
            beside[${name,,}]=$file
        done
        shift
    done
    [ "${1:-}" = -- ] && shift
    local queue=("$@")
    while [ ${#queue[@]} -gt 0 ]; do
        file=${queue[0]}
        queue=("${queue[@]:1}")
        imports=$("$objdump" -p "$file") || {
            echo "windows_dlls: cannot read the imports of $file" >&2
            return 1
        }
        imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$imports")
        for name in $imports; do
            key=${name,,}
            [ -z "${seen[$key]:-}" ] || continue
            seen[$key]=1
            if [ -n "${beside[$key]:-}" ]; then
                path=${beside[$key]}
            elif path=$("$compiler" -print-file-name="$name") && [[ $path == /* ]]; then
                path=$(realpath -s "$path")
            elif [[ $key == api-ms-win-* || $key == ext-ms-win-* ]] \
                || [[ $("$compiler" -print-file-name="lib${key%.dll}.a") == /* ]]; then
                continue
            else
                echo "windows_dlls: $name, which ${file##*/} needs, is neither Windows' nor found" >&2
                return 1
            fi
            echo "$path"
            queue+=("$path")
        done
    done
}

# windows_licences SOURCE_DIR QT_PREFIX DLL_LIST FOLDER: the licences of what
# is shipped. Velnor's own; Qt's LGPL with the GPL it builds on, its
# third-party parts in the modules shipped, Debian's account of them all and
# where the exact source is; for each other DLL, the copyright file of the
# Debian package it comes from (for the MinGW runtime: GCC's with its Runtime
# Library Exception, and MinGW-w64's with that of winpthreads), with the
# common licences that file points to.
windows_licences() {
    local src=$1 qt=$2 dlls=$3 folder=$4 dll package packages=() name modules=() licence
    mkdir -p "$folder/Velnor" "$folder/Qt" "$folder/MinGW"
    cp "$src/LICENSES/GPL-3.0-or-later.txt" "$src/LICENSES/CC0-1.0.txt" "$folder/Velnor/"

    local qt_licences=$qt/licenses
    [ -f "$qt_licences/LICENSES/LGPL-3.0-only.txt" ] && [ -f "$qt/SOURCE.txt" ] || {
        echo "windows_licences: no Qt licences or SOURCE.txt in $qt" >&2
        return 1
    }
    cp "$qt_licences/LICENSES/LGPL-3.0-only.txt" "$qt_licences/LICENSES/GPL-3.0-only.txt" "$folder/Qt/"
    cp "$qt_licences/debian-copyright" "$folder/Qt/debian-copyright.txt"
    cp "$qt/SOURCE.txt" "$folder/Qt/SOURCE.txt"
    if compgen -G "$src/script/windows/qt-patches/*.patch" >/dev/null; then
        mkdir -p "$folder/Qt/patches"
        cp "$src"/script/windows/qt-patches/*.patch "$folder/Qt/patches/"
    fi
    # Qt's modules by their DLLs' names, Qt6Gui.dll being Qt's qtgui; the
    # platform plugin belongs to Qt GUI and the styles to Qt Widgets.
    modules=(qtgui qtwidgets)
    while read -r dll; do
        name=${dll##*/}
        [[ $name =~ ^Qt6(.*)\.dll$ ]] && modules+=("qt${BASH_REMATCH[1],,}")
    done <"$dlls"
    python3 "$src/script/lib/qt_notices.py" "$qt_licences/LICENSES" "$qt_licences" \
        "${modules[@]}" >"$folder/Qt/THIRD-PARTY.txt" || return

    while read -r dll; do
        [[ $dll != "$qt"/* ]] || continue
        package=$(dpkg -S "$dll" 2>/dev/null || dpkg -S "$(realpath "$dll")" 2>/dev/null) || {
            echo "windows_licences: no Debian package holds $dll" >&2
            return 1
        }
        package=${package%%:*}
        [[ " ${packages[*]} " == *" $package "* ]] || packages+=("$package")
    done <"$dlls"
    for package in "${packages[@]}"; do
        cp "/usr/share/doc/$package/copyright" "$folder/MinGW/$package.txt"
        for licence in $(grep -oE '/usr/share/common-licenses/[A-Za-z0-9+-]+(\.[0-9]+)?' \
            "/usr/share/doc/$package/copyright" | sort -u); do
            [ -f "$licence" ] && cp -L "$licence" "$folder/MinGW/${licence##*/}.txt"
        done
    done

    local qt_dlls runtime_dlls
    qt_dlls=$(grep "^$qt/" "$dlls" | sed 's|.*/||' | LC_ALL=C sort | paste -sd ' ' | sed 's/ /, /g')
    runtime_dlls=$(grep -v "^$qt/" "$dlls" | sed 's|.*/||' | LC_ALL=C sort | paste -sd ' ' | sed 's/ /, /g')
    cat >"$folder/README.txt" <<TEXT
Velnor for Windows: what it ships, and under which licences

Velnor itself is free software under the GNU General Public License, version 3
or later (Velnor/GPL-3.0-or-later.txt); its example questions are in the
public domain (Velnor/CC0-1.0.txt). Its source is at
https://github.com/velnor/velnor.

It runs on Qt, whose libraries and plugins it ships: $qt_dlls,
platforms/qwindows.dll and the styles in styles/. Qt is free software
under the GNU Lesser General Public License, version 3 (Qt/LGPL-3.0-only.txt,
which adds to the GNU GPL version 3 in Qt/GPL-3.0-only.txt). The code of
others that these Qt modules build in is listed, with its licences, in
Qt/THIRD-PARTY.txt (some of it only on other systems), and all of Qt's in
Debian's account of them,
Qt/debian-copyright.txt. Qt/SOURCE.txt says exactly which source these
libraries were built from and how: you may change that source and build
them again, and Velnor runs with the libraries you built in their place.

The MinGW-w64 runtime, the other DLLs here ($runtime_dlls), comes from Debian's packages ${packages[*]}; MinGW/ holds those packages' copyright
files and the licences they refer to. GCC's runtime libraries are under the
GNU GPL version 3 with the GCC Runtime Library Exception, which that file
quotes; winpthreads is under the MIT (Expat) licence, with parts under BSD
licences, all quoted in MinGW-w64's file.
TEXT
}

# windows_package BUILD_DIR QT_PREFIX OUT_DIR
windows_package() {
    local build qt=$2 out=$3 src version compiler machine bindir name work
    # Absolute: makensis runs in the staging folder.
    build=$(cd "$1" && pwd) || return
    src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    version=$(sed -n 's/^project(velnor VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
    compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake)
    bindir=$(sed -n 's/^CMAKE_INSTALL_BINDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
    [ -n "$version" ] && [ -n "$compiler" ] && [ -n "$bindir" ] || {
        echo "windows_package: $build is not a configured build of Velnor" >&2
        return 1
    }
    machine=$("$compiler" -dumpmachine) || return
    name=velnor-$version-win64
    work=$(mktemp -d)
    local status=0
    _windows_package "$work" || status=$?
    rm -rf "$work"
    return "$status"
}

# _windows_package WORK_DIR, with windows_package's variables.
_windows_package() {
    local work=$1 stage dll

    # The programs and the example questions as installed, one folder.
    cmake --install "$build" --prefix "$work/install" >/dev/null || return
    stage=$work/$name
    mkdir -p "$stage/platforms"
    cp -R "$work/install/$bindir/." "$stage/"
    # Qt loads its plugins by themselves, so these are the only ones named:
    # the platform plugin, and the styles that Qt did not build in.
    cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/" || return
    if compgen -G "$qt/plugins/styles/*.dll" >/dev/null; then
        mkdir -p "$stage/styles"
        cp "$qt"/plugins/styles/*.dll "$stage/styles/"
    fi
    local programs
    mapfile -t programs < <(find "$stage" -maxdepth 2 \( -name '*.exe' -o -name '*.dll' \) | LC_ALL=C sort)
    windows_dlls "$compiler" "$qt/bin" -- "${programs[@]}" >"$work/dlls" || return
    while read -r dll; do
        cp "$dll" "$stage/"
    done <"$work/dlls"
    find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec "$machine-strip" --strip-unneeded {} +
    windows_licences "$src" "$qt" "$work/dlls" "$stage/licenses" || return

    # The files carry the commit's time, in a fixed order, so that the zip
    # does not depend on when and where it was made.
    local time
    time=$(git -C "$src" -c log.showSignature=false log -1 --format=%ct 2>/dev/null || date +%s)
    find "$stage" -exec touch -h -d "@$time" {} +
    mkdir -p "$out"
    rm -f "$out/$name.zip" "$out/$name-setup.exe"
    (cd "$work" && find "$name" -print | LC_ALL=C sort | TZ=UTC zip -q -X -9 -@ "$out/$name.zip") || return

    # What the installer puts where, and what its uninstaller removes: the
    # same files, then their folders, the deepest first.
    local nsh=$work/nsh file
    mkdir -p "$nsh"
    (
        cd "$stage"
        find . -type d | LC_ALL=C sort | while read -r dir; do
            dir=${dir#.}
            echo "SetOutPath \"\$INSTDIR${dir//\//\\}\""
            find ".$dir" -maxdepth 1 -type f | LC_ALL=C sort | while read -r file; do
                echo "File \"${file#./}\""
            done
        done >"$nsh/install.nsh"
        find . -type f | LC_ALL=C sort | while read -r file; do
            file=${file#.}
            echo "Delete \"\$INSTDIR${file//\//\\}\""
        done >"$nsh/uninstall.nsh"
        find . -mindepth 1 -type d | LC_ALL=C sort -r | while read -r dir; do
            dir=${dir#.}
            echo "RMDir \"\$INSTDIR${dir//\//\\}\""
        done >>"$nsh/uninstall.nsh"
    )
    local size_kb
    size_kb=$(du -sk "$stage" | cut -f1)
    (
        cd "$stage"
        SOURCE_DATE_EPOCH=$time makensis -V2 -NOCD -DVERSION="$version" \
            -DOUTFILE="$out/$name-setup.exe" -DICON="$build/windows/velnor.ico" \
            -DFILES="$nsh" -DSIZE_KB="$size_kb" "$src/data/windows/velnor.nsi"
    ) || return
}
