#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Every C++ source as .clang-format has it. Releases of clang-format lay code
# out differently, so the check needs the release the sources are formatted
# with; with another one, or none, it reports itself skipped.
#   clang_format.sh SOURCE_DIR
set -euo pipefail
wanted=14
cd "$1"
tool=$(command -v clang-format-$wanted || command -v clang-format || true)
release=""
[ -z "$tool" ] || release=$("$tool" --version | sed -nE 's/.*version ([0-9]+)\..*/\1/p')
if [ "$release" != "$wanted" ]; then
    # Where the system's own archive has no such release, that is the reason.
    why=""
    if command -v apt-cache >/dev/null && ! apt-cache show clang-format-$wanted >/dev/null 2>&1; then
        why=" and $( (. /etc/os-release && echo "$PRETTY_NAME") 2>/dev/null || echo "this system")"
        why+=" has no package clang-format-$wanted"
    fi
    if [ -z "$tool" ] && [ -z "$why" ]; then
        echo "SKIPPED: needs clang-format $wanted (Debian package clang-format-$wanted); none is installed"
    elif [ -z "$tool" ]; then
        echo "SKIPPED: needs clang-format $wanted; none is installed,$why"
    else
        echo "SKIPPED: needs clang-format $wanted; $tool is release ${release:-unknown}${why:+,$why}"
    fi
    exit 77
fi
mapfile -t sources < <(find core gui app bench tests -name '*.cpp' -o -name '*.h' | sort)
"$tool" --dry-run --Werror "${sources[@]}"
echo "clang-format $release: ${#sources[@]} sources formatted"
