#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Every file says whose it is and under which license. In a git checkout,
# reuse reads only the files git has. Unpacked from a release tarball, there
# is no git to ask, and reuse would take the build folder for sources too; so
# it checks a copy of the tree less what .gitignore leaves out of a release.
#   reuse_lint.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib/needs.sh"
needs reuse reuse
source_dir=$1
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    exec reuse --root "$source_dir" lint
fi
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
excludes=()
while read -r pattern; do
    case "$pattern" in
        "" | \#*) ;;
        /*) pattern=${pattern#/}; excludes+=("--exclude=./${pattern%/}") ;;
        *) excludes+=("--exclude=${pattern%/}") ;;
    esac
done <"$source_dir/.gitignore"
tar -C "$source_dir" "${excludes[@]}" -cf - . | tar -C "$copy" -xf -
reuse --root "$copy" lint
