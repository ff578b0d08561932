#!/usr/bin/env bash
# Makes the site's documents in docs/ from their Markdown, with pandoc:
# README.md and docs/*.md as docs/*.html beside the landing page (template
# and link rules in docs/site/), and the programs' code the documents link
# to as docs/code/PATH.html, so that docs/ served alone, by any static host,
# is the whole site; and its favicon, from sector_demo's icons.
#   ./scripts/site.sh              writes them into docs/
#   ./scripts/site.sh --into DIR   writes the pages into DIR (the test's copy)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

ensure_packages "${SITE_PACKAGES[@]}"
out=docs
if [ "${1:-}" = --into ]; then
    out=$2
else
    # Three sizes in one icon, as a browser asks for /favicon.ico.
    /usr/bin/convert sector_demo/icons/16.png sector_demo/icons/32.png sector_demo/icons/48.png docs/favicon.ico
    pandoc --version | head -n 1 >docs/site/made-with.txt
fi
# The programs' code that the documents link to, a page a file (code/PATH.html).
CODE=(scene_core/sector_panel.h scene_core/sector_panel.cpp scene_core/app_shell.h scene_core/app_shell.cpp
    sector_demo/main.cpp sector_demo/sector_scene.cpp floor_sector_demo/main.cpp floor_sector_demo/floor_scene.cpp)

# page TITLE ROOT OUTPUT [INPUT]: a page of the site from Markdown, ROOT the
# way up from its folder to docs/. No column widths (style attributes, which
# the policy refuses) and no highlighting (inline styles too): the site's
# style sheet does both.
page() {
    pandoc --from=gfm --to=html5 --standalone --template=docs/site/page.html.in --lua-filter=docs/site/links.lua \
        --no-highlight --columns=100000 --metadata pagetitle="$1 — Sector demos" --variable root="$2" \
        --output="$3" "${@:4}"
}

page README ./ "$out/README.html" README.md
for source in docs/HOW-IT-WORKS.md docs/DEVELOPING.md docs/PERFORMANCE.md; do
    page "$(sed -n 's/^# //p' "$source" | head -n 1)" ./ "$out/$(basename "$source" .md).html" "$source"
done
for file in "${CODE[@]}"; do
    mkdir -p "$out/code/$(dirname "$file")"
    root=$(dirname "code/$file" | sed 's|[^/]*|..|g')/
    printf '# `%s`\n\nThe file as it stands in the repository.\n\n```cpp\n%s\n```\n' "$file" "$(cat "$file")" |
        page "$file" "$root" "$out/code/$file.html"
done
