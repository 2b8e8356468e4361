# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the tests that need more than the build does: Xvfb, lintian,
# reuse and the like. A distribution builds and tests with only the build
# dependencies, so there such a test reports itself skipped (status 77) in one
# line that names what it lacks. script/test installs every tool and sets
# VELNOR_ALL_TOOLS=1; then a missing tool is a failure, so that a package left
# out of its list cannot pass for a skip.
#   needs TOOL PACKAGE [TOOL PACKAGE]...
#                       TOOL is a command on PATH, or a file by its full path;
#                       PACKAGE is the Debian package that has it
#   needs_root WHY      skipped unless run as root (not a tool: not a failure)

needs() {
    local missing=() tool
    while [ $# -ge 2 ]; do
        tool=$1
        if [[ $tool == /* ]]; then
            [ -e "$tool" ] || missing+=("$tool ($2)")
        else
            command -v "$tool" >/dev/null 2>&1 || missing+=("$tool ($2)")
        fi
        shift 2
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    local list
    list=$(printf '%s, ' "${missing[@]}")
    list=${list%, }
    if [ -n "${VELNOR_ALL_TOOLS:-}" ]; then
        echo "FAIL: needs $list, and VELNOR_ALL_TOOLS says every tool is installed" >&2
        exit 1
    fi
    echo "SKIP: needs $list"
    exit 77
}

needs_root() {
    [ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root, $1"; exit 77; }
}
