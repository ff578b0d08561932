#!/usr/bin/env bash
# Cross-builds both programs for 64-bit Windows (build-windows/) against
# freeglut from Debian's own source package, at one pinned version on every
# Debian, and zips them; the last line printed is the path of the zip. The
# zip is the same byte for byte on every build of one commit.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

build=build-windows
source_dir=$build/freeglut-source
# Debian 12's freeglut: the archive serves its source to Debian 12 and 13
# alike, where 13's own source package is listed but not always served.
FREEGLUT_VERSION=3.4.0-1
FREEGLUT_RELEASE=bookworm

fail() {
    echo "$*" >&2
    exit 1
}

# The machine's own apt sources as deb-src entries, and the same for
# $FREEGLUT_RELEASE's suites, in a private apt configuration that leaves the
# machine's untouched.
write_source_entries() {
    local release file
    release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    local to_release=(-e "s/\<$release\(-[a-z]*\)\?\>/$FREEGLUT_RELEASE\1/g")
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -e "$file" ] || continue
        sed 's/^Types: .*/Types: deb-src/' "$file"
        echo
        [ -z "$release" ] || [ "$release" = "$FREEGLUT_RELEASE" ] || { sed 's/^Types: .*/Types: deb-src/' "$file" |
            sed "${to_release[@]}"; echo; }
    done >"$1/parts/deb-src.sources"
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -e "$file" ] || continue
        sed -n 's/^deb \(.*\)/deb-src \1/p' "$file"
        [ -z "$release" ] || [ "$release" = "$FREEGLUT_RELEASE" ] || sed -n 's/^deb \(.*\)/deb-src \1/p' "$file" |
            sed "${to_release[@]}"
    done >"$1/parts/deb-src.list"
}

# Downloads freeglut's source package (apt checks it against the archive's
# signed index) and unpacks it with Debian's patches into $source_dir/freeglut.
fetch_freeglut_source() {
    [ -f "$source_dir/freeglut/CMakeLists.txt" ] && [ -f "$source_dir/freeglut_$FREEGLUT_VERSION.dsc" ] && return 0
    local version=$FREEGLUT_VERSION apt_dir log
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
        fail "Debian's source package freeglut $version is not in the archive ($(grep -m 1 '^E: ' "$log" || tail -n 1 "$log"))"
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
