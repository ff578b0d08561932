#!/usr/bin/env bash
# Prepares the Windows tests of one run: unpacks the zip into OUT/ and makes
# a fresh Wine prefix in OUT/wine-prefix, under a wineserver of its own that
# ends by its PID, and beside it OUT/wine-prefix-192, the same at 192 DPI.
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
# The same prefix at 192 dots an inch, as Windows at 200 %: its files linked
# to the first's, its registry (which Wine rewrites whole) its own.
high="$out/wine-prefix-192"
cp -al "$WINEPREFIX" "$high"
for registry in "$high"/*.reg; do
    cp --remove-destination "$WINEPREFIX/$(basename "$registry")" "$registry"
    sed -i 's/^"LogPixels"=dword:00000060$/"LogPixels"=dword:000000c0/' "$registry"
done
grep -q '^"LogPixels"=dword:000000c0$' "$high/user.reg"
echo "Wine prefixes ready in $WINEPREFIX and $high"
