#!/usr/bin/env bash
# Makes docs/PERFORMANCE.md from its words (docs/PERFORMANCE.md.in) and the
# reports of the last benchmark run kept in bench/reports/: a line
# "@table REPORT N@" of the words becomes the Nth table of that report, "@scene@"
# and "@profile@" the tables of the scene code's and a frame's costs, "@machine@"
# where and with what the run measured, "@line REPORT TEXT@" the report's first
# line holding TEXT.
#   ./scripts/performance.sh             makes docs/PERFORMANCE.md
#   ./scripts/performance.sh --from DIR  first keeps the reports of a run (build-bench/reports/)
#   ./scripts/performance.sh --check     exits 1, saying so, where the document is not what it makes
set -euo pipefail
cd "$(dirname "$0")/.."

reports=bench/reports
words=docs/PERFORMANCE.md.in
document=docs/PERFORMANCE.md
REPORTS=(scene_bench.txt screen_bench.md frame_profile.txt web_bench.md machine.txt)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case "${1:-}" in
--from)
    for report in "${REPORTS[@]}"; do cp "$2/$report" "$reports/$report"; done
    ;;
--check | "") ;;
*)
    echo "usage: $0 [--from DIR | --check]" >&2
    exit 2
    ;;
esac

# The Nth table (a run of lines starting with "|") of a report.
table() {
    awk -v wanted="$2" '/^\|/ { if (!inside) { n++; inside = 1 } if (n == wanted) print; next } { inside = 0 }' \
        "$reports/$1"
}

# Google Benchmark's lines, in microseconds and calls: the panel at the
# angles the guide names and over all of them, the floor, the bitmap.
scene() {
    awk '
        function us(ns) { return sprintf("%.1f us", ns / 1000) }
        function commas(x,   s, out) { s = sprintf("%d", x); out = ""; while (length(s) > 3) { out = "," substr(s, length(s) - 2) out; s = substr(s, 1, length(s) - 3) } return s out }
        function calls(text) { sub(/.*gl_calls_per_frame=/, "", text); if (text ~ /k$/) { sub(/k$/, "", text); text *= 1000 } return text + 0 }
        /^BM_SectorPanelFrame\// {
            split($1, name, "/"); angle = name[2]; ns = $2
            if (low == "" || ns < low) low = ns; if (ns > high) high = ns
            c = calls($NF); if (fewest == "" || c < fewest) fewest = c; if (c > most) most = c
            if (angle == 0 || angle == 30 || angle == 45) row[angle] = us(ns) " | " commas(c)
        }
        /^BM_Floor / { floor = us($2) " | " commas(calls($NF)) }
        /^BM_FillColorBitmap / { bitmap = us($2) }
        END {
            print "| what | time | GL calls |"
            print "|---|---|---|"
            print "| `drawSectorPanel` at 0 degrees (1,366 points) | " row[0] " |"
            print "| `drawSectorPanel` at 30 degrees (1,739 points) | " row[30] " |"
            print "| `drawSectorPanel` at 45 degrees (1,829 points, the most) | " row[45] " |"
            print "| `drawSectorPanel`, all 72 angles | " us(low) " to " us(high) " | " commas(fewest) " to " commas(most) " |"
            print "| `drawFloor` | " floor " |"
            print "| `fillColorBitmap` (10,000 cells, once at start-up) | " bitmap " | none |"
        }' "$reports/scene_bench.txt"
}

# callgrind's instructions a frame, by program and scale, and the objects
# that spent them.
profile() {
    awk '
        function n(x,   s, out) { s = sprintf("%d", x); out = ""; while (length(s) > 3) { out = "," substr(s, length(s) - 2) out; s = substr(s, 1, length(s) - 3) } return s out }
        /instructions a frame/ {
            if (key != "") flush()
            key = $1 " | " $4; sub(/:$/, "", key); total = $5; ours = n($13) " " $14; sub(/,$/, "", ours)
            driver = libc = jit = 0; next
        }
        /swrast_dri/ { driver = $1 } /libc\.so/ { libc = $1 } /\?\?\?/ { jit = $1 }
        function flush() { printf "| `%s | %s | %s | %s | %s | %s |\n", key, n(total), ours, n(driver), n(libc), n(jit) }
        BEGIN {
            print "| program | scale | instructions a frame | our code | Mesa'\''s swrast driver | libc | JIT-compiled shaders |"
            print "|---|---|---|---|---|---|---|"
        }
        END { if (key != "") flush() }' "$reports/frame_profile.txt" | sed 's/^| `\([a-z_]*\) | /| `\1` | /'
}

render() {
    local line
    while IFS= read -r line; do
        case "$line" in
        @table\ *@) set -- ${line//@/}; table "$2" "$3" ;;
        @scene@) scene ;;
        @profile@) profile ;;
        @machine@) cat "$reports/machine.txt" ;;
        @line\ *@)
            set -- ${line//@/}
            local report=$2
            shift 2
            grep -m 1 -F -- "$*" "$reports/$report"
            ;;
        *) printf '%s\n' "$line" ;;
        esac
    done <"$words"
}

render >"$work/PERFORMANCE.md"
if [ "${1:-}" = --check ]; then
    if ! cmp -s "$work/PERFORMANCE.md" "$document"; then
        echo "$document is not what ./scripts/performance.sh makes from $reports/: run it and commit $document" >&2
        diff -u "$document" "$work/PERFORMANCE.md" | head -n 20 >&2 || true
        exit 1
    fi
    echo "$document is what ./scripts/performance.sh makes from $reports/."
else
    cp "$work/PERFORMANCE.md" "$document"
fi
