#!/usr/bin/env bash
# Prepares the Windows tests of one run: unpacks the zip into OUT/ and makes
# a fresh Wine prefix in OUT/wine-prefix, under a wineserver of its own that
# ends by its PID.
#   prepare.sh ZIP OUT
set -euo pipefail
zip=$1
out=$(realpath -m "$2")

rm -rf "$out"
mkdir -p "$out/wine-prefix"
unzip -q "$zip" -d "$out"

export WINEPREFIX="$out/wine-prefix" WINEDEBUG=-all
# No Mono or Gecko to install, no menu entries in the user's home.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY
server=""
trap '[ -z "$server" ] || kill "$server" 2>/dev/null || true' EXIT
# Without --persistent the server ends a few seconds after wineboot's last
# process, with the prefix written.
wineserver --foreground &
server=$!
wineboot --init 2>/dev/null
wait "$server"
server=""
test -f "$WINEPREFIX/system.reg"
echo "Wine prefix ready in $WINEPREFIX"
