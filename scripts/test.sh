#!/usr/bin/env bash
# Installs what the tests need (Debian packages, the npm modules of
# package-lock.json), checks the sources' layout, builds the test
# configuration (build-test/) and runs every test, the Windows programs under
# Wine among them, then the unit tests again under the address,
# undefined-behaviour and float-cast-overflow sanitizers (build-sanitize/).
# The tests build what they read first: the web pages (build-web/), the
# Debian package (build-package/) and the Windows zip (build-windows/).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${DISPLAY_PACKAGES[@]}" "${WEB_PACKAGES[@]}" "${BROWSER_PACKAGES[@]}" \
    "${PACKAGE_PACKAGES[@]}" "${PACKAGE_CHECK_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}" \
    "${IN_DEBIAN_PACKAGES[@]}"
ensure_node_modules
./scripts/check_format.sh
# The Wine rows of the end-to-end tests place and measure the window by the
# frame Wine 8 draws (Debian 12's); Wine 10 (Debian 13) draws another. On
# other releases the Windows zip is still built and checked, and the rows
# are left out, saying so at the end.
not_run=()
if [ "$(. /etc/os-release && echo "${VERSION_ID:-}")" != 12 ]; then
    not_run=(-E '^windows[.]Wine/')
fi
cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test "${not_run[@]}"

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
ctest --preset sanitize
if [ ${#not_run[@]} -gt 0 ]; then
    echo "Not run here: the Windows programs' end-to-end rows under Wine (windows.Wine/...), which expect Debian 12's Wine 8 and its window frame; the Windows zip was built and checked."
fi
