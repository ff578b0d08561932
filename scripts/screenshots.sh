#!/usr/bin/env bash
# Makes the README's pictures in docs/images/: each program at its start and
# after six presses of x (30 degrees), on a private Xvfb, and the page of the
# browser build in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
source scripts/display.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${DISPLAY_PACKAGES[@]}" chromium
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
./scripts/web.sh >/dev/null
browser_profile=$(mktemp -d)
trap 'stop_display_processes; rm -rf "$browser_profile"' EXIT
start_private_display
for program in sector_demo floor_sector_demo; do
    capture_window "$program" "docs/images/$program.png"
    capture_window "$program" "docs/images/${program}_turned.png" x x x x x x
done
# Headless Chromium without a GPU; the virtual time lets the page start and draw.
sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
chromium --headless=new "${sandbox[@]}" --use-angle=swiftshader --enable-unsafe-swiftshader \
    --no-first-run --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$browser_profile" --hide-scrollbars --force-device-scale-factor=1 \
    --window-size=640,600 --virtual-time-budget=5000 --screenshot="$PWD/docs/images/sector_demo_page.png" \
    "file://$PWD/build-web/sector_demo.html" >/dev/null 2>&1
ls docs/images
