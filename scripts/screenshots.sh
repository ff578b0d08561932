#!/usr/bin/env bash
# Makes the pictures of README.md and docs/HOW-IT-WORKS.md in docs/images/:
# each one that docs/images/pictures.txt lists, from the program's window on
# a private Xvfb after its presses of x; the color bitmap, the fill's
# regions, the view volumes and the panel's labelled plane, drawn by the
# programs' own code; and the pages of the browser build in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
source scripts/display.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${DISPLAY_PACKAGES[@]}" chromium
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
cmake --build --preset release --target color_table_picture fill_regions_picture projection_picture \
    panel_plane_picture >/dev/null
./scripts/web.sh >/dev/null
browser_profile=$(mktemp -d)
window=$(mktemp --suffix=.png)
volumes=$(mktemp --suffix=.ppm)
trap 'stop_display_processes; rm -rf "$browser_profile" "$window" "$volumes"' EXIT
start_private_display
# In this shell, not a pipe's: the trap then ends every program it started.
while read -r image program presses part enlarged; do
    keys=()
    for _ in $(seq "$presses"); do keys+=(x); done
    capture_window "$program" "$window" "${keys[@]}"
    crop=()
    [ "$part" = window ] || crop=(-crop "$part" +repage)
    /usr/bin/convert "$window" "${crop[@]}" -scale "$((enlarged * 100))%" -strip "docs/images/$image"
done < <(grep -v '^#' docs/images/pictures.txt)
# Three screen pixels a cell or a point, each a square block.
build/docs/color_table_picture | /usr/bin/convert ppm:- -scale 300% -strip docs/images/color_table.png
build/docs/fill_regions_picture | /usr/bin/convert ppm:- -scale 300% -strip docs/images/fill_regions.png
# Two pixels a pixel: the tool runs the programs' start-up, which prints.
build/docs/projection_picture "$volumes" >/dev/null
/usr/bin/convert "$volumes" -scale 200% -strip docs/images/projection.png
# The panel's plane, labelled: an SVG, drawn by whatever shows it.
build/docs/panel_plane_picture >docs/images/panel_plane.svg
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
# What a reader sees in them whatever the fonts (the words, where the
# program's picture lies), for the test that checks them against the pages.
ensure_node_modules
node tests/web/page_pictures.mjs "$PWD/build-web"
ls docs/images
