#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual page renders at 80 columns without a warning from man or groff,
# and names every option that --help lists.
#   man_page.sh PAGE VELNOR_CHECK
set -euo pipefail
source "$(dirname "$0")/lib/needs.sh"
needs man man-db
page=$1
program=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

err=$(mktemp)
trap 'rm -f "$err"' EXIT
text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>"$err") || fail "man exited with $?"
[ ! -s "$err" ] || fail "warnings: $(cat "$err")"
grep -q '^NAME' <<<"$text" || fail "no NAME section"
grep -q 'velnor-check - ' <<<"$text" || fail "NAME line"
help=$("$program" --help) || fail "$program --help exited with $?"
options=$(grep -o -- '--[a-z]*' <<<"$help" | sort -u) || fail "$program --help lists no options"
for option in $options; do
    grep -q -- "^ *$option" <<<"$text" || fail "$option is not in the page"
done
echo "man page: ok"
