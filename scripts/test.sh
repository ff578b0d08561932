#!/usr/bin/env bash
# Installs what the tests need (Debian packages, the npm modules of
# package-lock.json), checks the sources' layout, builds the test
# configuration (build-test/) and runs every test, the Windows programs under
# Wine and, where dpkg has arm64, the arm64 programs under qemu-aarch64 among
# them, then the unit tests again under the address,
# undefined-behaviour and float-cast-overflow sanitizers (build-sanitize/).
# The tests build what they read first: the web pages (build-web/), the
# Debian package (build-package/), the Windows zip (build-windows/) and the
# arm64 package (build-arm64/).
#   ./scripts/test.sh              as many builds and tests at once as the machine has cores
#   ./scripts/test.sh --jobs N     N at once, to leave the machine room for other work
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

jobs=$(nproc)
if [ "${1:-}" = --jobs ]; then
    [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [--jobs N], N a number of jobs from 1" >&2; exit 2; }
    jobs=$2
elif [ $# -gt 0 ]; then
    echo "usage: $0 [--jobs N]" >&2
    exit 2
fi

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${DISPLAY_PACKAGES[@]}" "${WAYLAND_TEST_PACKAGES[@]}" "${WEB_PACKAGES[@]}" "${BROWSER_PACKAGES[@]}" \
    "${PACKAGE_PACKAGES[@]}" "${PACKAGE_CHECK_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}" \
    "${IN_DEBIAN_PACKAGES[@]}" "${SITE_PACKAGES[@]}"
ensure_node_modules
./scripts/check_format.sh
# The arm64 programs and package need dpkg's arm64 architecture, which
# test.sh never adds (in-debian.sh's systems have it): without it their
# tests are left out, saying so at the end.
arm64=OFF
if arm64_enabled; then
    arm64=ON
    ensure_packages "${ARM64_PACKAGES[@]}" "${ARM64_TEST_PACKAGES[@]}"
fi
# Each test starts servers of its own, and CTest keeps apart those that
# share something, so any number of jobs runs them side by side.
cmake --preset test -DSCENE_ARM64_TESTS=$arm64 >/dev/null
cmake --build --preset test --parallel "$jobs"
ctest --preset test --parallel "$jobs"

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize --parallel "$jobs"
ctest --preset sanitize --parallel "$jobs"
if [ "$arm64" = OFF ]; then
    echo "Not run here: the arm64 programs under qemu-aarch64 and their package (arm64.*): $ARM64_NOT_ENABLED."
fi
