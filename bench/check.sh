#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Times this build's velnor-check against another one, such as a release's,
# on bench_loader's generated file, in alternating runs with the report
# written to /dev/null, and prints the medians and their ratio. The two must
# print the same report, byte for byte, or the figures mean nothing.
#
# bench/check.sh BUILD_DIR OTHER_VELNOR_CHECK [ROWS] [RUNS]
set -euo pipefail

build=$(realpath "$1")
other=$(realpath "$2")
rows=${3:-1000000}
runs=${4:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

file=$work/questions.tsv
"$build/bench/bench_loader" --write "$file" "$rows"
"$build/velnor-check" "$file" >"$work/this.out" || true
"$other" "$file" >"$work/other.out" || true
if ! cmp -s "$work/this.out" "$work/other.out"; then
    echo "the two velnor-checks print different reports:" >&2
    diff "$work/other.out" "$work/this.out" | head -n 20 >&2
    exit 1
fi

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# seconds COMMAND...: the wall-clock time of one run.
seconds() {
    local start end
    start=$(date +%s%N)
    "$@" "$file" >/dev/null || true
    end=$(date +%s%N)
    echo "scale=4; ($end - $start) / 1000000000" | bc
}

this=() that=()
for _ in $(seq "$runs"); do
    that+=("$(seconds "$other")")
    this+=("$(seconds "$build/velnor-check")")
done
t=$(printf '%s\n' "${this[@]}" | median)
o=$(printf '%s\n' "${that[@]}" | median)
awk -v t="$t" -v o="$o" -v rows="$rows" -v lines="$(wc -l <"$work/this.out")" 'BEGIN {
    printf "%d rows, %d lines of report: this velnor-check %.3f s, the other %.3f s (%.2fx, target 0.80x)\n", rows, lines, t, o, t / o }'
