#!/usr/bin/env bash
# Fails, naming the files, when a tracked C++ file differs from what the
# tree's own .clang-format makes of it. The layout depends on clang-format's
# version: the one Debian 12 ships (14) is the reference.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
format=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$format" ] || { echo "check_format.sh: clang-format is not installed (scripts/setup.sh installs it)" >&2; exit 1; }

files=()
while IFS= read -r -d '' file; do
    files+=("$file")
done < <(if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
             git ls-files -z -- '*.cpp' '*.h'
         else
             find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0
         fi)
((${#files[@]})) || { echo "Every C++ file is formatted by .clang-format"; exit 0; }

# Starting clang-format costs far more than checking a file (it loads the
# clang libraries: about 60 ms, against some 5 ms a file), so each core gets
# one run over an equal share of the files. A share that fails is checked
# again file by file, which names its unformatted files without reading
# clang-format's messages.
jobs=$(nproc)
share=$(((${#files[@]} + jobs - 1) / jobs))
check_share='
    format=$1
    shift
    "$format" --dry-run -Werror -- "$@" >/dev/null 2>&1 && exit 0
    for file; do
        "$format" --dry-run -Werror -- "$file" >/dev/null 2>&1 || printf "%s\0" "$file"
    done'
unformatted=()
while IFS= read -r -d '' file; do
    unformatted+=("$file")
done < <(printf '%s\0' "${files[@]}" |
             xargs -0 -P "$jobs" -n "$share" bash -c "$check_share" check_share "$format" |
             sort -z)
if ((${#unformatted[@]})); then
    printf 'Not formatted by .clang-format: %s\n' "${unformatted[@]}" >&2
    echo "Format them: clang-format -i ${unformatted[*]}" >&2
    exit 1
fi
echo "Every C++ file is formatted by .clang-format"
