#!/usr/bin/env bash
# Starts the program without any screen: it must say that it needs a graphical
# session and how to get one, end with status 1 (not a signal), and leave
# neither a core file nor a profile behind.
# Usage: no_screen_test.sh <program>
set -uo pipefail
program=$(realpath "${1:?usage: no_screen_test.sh <program>}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# Bounded: a program that waits for a screen instead of ending fails here.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM TWINSIFT_HOME="$work" \
    timeout 60 "$program" >"$work/out" 2>"$work/err"
status=$?
failed=0
if [ "$status" -ne 1 ]; then
    echo "ended with status $status, not 1" >&2
    failed=1
fi
for text in "needs a graphical session" "xvfb-run"; do
    grep -qF "$text" "$work/err" || { echo "no \"$text\" on stderr" >&2; failed=1; }
done
left=$(ls -A "$work" | grep -vxE 'out|err' || true)
if [ -n "$left" ]; then
    echo "left behind: $left" >&2
    failed=1
fi
if [ "$failed" -ne 0 ]; then
    echo "--- stderr:" >&2
    cat "$work/err" >&2
    exit 1
fi
echo "Without a screen the program says so and ends with status 1"
