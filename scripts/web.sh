#!/usr/bin/env bash
# Builds both programs as web pages with Emscripten (build-web/), each one
# self-contained HTML file that opens from disk, and prints their paths.
#   ./scripts/web.sh          the pages in build-web/
#   ./scripts/web.sh --try    and the same pages again into docs/try/, the
#                             copies kept in the repository, with the
#                             Emscripten that made them (docs/try/made-with.txt)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

case "${1:-}" in
    '') try=false ;;
    --try) try=true ;;
    *) echo "usage: $0 [--try]" >&2; exit 2 ;;
esac
ensure_packages "${WEB_PACKAGES[@]}"
# Closure, which shortens the pages' script, comes from npm.
ensure_node_modules
cmake --preset web >/dev/null
cmake --build --preset web >/dev/null
for program in sector_demo floor_sector_demo; do
    echo "$PWD/build-web/$program.html"
done
if $try; then
    mkdir -p docs/try
    cp build-web/sector_demo.html build-web/floor_sector_demo.html docs/try/
    emcc --version | head -n 1 >docs/try/made-with.txt
    echo "docs/try/: the pages again, made with $(cat docs/try/made-with.txt)"
fi
