#!/usr/bin/env bash
# Cross-builds both programs for 64-bit ARM Linux (build-arm64/) with Debian's
# cross compiler against Debian's arm64 GL, GLU and freeglut, and makes their
# arm64 Debian package with CPack as package.sh makes the amd64 one; the last
# line printed is the path of the .deb, the same byte for byte on every build
# of one commit. It needs dpkg's arm64 architecture and never adds it:
# ./scripts/in-debian.sh adds it inside the minimal Debian it makes.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

arm64_enabled || { echo "arm64: $ARM64_NOT_ENABLED" >&2; exit 1; }
ensure_packages "${ARM64_PACKAGES[@]}"
export_source_date_epoch
cmake --preset arm64 >/dev/null
cmake --build --preset arm64 >/dev/null
rm -f build-arm64/*.deb
(cd build-arm64 && cpack -G DEB >/dev/null)
ls "$PWD"/build-arm64/*.deb
