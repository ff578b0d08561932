#!/usr/bin/env bash
# Makes each program's icon from its own window: the program is run on a
# private Xvfb, turned by six presses of x (30 degrees), and a 128 x 128
# square of the window is cropped, then scaled to 256 x 256 (each pixel a
# 2 x 2 block, as the window shows it) and to 48, 32 and 16 (the small ones
# for the Windows programs' icons and the Linux windows' own). Writes
# <program>/icons/<size>.png, and for 16, 32 and 48 the raw RGBA as
# <size>.rgba; the icons are committed, so run it only when the picture
# changes.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
source scripts/display.sh

# The square of each window that the icon shows, as ImageMagick geometry:
# the panel with its axes, and for the floor program the panel with the
# near edge of the floor below it.
icon_crop() {
    case "$1" in
        sector_demo) echo 128x128+52+39 ;;
        floor_sector_demo) echo 128x128+76+79 ;;
    esac
}

ensure_packages "${BUILD_PACKAGES[@]}" "${DISPLAY_PACKAGES[@]}"
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
work=$(mktemp -d)
trap 'stop_display_processes; rm -rf "$work"' EXIT
start_private_display
for program in sector_demo floor_sector_demo; do
    capture_window "$program" "$work/$program.png" x x x x x x
    mkdir -p "$program/icons"
    # Debian's ImageMagick by its full path; no time stamps or other chunks
    # in the files, so that remaking an unchanged icon changes no byte.
    convert=(/usr/bin/convert "$work/$program.png" -crop "$(icon_crop "$program")" +repage -strip
        -define png:exclude-chunks=date,time)
    "${convert[@]}" -filter point -resize 256x256 "$program/icons/256.png"
    for size in 48 32 16; do
        "${convert[@]}" -filter lanczos -resize "${size}x$size" "$program/icons/$size.png"
        # Its raw RGBA beside it: the Linux windows' _NET_WM_ICON (linux/).
        /usr/bin/convert "$program/icons/$size.png" -depth 8 "rgba:$program/icons/$size.rgba"
    done
done
ls sector_demo/icons floor_sector_demo/icons
