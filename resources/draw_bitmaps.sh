#!/usr/bin/env bash
# Draws the program's bitmaps into bitmaps/ with ImageMagick. The images are
# committed; run this only to change them. 32 x 32 tool-bar images in the
# sixteen standard colours, without anti-aliasing so that the key colour
# (pink, 255 0 255) stays exact and reads as transparent.
set -euo pipefail
cd "$(dirname "$0")/bitmaps"

key='rgb(255,0,255)'
white='rgb(255,255,255)' black='rgb(0,0,0)' blue='rgb(0,0,255)' red='rgb(255,0,0)'
yellow='rgb(255,255,0)' cyan='rgb(0,255,255)' gray='rgb(131,131,131)' dblue='rgb(0,0,170)'
dred='rgb(128,0,0)' dgreen='rgb(0,146,0)' brown='rgb(128,128,0)' pale='rgb(204,204,204)'
mono=DejaVu-Sans-Mono-Bold

icon() { # name, then draw arguments
    local name=$1
    shift
    convert -size 32x32 "xc:$key" +antialias "$@" -type Palette "BMP3:$name.bmp"
}

page() { # left top right bottom: a page with a folded corner
    echo "fill $white stroke $black polygon $1,$2 $(($3 - 6)),$2 $3,$(($2 + 6)) $3,$4 $1,$4"
}

# 1001 Settings: a notebook with its spiral binding and tabs.
icon 1001-settings -strokewidth 1 \
    -draw "fill $yellow stroke $black rectangle 24,5 29,11" \
    -draw "fill $cyan stroke $black rectangle 24,13 29,19" \
    -draw "fill $white stroke $black rectangle 6,2 25,29" \
    -draw "stroke $dblue line 10,9 21,9 line 10,13 21,13 line 10,17 21,17 line 10,21 18,21" \
    -draw "fill $gray stroke $black rectangle 3,5 8,7 rectangle 3,11 8,13 rectangle 3,17 8,19 rectangle 3,23 8,25"

# 1002 Find: a magnifying glass.
icon 1002-find -strokewidth 1 \
    -draw "stroke $brown stroke-width 5 line 19,19 28,28" \
    -draw "fill $cyan stroke $black stroke-width 3 circle 13,13 13,4" \
    -draw "fill $white stroke none rectangle 9,8 11,10"

# 1003 Open: a text page to view.
icon 1003-open -strokewidth 1 \
    -draw "$(page 6 2 25 29)" \
    -draw "stroke $black line 19,2 19,8 line 19,8 25,8" \
    -draw "stroke $dblue line 9,12 22,12 line 9,16 22,16 line 9,20 22,20 line 9,24 17,24"

# 1004 Info: the letter i in a blue disc.
icon 1004-info \
    -draw "fill $blue stroke $dblue circle 16,16 16,2" \
    -draw "fill $white stroke none rectangle 14,13 18,25 rectangle 12,13 18,15 rectangle 12,23 20,25" \
    -draw "fill $white stroke none circle 16,8 16,6"

# 1005 Delete: a waste bin.
icon 1005-delete -strokewidth 1 \
    -draw "fill $pale stroke $black polygon 8,9 24,9 22,29 10,29" \
    -draw "stroke $gray line 12,12 13,26 line 16,12 16,26 line 20,12 19,26" \
    -draw "fill $gray stroke $black rectangle 5,5 27,8 rectangle 13,2 19,5"

# 1006 Scan: a start arrow, white on the button's green.
icon 1006-scan -strokewidth 1 \
    -draw "fill $white stroke $black polygon 7,3 27,16 7,29" \
    -draw "fill $yellow stroke none polygon 11,11 19,16 11,21"

# 1007 Abort: a stop sign, ringed in white to stand out on the button's red.
icon 1007-abort -strokewidth 1 \
    -draw "fill $white stroke $white polygon 10,1 22,1 31,10 31,22 22,31 10,31 1,22 1,10" \
    -draw "fill $red stroke $dred polygon 11,4 21,4 28,11 28,21 21,28 11,28 4,21 4,11" \
    -draw "fill $white stroke none rectangle 8,14 24,18"

# 1008 Rexx: a command file, its comment opener on top.
icon 1008-rexx -strokewidth 1 \
    -draw "$(page 5 2 26 29)" \
    -draw "stroke $black line 20,2 20,8 line 20,8 26,8" \
    -font "$mono" -pointsize 11 -draw "fill $dred stroke none text 8,14 '/*'" \
    -draw "stroke $dgreen line 8,19 22,19 line 8,23 19,23 line 8,27 22,27"

# 1009 Folder: a folder.
icon 1009-folder -strokewidth 1 \
    -draw "fill $brown stroke $black polygon 2,8 11,8 14,11 29,11 29,27 2,27" \
    -draw "fill $yellow stroke $black polygon 5,15 31,15 28,27 2,27"

# 1010 Copy: two pages, one over the other.
icon 1010-copy -strokewidth 1 \
    -draw "$(page 3 2 19 22)" \
    -draw "stroke $dblue line 6,9 15,9 line 6,13 15,13" \
    -draw "$(page 12 9 28 29)" \
    -draw "stroke $dblue line 15,16 25,16 line 15,20 25,20 line 15,24 22,24"

# 333 The frame icon: twin pages joined by an equals sign.
icon 333-icon -strokewidth 1 \
    -draw "$(page 1 4 13 28)" \
    -draw "$(page 19 4 31 28)" \
    -draw "stroke $dblue line 3,13 10,13 line 3,17 10,17 line 3,21 10,21" \
    -draw "stroke $dblue line 21,13 28,13 line 21,17 28,17 line 21,21 28,21" \
    -draw "fill $red stroke none rectangle 14,12 18,14 rectangle 14,18 18,20"

# 7777 The about box's banner: the name in large red letters on pale gray.
convert -size 311x46 "xc:$pale" \
    -font DejaVu-Sans-Bold -pointsize 34 -gravity center \
    -fill "$dred" -draw "text 2,2 'Twinsift'" \
    -fill "$red" -draw "text 0,0 'Twinsift'" \
    -colors 16 -type Palette BMP3:7777-banner.bmp
