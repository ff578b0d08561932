#!/usr/bin/env bash
# Builds the programs for release (build-package/) and makes the Debian
# package with CPack; the last line printed is the path of the .deb.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
cmake --preset package >/dev/null
cmake --build --preset package >/dev/null
rm -f build-package/*.deb
(cd build-package && cpack -G DEB >/dev/null)
ls "$PWD"/build-package/sector-demos_*.deb
