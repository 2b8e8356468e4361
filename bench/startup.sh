#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Times Velnor from start to its window being mapped under Xvfb, next to a
# bare Qt window of the same size, in alternating runs: once with the built-in
# questions and once with a 100,000-question file.
#
# bench/startup.sh BUILD_DIR [RUNS]
set -euo pipefail

build=$(realpath "$1")
runs=${2:-15}
source "$(dirname "$0")/../script/lib/xvfb.sh"
start_xvfb 1280x1024

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

timer=$build/bench/bench_map_timer
# measure HOME: alternating runs of Velnor, the bare window and the bare window
# with one label; prints the three medians.
measure() {
    local home=$1 velnor=() bare=() label=() i
    for i in $(seq "$runs"); do
        velnor+=("$(HOME=$home "$timer" "$build/velnor" 2>/dev/null)")
        bare+=("$(HOME=$home "$timer" "$build/bench/bench_bare_window" 2>/dev/null)")
        label+=("$(HOME=$home "$timer" "$build/bench/bench_bare_window" label 2>/dev/null)")
    done
    for list in velnor bare label; do
        local -n times=$list
        printf '%s\n' "${times[@]}" | median
    done | paste -sd' '
}

mkdir -p "$work/empty"
read -r v b l < <(measure "$work/empty")
awk -v v="$v" -v b="$b" -v l="$l" 'BEGIN {
    printf "built-in questions: velnor %.3f s, bare window %.3f s (%.2fx, target 1.10x), bare window with a label %.3f s (%.2fx)\n", v, b, v / b, l, v / l }'

mkdir -p "$work/big/Documents/Velnor"
"$build/bench/bench_loader" --write "$work/big/Documents/Velnor/questions.tsv" 100000
load=$("$build/bench/bench_loader" 100000 | awk '$1 == 100000 { print $4 }')
read -r v b l < <(measure "$work/big")
awk -v v="$v" -v b="$b" -v l="$l" -v load="$load" 'BEGIN {
    printf "100,000 questions: velnor %.3f s, loader alone %.3f s, bare window %.3f s, with a label %.3f s; against the bare window + loader %.2fx (target 1.10x), against the bare window with a label + loader %.2fx\n", v, load, b, l, v / (b + load), v / (l + load) }'
