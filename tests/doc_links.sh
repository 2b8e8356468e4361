#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velnor developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Every relative link and picture in the README and in docs/ leads to a file
# of the tree, and a link to a heading (FILE#heading, or #heading in the same
# file) to a heading that the file has, named as GitHub and GitLab name them:
# lower case, without punctuation, spaces made hyphens. Links in code blocks
# are not links. Web addresses are not followed.
#   doc_links.sh SOURCE_DIR
set -euo pipefail
export LC_ALL=C.UTF-8
source_dir=$1
cd "$source_dir"

# prose FILE: the file's lines outside its fenced code blocks.
prose() { awk '/^ *```/ { fenced = !fenced; next } !fenced' "$1"; }

# anchors FILE: the anchor of each heading of a Markdown file.
anchors() {
    prose "$1" | sed -nE 's/^#{1,6} +//p' \
        | sed -E 's/ +#+ *$//' | tr '[:upper:]' '[:lower:]' \
        | sed -E 's/[^[:alnum:] _-]//g; s/ /-/g'
}

failures=()
checked=0
for doc in README.md docs/*.md; do
    [ -f "$doc" ] || continue
    while IFS= read -r target; do
        case $target in
            *://* | mailto:*) continue ;;
        esac
        checked=$((checked + 1))
        file=${target%%#*}
        anchor=
        [[ $target != *#* ]] || anchor=${target#*#}
        if [ -z "$file" ]; then
            path=$doc
        else
            path=$(dirname "$doc")/$file
        fi
        if [ ! -e "$path" ]; then
            failures+=("$doc: $target: there is no $path")
        elif [ -n "$anchor" ]; then
            if [[ $path != *.md ]]; then
                failures+=("$doc: $target: $path is not Markdown, so it has no headings")
            elif ! anchors "$path" | grep -qxF -- "$anchor"; then
                failures+=("$doc: $target: $path has no heading #$anchor")
            fi
        fi
    done < <(prose "$doc" | grep -oE '\]\([^)[:space:]]+( +"[^"]*")?\)' | sed -E 's/^\]\(//; s/ .*//; s/\)$//')
done

[ $checked -gt 0 ] || { echo "FAIL: no relative link found in README.md and docs/*.md" >&2; exit 1; }
if [ ${#failures[@]} -gt 0 ]; then
    printf 'FAIL: %s\n' "${failures[@]}" >&2
    exit 1
fi
echo "doc links: $checked relative links lead where they say"
