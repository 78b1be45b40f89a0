#!/bin/sh
# View.Cmd: Twinsift runs this script to show a file.
#   $1  the file (a host path; an archive member is "archive->member")
#   $2  A for a text file, B for any other file
#   $3  the size in bytes
# Edit it as you like; Twinsift neither waits for it nor reads what it prints.
#
# Text files with the names *.LOG and *.ERR (the deletion log and the error
# log) are shown as text. Their frames are drawn in code page 437 and the
# names in them are UTF-8, so each line that is not UTF-8 is converted from
# code page 437 and the others stay as they are: the box characters and the
# names both come out right. Every other file opens in the desktop's default
# program for its kind.

file=$1
# xdg-open takes no "--": a name that looks like an option gets a "./".
case $file in -*) file=./$file ;; esac
kind=${2:-B}

# A private folder for converted copies; they stay for a day, since the
# viewer may read them only after this script has ended.
scratch() {
    dir=$(mktemp -d "${TMPDIR:-/tmp}/twinsift-view.XXXXXX") || exit 1
    # Copies of earlier runs go once they are a day old.
    find "${TMPDIR:-/tmp}" -maxdepth 1 -name 'twinsift-view.*' -mmin +1440 -exec rm -rf -- {} + 2>/dev/null
}

# Shows a text file: in the desktop's text viewer, or in a pager when there
# is no desktop.
show_text() {
    if [ -n "$DISPLAY$WAYLAND_DISPLAY" ] && command -v xdg-open >/dev/null 2>&1; then
        exec xdg-open "$1"
    elif [ -t 1 ]; then
        exec "${PAGER:-less}" -- "$1"
    else
        exec cat -- "$1"
    fi
}

case $file in
*-\>*)
    # An archive member: open the archive itself.
    file=${file%%->*}
    kind=B
    ;;
esac

if [ ! -e "$file" ]; then
    scratch
    printf 'The file\n\n  %s\n\ndoes not exist (any more).\n' "$file" >"$dir/Not found.txt"
    show_text "$dir/Not found.txt"
fi

case $file in
*.[Ll][Oo][Gg] | *.[Ee][Rr][Rr])
    scratch
    name=$(basename -- "$file")
    copy=$dir/${name%.*}.txt
    if iconv -f UTF-8 -t UTF-8 <"$file" >/dev/null 2>&1; then
        cat <"$file" >"$copy"
    else
        # In a UTF-8 locale '.' matches no byte that is not UTF-8: grep
        # parts the lines, each keeps its number, and sort puts them back.
        {
            LC_ALL=C.UTF-8 grep -anx '.*' <"$file"
            LC_ALL=C.UTF-8 grep -anvx '.*' <"$file" | iconv -f CP437 -t UTF-8
        } | LC_ALL=C sort -t: -k1,1n | cut -d: -f2- >"$copy"
    fi
    show_text "$copy"
    ;;
esac

if [ "$kind" = A ] && ! command -v xdg-open >/dev/null 2>&1; then
    show_text "$file"
fi
exec xdg-open "$file"
