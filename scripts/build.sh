#!/usr/bin/env bash
# Configures and builds into build/ (or $TWINSIFT_BUILD_DIR): every target, or
# the ones named as arguments.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TWINSIFT_BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for target in "$@"; do
    targets+=(--target "$target")
done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
