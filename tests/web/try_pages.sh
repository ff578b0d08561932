#!/usr/bin/env bash
# The page suite's cases through Emscripten's runtime (WEB_CASES=kept) on the
# pages kept in docs/try/, in one engine and part (WEB_ENGINE, WEB_PART),
# where they are not the build's own bytes (made by another Emscripten than
# this machine's); where they are, the suite on build-web/ has tested these
# very bytes, and this is skipped (exit 77), saying so.
set -euo pipefail
cd "$(dirname "$0")"
kept=../../docs/try
same=true
for program in sector_demo floor_sector_demo; do
    cmp -s "$kept/$program.html" "$WEB_PAGES_DIR/$program.html" || same=false
done
if $same; then
    echo "docs/try/ holds the build's own pages, byte for byte: web.$WEB_ENGINE.$WEB_PART has tested them."
    exit 77
fi
echo "docs/try/ was made by $(cat "$kept/made-with.txt"); this machine's build differs: the runtime's cases on docs/try/."
WEB_CASES=kept WEB_PAGES_DIR=$(cd "$kept" && pwd) exec node --test-reporter=tap --test-reporter-destination=stdout \
    --test-reporter=./failures_last.mjs --test-reporter-destination=stdout pages.test.mjs
