#!/usr/bin/env bash
# Builds the programs (Release, in build/) and runs one of them:
#   ./scripts/run.sh [sector_demo|floor_sector_demo]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

program=${1:-sector_demo}
case "$program" in
    sector_demo | floor_sector_demo) ;;
    *) echo "usage: $0 [sector_demo|floor_sector_demo]" >&2; exit 2 ;;
esac

ensure_packages "${BUILD_PACKAGES[@]}"
cmake --preset release >/dev/null
cmake --build --preset release

if [ -z "${DISPLAY:-}" ]; then
    echo "No X display (DISPLAY is not set): cannot open the $program window." >&2
    exit 1
fi
exec "build/$program/$program"
