#!/usr/bin/env bash
# in-debian.sh on bad input and when the run goes wrong: one clear line
# each, and nothing left mounted or behind. Needs root (exit 77: skipped).
set -euo pipefail
cd "$(dirname "$0")/../.."
[ "$(id -u)" -eq 0 ] || { echo "in-debian.sh needs root"; exit 77; }

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill -KILL -- "-$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# run NAME EXPECTED_STATUS COMMAND...: runs it with a private TMPDIR, keeping
# what it says on standard error in $work/NAME.err.
run() {
    local name=$1 expected=$2 status=0
    shift 2
    mkdir -p "$work/$name.tmp"
    TMPDIR="$work/$name.tmp" "$@" >/dev/null 2>"$work/$name.err" || status=$?
    [ "$status" -eq "$expected" ] || fail "$name: expected exit status $expected, observed $status: $(cat "$work/$name.err")"
}

# Its last line from in-debian, and nothing left in its TMPDIR or mounted.
expect_said_and_clean() {
    local name=$1 pattern=$2 said
    said=$(grep '^in-debian: ' "$work/$name.err" | tail -n 1)
    [[ "$said" =~ $pattern ]] || fail "$name: expected a line matching '$pattern', observed '$said'"
    [ -z "$(ls -A "$work/$name.tmp")" ] || fail "$name: left behind: $(ls -A "$work/$name.tmp")"
    ! findmnt -rn -o TARGET | grep -q -F "$work/" || fail "$name: still mounted: $(findmnt -rn -o TARGET | grep -F "$work/")"
}

run unknown-release 1 scripts/in-debian.sh 'tri xie' true
[ "$(wc -l <"$work/unknown-release.err")" -eq 1 ] || fail "unknown-release: expected one line, observed: $(cat "$work/unknown-release.err")"
expect_said_and_clean unknown-release "no Debian release 'tri xie'"

# No network and nothing cached: the system cannot be made.
XDG_CACHE_HOME="$work/cache" run no-network 1 unshare --net scripts/in-debian.sh 13 true
expect_said_and_clean no-network "^in-debian: debootstrap could not make Debian 13 \(trixie\)"

run failing-command 3 scripts/in-debian.sh 13 sh -c 'exit 3'
expect_said_and_clean failing-command "^in-debian: 'sh -c exit 3' failed on Debian 13 \(trixie\) with exit status 3$"

# Ctrl-C while the command runs: the command and its system go. Started as
# a job of its own, as a terminal starts it, so that it takes SIGINT.
mkdir -p "$work/interrupted.tmp"
set -m
TMPDIR="$work/interrupted.tmp" scripts/in-debian.sh 13 sleep 1234 >/dev/null 2>"$work/interrupted.err" &
pids+=($!)
set +m
for _ in $(seq 600); do pgrep -f -x 'sleep 1234' >/dev/null && break; sleep 0.1; done
pgrep -f -x 'sleep 1234' >/dev/null || fail "interrupted: the command never started: $(cat "$work/interrupted.err")"
kill -INT -- "-${pids[0]}"
status=0
wait "${pids[0]}" || status=$?
[ "$status" -eq 130 ] || fail "interrupted: expected exit status 130, observed $status"
! pgrep -f -x 'sleep 1234' >/dev/null || fail "interrupted: the command still runs"
expect_said_and_clean interrupted "^in-debian: interrupted$"

if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "in-debian.sh: a bad release, no network, a failing command and Ctrl-C each said so and left nothing behind."
