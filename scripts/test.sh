#!/usr/bin/env bash
# Installs what the tests need, builds the test configuration (build-test/)
# and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${DISPLAY_PACKAGES[@]}"
cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test
