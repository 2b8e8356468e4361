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
if [ -z "$tool" ]; then
    echo "SKIPPED: needs clang-format $wanted (Debian package clang-format-$wanted); none is installed"
    exit 77
fi
release=$("$tool" --version | sed -nE 's/.*version ([0-9]+)\..*/\1/p')
if [ "$release" != "$wanted" ]; then
    why=""
    apt-cache show clang-format-$wanted >/dev/null 2>&1 \
        || why=", and $(. /etc/os-release && echo "$PRETTY_NAME") has no package clang-format-$wanted"
    echo "SKIPPED: needs clang-format $wanted; $tool is release ${release:-unknown}$why"
    exit 77
fi
mapfile -t sources < <(find core gui app bench tests -name '*.cpp' -o -name '*.h' | sort)
"$tool" --dry-run --Werror "${sources[@]}"
echo "clang-format $release: ${#sources[@]} sources formatted"
