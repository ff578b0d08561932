#!/usr/bin/env bash
# Runs a command on a minimal Debian of a given release, as on a newcomer's
# machine, in a clone of this checkout's current commit:
#   ./scripts/in-debian.sh 13 ./scripts/test.sh
# The system is debootstrap's minbase with git, made from this machine's own
# apt sources (main and security suites, rewritten for that release) and
# kept as a tarball in ~/.cache/sector-demos/; each run unpacks a fresh copy,
# in which dpkg also installs arm64 packages (for ./scripts/arm64.sh).
# Everything it mounts lives in a private mount and PID namespace, so it all
# goes, with every process the command started, when the run ends, however it
# ends; the copy is then removed. Needs root.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

fail() {
    echo "in-debian: $*" >&2
    exit 1
}

[ $# -ge 2 ] || { echo "usage: $0 RELEASE COMMAND [ARGUMENT...]   (RELEASE: 12, 13 or a codename)" >&2; exit 2; }
case "$1" in
    12 | bookworm) release=12 codename=bookworm ;;
    13 | trixie) release=13 codename=trixie ;;
    14 | forky) release=14 codename=forky ;;
    '' | *[!a-z]*) fail "no Debian release '$1': give 12, 13 or a codename such as trixie" ;;
    *) release=$1 codename=$1 ;;
esac
shift
[ "$(id -u)" -eq 0 ] || fail "debootstrap, chroot and mounts need root: run it as root"
ensure_packages "${IN_DEBIAN_PACKAGES[@]}"
commit=$(git rev-parse --verify HEAD) || fail "not in a git checkout with a commit"
git diff --quiet HEAD || echo "in-debian: uncommitted changes stay out; the run takes commit ${commit:0:12}" >&2

# "URI SUITE COMPONENTS" for each deb entry of the machine's own apt sources.
machine_sources() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -e "$file" ] || continue
        awk -v RS= '{
            types = uris = suites = components = ""; enabled = 1
            n = split($0, lines, "\n")
            for (i = 1; i <= n; i++) {
                field = lines[i]; value = field; sub(/^[^:]*: */, "", value); sub(/:.*/, "", field)
                if (field == "Types") types = " " value " "
                if (field == "URIs") uris = value
                if (field == "Suites") suites = value
                if (field == "Components") components = value
                if (field == "Enabled" && value == "no") enabled = 0
            }
            if (!enabled || index(types, " deb ") == 0) next
            split(uris, u, " "); ns = split(suites, s, " ")
            for (i = 1; i <= ns; i++) print u[1], s[i], components
        }' "$file"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -e "$file" ] || continue
        sed -n -E 's/^deb +(\[[^]]*\] +)?([^ ]+) +([^ ]+) +(.*)$/\2 \3 \4/p' "$file"
    done
}

# The machine's main and security archives: the URIs of its own release's suites.
host_codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
read -r mirror _ components < <(machine_sources | awk -v c="$host_codename" '$2 == c' | head -n 1) || true
read -r security _ < <(machine_sources | awk -v c="$host_codename-security" '$2 == c' | head -n 1) || true
[ -n "${mirror:-}" ] || fail "no Debian archive for $host_codename in this machine's apt sources (/etc/apt/sources.list*)"

cache=${XDG_CACHE_HOME:-$HOME/.cache}/sector-demos
base=$cache/debian-$release-minbase.tar
archives=$cache/debian-$release-archives
root=$(mktemp -d "${TMPDIR:-/tmp}/in-debian-$release.XXXXXX")
cleanup() {
    trap - EXIT INT TERM
    # The mounts were private to the namespace that ended; refuse to remove
    # anything while one is still there.
    if findmnt -rn -o TARGET | grep -q -F "$root/"; then
        echo "in-debian: $root still has mounts; left in place" >&2
    else
        rm -rf "$root"
    fi
}
trap cleanup EXIT
trap 'echo "in-debian: interrupted" >&2; exit 130' INT TERM

