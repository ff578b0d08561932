#!/usr/bin/env bash
# Makes the README's pictures in docs/images/: each program at its start and
# after six presses of x (30 degrees), on a private Xvfb, and the pages of the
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
# Headless Chromium without a GPU; the virtual time lets the page start and
# draw. The page as on a desktop, on a 360-pixel phone screen, and in a
# browser that gives it no WebGL.
sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
page_screenshot() {
    local page=$1 image=$2 size=$3
    shift 3
    chromium --headless=new "${sandbox[@]}" --use-angle=swiftshader --enable-unsafe-swiftshader \
        --no-first-run --disable-background-networking --disable-component-update --disable-sync \
        --user-data-dir="$browser_profile" --hide-scrollbars --force-device-scale-factor=1 \
        --window-size="$size" --virtual-time-budget=5000 --screenshot="$PWD/docs/images/$image" "$@" \
        "file://$PWD/build-web/$page.html" >/dev/null 2>&1
}
page_screenshot sector_demo sector_demo_page.png 640,600
page_screenshot floor_sector_demo floor_sector_demo_phone.png 360,640
page_screenshot sector_demo sector_demo_no_webgl.png 640,420 --disable-3d-apis
ls docs/images
