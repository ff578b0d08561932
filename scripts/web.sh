#!/usr/bin/env bash
# Builds both programs as web pages with Emscripten (build-web/), each one
# self-contained HTML file that opens from disk, and prints their paths.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

ensure_packages "${WEB_PACKAGES[@]}"
cmake --preset web >/dev/null
cmake --build --preset web >/dev/null
for program in sector_demo floor_sector_demo; do
    echo "$PWD/build-web/$program.html"
done