write_apt_sources() {
    local target=$1
    {
        printf 'Types: deb\nURIs: %s\nSuites: %s %s-updates\nComponents: %s\nSigned-By: %s\n' \
            "$mirror" "$codename" "$codename" "$components" /usr/share/keyrings/debian-archive-keyring.gpg
        [ -z "${security:-}" ] ||
            printf '\nTypes: deb\nURIs: %s\nSuites: %s-security\nComponents: %s\nSigned-By: %s\n' \
                "$security" "$codename" "$components" /usr/share/keyrings/debian-archive-keyring.gpg
    } >"$target/etc/apt/sources.list.d/debian.sources"
    : >"$target/etc/apt/sources.list"
    # The machine's own settings for reaching the archive (Acquire::...), from
    # the files no package installed: those a package installs come with it.
    local file
    for file in $(grep -l -s '^Acquire::' /etc/apt/apt.conf.d/*); do
        dpkg-query -S "$file" >/dev/null 2>&1 || cp "$file" "$target/etc/apt/apt.conf.d/"
    done
}

if [ ! -f "$base" ]; then
    echo "in-debian: making a minimal Debian $release ($codename) with debootstrap..." >&2
    mkdir -p "$cache" "$root/base"
    if ! debootstrap --variant=minbase --include=git --components="${components// /,}" \
        --keyring=/usr/share/keyrings/debian-archive-keyring.gpg "$codename" "$root/base" "$mirror" \
        /usr/share/debootstrap/scripts/sid >"$root/debootstrap.log" 2>&1; then
        fail "debootstrap could not make Debian $release ($codename) from $mirror: $(grep -m 1 -E '^(E|W): ' "$root/debootstrap.log" || tail -n 1 "$root/debootstrap.log")"
    fi
    write_apt_sources "$root/base"
    rm -rf "$root/base/var/cache/apt/archives/"*.deb
    tar -C "$root/base" --numeric-owner -cf "$base.partial" . && mv "$base.partial" "$base"
    rm -rf "$root/base" "$root/debootstrap.log"
fi

system=$root/system
mkdir -p "$system" "$archives/partial"
tar -C "$system" --numeric-owner -xf "$base"
write_apt_sources "$system"
# The arm64 build takes Debian's arm64 packages of GL, GLU and freeglut: this
# system installs them beside its own, never this machine.
chroot "$system" dpkg --add-architecture arm64
cp /etc/resolv.conf /etc/hosts "$system/etc/"
# npm and TLS as this machine is set up for them: its npm settings, and the
# certificate authorities it adds to Debian's, which ca-certificates takes in
# when it is installed. The copies go with the system.
[ ! -f "$HOME/.npmrc" ] || cp "$HOME/.npmrc" "$system/root/.npmrc"
for file in /etc/npmrc /usr/etc/npmrc /usr/local/etc/npmrc; do
    [ ! -f "$file" ] || cp "$file" "$system/etc/npmrc"
done
mkdir -p "$system/usr/local/share/ca-certificates"
cp -r /usr/local/share/ca-certificates/. "$system/usr/local/share/ca-certificates/" 2>/dev/null || true
git clone -q --no-hardlinks "$PWD" "$system/root/project"
git -C "$system/root/project" checkout -q --detach "$commit"

echo "in-debian: running '$*' on Debian $release ($codename), commit ${commit:0:12}" >&2
# The mounts are made in a namespace of their own: none reaches this
# machine's tree, and all go when its first process ends, with every process
# of the run. That first process only waits: the command runs as its child,
# with SIGINT back to its default (an asynchronous command starts with it
# ignored), so that Ctrl-C reaches it as it would outside.
status=0
unshare --mount --propagation unchanged --pid --fork --kill-child /bin/bash -euo pipefail -c '
    system=$1 archives=$2
    shift 2
    # First the mount that holds the system, and all below it, is made
    # private to this namespace: unshare cannot do it for "/" in a chroot,
    # where "/" is no mount point.
    mount --make-rprivate "$(findmnt -n -o TARGET -T "$system")"
    mount -t proc proc "$system/proc"
    mount --rbind /sys "$system/sys"
    mount --rbind /dev "$system/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$system/dev/shm"
    mount -t tmpfs -o mode=1777 tmpfs "$system/tmp"
    mount --bind "$archives" "$system/var/cache/apt/archives"
    chroot "$system" /usr/bin/env --default-signal=INT,QUIT -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
        CI="${CI:-}" PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        /bin/bash -c "cd /root/project && exec \"\$@\"" bash "$@" <&0 &
    command=$!
    trap "kill -INT $command 2>/dev/null" INT
    trap "kill -TERM $command 2>/dev/null" TERM
    status=0
    until wait "$command"; do
        status=$?
        kill -0 "$command" 2>/dev/null || exit "$status"
    done
' bash "$system" "$archives" "$@" || status=$?
[ "$status" -eq 0 ] || echo "in-debian: '$*' failed on Debian $release ($codename) with exit status $status" >&2
exit "$status"
