#!/usr/bin/env bash
# Screenshots of the twelve settings notebook pages under Xvfb with a window
# manager, for looking at the layout: notebook_screenshots.sh OUTDIR [SCALE]
# [SCREEN]. SCALE is QT_SCALE_FACTOR (1.5 for a larger font), SCREEN the Xvfb
# screen (give a larger one with a larger scale). Needs xvfb-run, openbox and
# ImageMagick's import; the settings tests must be built.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TWINSIFT_BUILD_DIR:-$top/build}
out=${1:?output folder}
scale=${2:-1}
screen=${3:-1280x800x24}
mkdir -p "$out"
for page in $(seq 1 12); do
    # Each page runs in its own display; the pauses let the window manager
    # and the window settle before the picture is taken.
    timeout 30 xvfb-run -a -s "-screen 0 $screen" bash -c '
        openbox >/dev/null 2>&1 &
        wm=$!
        sleep 0.7
        QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR='"$scale"' TWINSIFT_PAGE='"$page"' TWINSIFT_SHOW_MS=2500 \
            "'"$build"'/tests/settings_tests" --gtest_also_run_disabled_tests \
            --gtest_filter="*ShowsAPageForAScreenshot*" >/dev/null 2>&1 &
        shown=$!
        sleep 2
        import -window root "'"$out"'/page'"$page"'.png"
        wait $shown
        kill $wm'
done
echo "pages in $out"
