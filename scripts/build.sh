#!/usr/bin/env bash
# Configures and builds into build/ (or $TWINSIFT_BUILD_DIR): every target, or
# the ones named as arguments. $TWINSIFT_CMAKE_ARGS holds further arguments for
# cmake, separated by blanks (e.g. -DTWINSIFT_SANITIZE=ON).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TWINSIFT_BUILD_DIR:-$top/build}
read -r -a extra <<<"${TWINSIFT_CMAKE_ARGS:-}"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" >/dev/null
targets=()
for target in "$@"; do
    targets+=(--target "$target")
done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
