#!/usr/bin/env bash
# Makes the site's documents in docs/ from their Markdown, with pandoc:
# README.md and docs/*.md as docs/*.html beside the landing page (template
# and link rules in docs/site/), so that docs/ served alone, by any static
# host, is the whole site; and its favicon, from sector_demo's icons.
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
for source in README.md docs/HOW-IT-WORKS.md docs/DEVELOPING.md docs/PERFORMANCE.md; do
    # No column widths (style attributes, which the policy refuses) and no
    # highlighting (inline styles too): the page's own style sheet does both.
    pandoc --from=gfm --to=html5 --standalone --template=docs/site/page.html.in --lua-filter=docs/site/links.lua \
        --no-highlight --columns=100000 --metadata pagetitle="$(sed -n 's/^# //p' "$source" | head -n 1)" \
        --output="$out/$(basename "$source" .md).html" "$source"
done
