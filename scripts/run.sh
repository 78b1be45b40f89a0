#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" twinsift
build=${TWINSIFT_BUILD_DIR:-$top/build}
exec "$build/mainwindow/twinsift" "$@"
