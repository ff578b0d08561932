#!/usr/bin/env bash
# Builds the programs for release (build-package/) and makes the Debian
# package with CPack; the last line printed is the path of the .deb.
# The package is the same byte for byte on every build of one commit: its
# time stamps are SOURCE_DATE_EPOCH, taken when unset from the last commit
# (or, outside a git checkout, from the date of the changelog's top entry).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
export_source_date_epoch
cmake --preset package >/dev/null
cmake --build --preset package >/dev/null
rm -f build-package/*.deb
(cd build-package && cpack -G DEB >/dev/null)
ls "$PWD"/build-package/sector-demos_*.deb
