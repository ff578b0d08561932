#!/usr/bin/env bash
# Cross-builds both programs for 64-bit Windows (build-windows/) against
# freeglut from Debian's own source package, the version the Linux build
# links, and zips them; the last line printed is the path of the zip. The
# zip is the same byte for byte on every build of one commit.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

build=build-windows
source_dir=$build/freeglut-source

fail() {
    echo "$*" >&2
    exit 1
}

# The machine's own apt sources as deb-src entries, in a private apt
# configuration that leaves the machine's untouched.
write_source_entries() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -e "$file" ] || continue
        sed 's/^Types: .*/Types: deb-src/' "$file"
        echo
    done >"$1/parts/deb-src.sources"
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -e "$file" ] || continue
        sed -n 's/^deb \(.*\)/deb-src \1/p' "$file"
    done >"$1/parts/deb-src.list"
}

# Downloads freeglut's source package (apt checks it against the archive's
# signed index) and unpacks it with Debian's patches into $source_dir/freeglut.
fetch_freeglut_source() {
    [ -f "$source_dir/freeglut/CMakeLists.txt" ] && return 0
    local version apt_dir log
    version=$(dpkg-query -W -f='${source:Version}' freeglut3-dev)
    apt_dir=$(mktemp -d)
    log="$apt_dir/log"
    trap 'rm -rf "$apt_dir"' RETURN
    mkdir -p "$apt_dir"/{parts,lists/partial,cache/archives/partial}
    write_source_entries "$apt_dir"
    local apt=(apt-get -q -o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/parts"
        -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=$(id -un)")
    if ! "${apt[@]}" update >"$log" 2>&1 || grep -q -E '^(W|E): Failed to fetch' "$log"; then
        fail "Cannot reach Debian's archive for freeglut's source package ($(grep -m 1 -E '^(W|E): ' "$log" || tail -n 1 "$log")): connect to the network and run $0 again"
    fi
    rm -rf "$source_dir"
    mkdir -p "$source_dir"
    (cd "$source_dir" && "${apt[@]}" source --download-only "freeglut=$version") >"$log" 2>&1 ||
        fail "Debian's source package freeglut $version is not in the archive ($(grep -m 1 '^E: ' "$log" || tail -n 1 "$log")): install the freeglut3-dev that the archive has (apt-get install freeglut3-dev) and run $0 again"
    dpkg-source --no-check -x "$source_dir"/freeglut_*.dsc "$source_dir/freeglut" >"$log" 2>&1 ||
        fail "Cannot unpack freeglut's source package ($(tail -n 1 "$log"))"
}

ensure_packages "${WINDOWS_PACKAGES[@]}"
command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
    fail "No cross-compiler x86_64-w64-mingw32-g++-posix: install it with: apt-get install g++-mingw-w64-x86-64-posix"
export_source_date_epoch
rm -f "$build"/sector-demos-*-windows-x64.zip*
fetch_freeglut_source
cmake --preset windows >/dev/null
cmake --build --preset windows >/dev/null
cmake --build --preset windows --target zip >/dev/null
ls "$PWD/$build"/sector-demos-*-windows-x64.zip
