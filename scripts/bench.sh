#!/usr/bin/env bash
# Measures the programs; nothing here passes or fails. Writes the reports to
# build-bench/reports/ (machine.txt says where and with what) and prints them:
#   scene_bench.txt   our CPU cost of a frame, GL calls going to a counting sink
#   screen_bench.md   start to first frame and frames per second: under Xvfb at
#                     scale 1 and 2, the Windows programs under Wine at 96 and
#                     192 dpi; in Weston, the programs' own Wayland windows
#                     beside Xwayland's, and at scale 2
#   frame_profile.txt a frame's instructions at scale 1 and 2, our code against
#                     the driver (callgrind)
#   web_bench.md      the web pages in Chromium, Firefox and WebKit: size, first frame
#                     against the minimal page and the compiled anchor, a storm
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${DISPLAY_PACKAGES[@]}" "${WAYLAND_TEST_PACKAGES[@]}" "${BROWSER_PACKAGES[@]}" \
    libbenchmark-dev valgrind \
    "${WINDOWS_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}"
ensure_node_modules
./scripts/web.sh >/dev/null
# The compiled anchor of the first frames, beside the pages in build-web/.
cmake --build --preset web --target first_frame_anchor_page >/dev/null
zip=$(./scripts/windows.sh | tail -n 1)
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
reports=build-bench/reports
mkdir -p "$reports"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Where and with what the run measures, as the document says it.
version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null | sed 's/^[0-9]*://; s/[-+~].*//'; }
{
    printf 'Measured on %s on a machine of %s cores (%s, %s GiB), %s, otherwise idle: ' "$(date -u +%Y-%m-%d)" \
        "$(nproc)" "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)" \
        "$(awk '/^MemTotal/ { printf "%.0f", $2 / 1048576 }' /proc/meminfo)" "$(. /etc/os-release && echo "$PRETTY_NAME")"
    printf 'g++ %s (Release), Mesa %s with llvmpipe, Xvfb %s, freeglut %s, Weston %s, Wine %s; ' "$(version g++)" \
        "$(version libgl1-mesa-dri)" "$(version xvfb)" "$(version libglut3.12 || version freeglut3)" \
        "$(version weston)" "$(version wine)"
    printf 'the pages built by Emscripten %s; Chromium %s headless on SwiftShader, Firefox ESR %s and WebKitGTK %s.\n' \
        "$(version emscripten)" "$(version chromium)" "$(version firefox-esr)" "$(version libwebkit2gtk-4.1-0)"
} >"$reports/machine.txt"
build-bench/bench/scene_bench --benchmark_min_time=0.2 | tee "$reports/scene_bench.txt"
# The Windows programs as the tests take them: unpacked, with a fresh Wine prefix.
bash tests/windows/prepare.sh "$zip" build-bench/windows >/dev/null
build-bench/bench/screen_bench 15 "$PWD/build-bench/windows/$(basename "$zip" -windows-x64.zip)" \
    "$PWD/build-bench/windows/wine-prefix" "$PWD/build-bench/windows/wine-prefix-192" 2>/dev/null |
    tee "$reports/screen_bench.md"
node bench/web_bench.mjs build-web 25 | tee "$reports/web_bench.md"

# One storm of 72 presses per program under callgrind, collecting only inside
# the keyboard callback: 72 + 3 key frames, without start-up and the shader
# compilation of the first frame.
presses=72
frames=$((presses + 3))
# At scale 2 the frame is enlarged onto the window at the swap, inside the callback.
for scale in 1 2; do
    for program in sector_demo floor_sector_demo; do
        build-bench/bench/screen_bench --under "$program" "$presses" "GDK_SCALE=$scale" valgrind --tool=callgrind \
            '--toggle-collect=onKeyboard*' "--callgrind-out-file=$work/$program.out" >/dev/null 2>&1
        callgrind_annotate --inclusive=no --threshold=100 "$work/$program.out" 2>/dev/null |
            awk -F'[][]' -v program="$program" -v frames="$frames" -v scale="$scale" '
                /PROGRAM TOTALS/ { gsub(/,/, "", $0); split($0, t, " "); total = t[1] }
                /\[/ { gsub(/,/, "", $1); split($1, a, " "); by[$2] += a[1] }
                END {
                    for (object in by) if (object ~ "/" program "$") ours += by[object]
                    printf "%s at scale %s: %.0f instructions a frame, of which our code %.0f (%.1f%%), the rest GL, driver and libc\n",
                        program, scale, total / frames, ours / frames, 100 * ours / total
                    for (object in by) printf "  %12.0f  %s\n", by[object] / frames, object | "sort -rn | head -6"
                    close("sort -rn | head -6")
                }'
    done
done | tee "$reports/frame_profile.txt"
echo "The reports are in $reports/; ./scripts/performance.sh --from $reports makes docs/PERFORMANCE.md of them."
