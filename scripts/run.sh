#!/usr/bin/env bash
# Builds the programs (Release, in build/) and runs one of them:
#   ./scripts/run.sh [sector_demo|floor_sector_demo]
# Without an X display it runs the program on a private Xvfb instead and saves
# a screenshot to build/screenshots/<program>.png.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
source scripts/display.sh

program=${1:-sector_demo}
case "$program" in
    sector_demo | floor_sector_demo) ;;
    *) echo "usage: $0 [sector_demo|floor_sector_demo]" >&2; exit 2 ;;
esac

ensure_packages "${BUILD_PACKAGES[@]}"
cmake --preset release >/dev/null
cmake --build --preset release

if [ -n "${DISPLAY:-}" ] && { ! command -v xdpyinfo >/dev/null || xdpyinfo >/dev/null 2>&1; }; then
    exec "build/$program/$program"
fi

echo "No X display: running $program on a private Xvfb."
ensure_packages "${SCREENSHOT_PACKAGES[@]}"
trap stop_display_processes EXIT
start_private_display
capture_window "$program" "build/screenshots/$program.png"
echo "Screenshot: $PWD/build/screenshots/$program.png"
