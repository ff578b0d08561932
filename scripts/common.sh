# Sourced by the other scripts: the Debian packages each task needs, and a
# function that installs the missing ones (or says exactly what to install).

# The programs: GL, GLU and freeglut for X11; for their own Wayland window
# libwayland with the protocols' XML (and its scanner), libdecor for the
# decorations with its plugin that draws them where the compositor does not,
# xkbcommon for the keys and EGL, found through pkg-config.
BUILD_PACKAGES=(cmake make g++ libglut-dev libglu1-mesa-dev libgl-dev libx11-dev pkgconf libwayland-dev
    wayland-protocols libdecor-0-dev libdecor-0-plugin-1-cairo libxkbcommon-dev libegl-dev)
TEST_PACKAGES=(libgtest-dev libgmock-dev libx11-dev valgrind clang-format procps)
# A private X server with Mesa's software renderer and a screenshot of a
# window on it (run.sh's, without a screen).
SCREENSHOT_PACKAGES=(xvfb x11-utils libgl1-mesa-dri imagemagick)
# The test desktop: those, key presses, a window manager for what a desktop
# sees of the windows, and Weston's compositor with Xwayland, as a Wayland
# desktop runs the programs.
DISPLAY_PACKAGES=("${SCREENSHOT_PACKAGES[@]}" xdotool openbox weston xwayland)
# The programs' own Wayland windows at a fractional scale: Sway, with jq for
# its window tree; and wayland-info, for what a compositor offers.
WAYLAND_TEST_PACKAGES=(sway jq wayland-utils)
# The browser build (Emscripten; its JavaScript optimiser needs acorn) and the
# browsers the pages are tested in: Chromium and Firefox driven by
# puppeteer-core from npm, WebKit's MiniBrowser through WebKitWebDriver.
WEB_PACKAGES=(cmake make emscripten node-acorn)
# WebKit's WebDriver is webkit2gtk-driver in Debian 12 and webkitgtk-webdriver
# in 13 (where the old name is only a transitional package); MiniBrowser
# comes with the WebKitGTK library.
if [ "$(. /etc/os-release 2>/dev/null && echo "${VERSION_ID:-}")" = 12 ]; then
    WEBKIT_DRIVER_PACKAGE=webkit2gtk-driver
else
    WEBKIT_DRIVER_PACKAGE=webkitgtk-webdriver
fi
BROWSER_PACKAGES=(nodejs chromium firefox-esr "$WEBKIT_DRIVER_PACKAGE" libwebkit2gtk-4.1-0)
# The site's documents, made from their Markdown (site.sh), and its favicon.
SITE_PACKAGES=(pandoc imagemagick)
# The Debian package (CPack's shlibdeps needs dpkg-shlibdeps) and its checkers.
PACKAGE_PACKAGES=(dpkg-dev file)
PACKAGE_CHECK_PACKAGES=(lintian desktop-file-utils groff man-db appstream git)
# A minimal Debian system for in-debian.sh (and its test).
IN_DEBIAN_PACKAGES=(debootstrap git debian-archive-keyring)
# The Windows build: the cross-compiler, the icon tool, dpkg-source for
# freeglut's source package, zip; Wine, icoutils' wrestool and the
# cross-binutils' objdump for its tests.
WINDOWS_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix icoutils dpkg-dev zip)
WINDOWS_TEST_PACKAGES=(wine wine64 icoutils unzip binutils-mingw-w64-x86-64)

# The arm64 build: Debian's cross compiler and the arm64 packages of GL, GLU
# and freeglut (multiarch: they need dpkg's arm64 architecture); qemu-user
# and the arm64 Mesa run its programs in the tests.
ARM64_PACKAGES=(cmake make g++-aarch64-linux-gnu dpkg-dev file pkgconf wayland-protocols libglut-dev:arm64
    libglu1-mesa-dev:arm64 libgl-dev:arm64 libx11-dev:arm64 libwayland-dev:arm64 libdecor-0-dev:arm64
    libxkbcommon-dev:arm64 libegl-dev:arm64)
ARM64_TEST_PACKAGES=(qemu-user libgl1-mesa-dri:arm64)
ARM64_NOT_ENABLED="dpkg on this machine has no arm64 architecture, which the arm64 build's libraries need \
(dpkg --add-architecture arm64 adds it; the minimal Debian of ./scripts/in-debian.sh has it)"

# arm64_enabled: whether dpkg installs arm64 packages here.
arm64_enabled() {
    dpkg --print-foreign-architectures 2>/dev/null | grep -qx arm64
}

# ensure_packages PACKAGE...: installs those not yet installed; apt-get update
# runs only when something is missing.
ensure_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
            sudo=(sudo)
        else
            echo "Missing packages: ${missing[*]}; install them with: sudo apt-get install ${missing[*]}" >&2
            exit 1
        fi
    fi
    if ! command -v apt-get >/dev/null; then
        echo "Missing packages: ${missing[*]} (Debian names); install them with your package manager." >&2
        exit 1
    fi
    echo "Installing ${missing[*]}..."
    local log
    log=$(mktemp)
    if ! { "${sudo[@]}" apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
        "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
        echo "Could not install ${missing[*]} with apt-get ($(grep -m 1 '^E: ' "$log" || tail -n 1 "$log")); install them by hand: apt-get install ${missing[*]}" >&2
        rm -f "$log"
        exit 1
    fi
    rm -f "$log"
}

# export_source_date_epoch: SOURCE_DATE_EPOCH, when unset, from the last
# commit (or, outside a git checkout, the date of the changelog's top entry),
# so that every build of one commit stamps the same time.
export_source_date_epoch() {
    if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
        SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null ||
            date --date="$(sed -n 's/^ -- .*>  //p' packaging/changelog.in | head -n 1)" +%s)
        export SOURCE_DATE_EPOCH
    fi
}

# ensure_node_modules: the npm modules of package-lock.json in node_modules/,
# installed with `npm ci` when missing or when the lock file has changed.
# Debian's npm only where there is no npm: another Node.js brings its own,
# which Debian's would conflict with.
ensure_node_modules() {
    command -v npm >/dev/null || ensure_packages npm
    if ! cmp -s package-lock.json node_modules/.installed-lock.json 2>/dev/null; then
        echo "Installing the npm modules of package-lock.json..."
        npm ci --no-audit --no-fund --loglevel=error >/dev/null
        cp package-lock.json node_modules/.installed-lock.json
    fi
}
