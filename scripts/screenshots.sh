#!/usr/bin/env bash
# Makes the README's pictures in docs/images/: each program at its start and
# after six presses of x (30 degrees), on a private Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
source scripts/display.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${DISPLAY_PACKAGES[@]}"
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
trap stop_display_processes EXIT
start_private_display
for program in sector_demo floor_sector_demo; do
    capture_window "$program" "docs/images/$program.png"
    capture_window "$program" "docs/images/${program}_turned.png" x x x x x x
done
ls docs/images
