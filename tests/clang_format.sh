#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Every C++ source as .clang-format has it. Releases of clang-format lay code
# out differently, so the check needs the release the sources are formatted
# with. A Debian release that no longer has that one is the one case where the
# check reports itself skipped even where every tool is installed.
#   clang_format.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib/needs.sh"
wanted=14
cd "$1"
tool=$(command -v clang-format-$wanted || true)
if [ -z "$tool" ] && [[ $(clang-format --version 2>/dev/null) =~ version\ $wanted\. ]]; then
    tool=$(command -v clang-format)
fi
if [ -z "$tool" ]; then
    # Without package lists, apt cannot say whether the release has it.
    if compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null \
        && [ -z "$(apt-cache policy clang-format-$wanted 2>/dev/null | sed -n 's/^ *Candidate: //p' | grep -vx '(none)')" ]; then
        echo "SKIP: needs clang-format-$wanted, and $(. /etc/os-release && echo "$PRETTY_NAME") has no package clang-format-$wanted"
        exit 77
    fi
    needs clang-format-$wanted clang-format-$wanted
fi
mapfile -t sources < <(find core gui app bench tests -name '*.cpp' -o -name '*.c' -o -name '*.h' | sort)
"$tool" --dry-run --Werror "${sources[@]}"
echo "clang-format $wanted: ${#sources[@]} sources formatted"
