#!/usr/bin/env bash
# Checks that every C++ source file is laid out as .clang-format says; names
# each file that is not and exits 1. `clang-format -i FILE` fixes one.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(find scene_core sector_demo floor_sector_demo native web linux windows docs tests bench \
    -name '*.cpp' -o -name '*.h' | sort)
unformatted=()
for source in "${sources[@]}"; do
    clang-format --dry-run --Werror "$source" >/dev/null 2>&1 || unformatted+=("$source")
done
if [ ${#unformatted[@]} -gt 0 ]; then
    printf 'Not formatted (clang-format -i fixes it): %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "Formatting: ${#sources[@]} files as .clang-format says."
