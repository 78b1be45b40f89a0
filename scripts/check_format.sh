#!/usr/bin/env bash
# Fails, naming the files, when a tracked C++ file differs from what the
# tree's own .clang-format makes of it. The layout depends on clang-format's
# version: the one Debian 12 ships (14) is the reference.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
format=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$format" ] || { echo "check_format.sh: clang-format is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
unformatted=()
while IFS= read -r -d '' file; do
    "$format" --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done < <(if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
             git ls-files -z -- '*.cpp' '*.h'
         else
             find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0
         fi)
if ((${#unformatted[@]})); then
    printf 'Not formatted by .clang-format: %s\n' "${unformatted[@]}" >&2
    echo "Format them: clang-format -i ${unformatted[*]}" >&2
    exit 1
fi
echo "Every C++ file is formatted by .clang-format"
