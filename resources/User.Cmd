#!/bin/sh
# User.Cmd: Twinsift runs this script for User Function (F9), and for a
# double click when the Operation page chooses "UserCmd".
#   $1  the file (a host path; an archive member is "archive->member")
#   $2  A for a text file, B for any other file
#   $3  the size in bytes
#
# This example writes a short report on the file (its details, its type and
# its SHA-256 checksum, to tell twins apart for certain) and opens it in the
# desktop's text viewer. Replace it with what you need, for example:
#
#   exec x-terminal-emulator --working-directory="$(dirname -- "$1")"
#       (a terminal in the file's folder)
#   exec gimp -- "$1"
#       (a program of your choice)
#
# Always write "$1" in double quotes, and put -- before it where a command
# takes options: a file name may hold blanks, quotes, $ or a leading '-'.

file=$1
# xdg-open takes no "--": a name that looks like an option gets a "./".
case $file in -*) file=./$file ;; esac
kind=${2:-B}
size=${3:-0}

dir=$(mktemp -d "${TMPDIR:-/tmp}/twinsift-user.XXXXXX") || exit 1
# Copies of earlier runs go once they are a day old.
find "${TMPDIR:-/tmp}" -maxdepth 1 -name 'twinsift-user.*' -mmin +1440 -exec rm -rf -- {} + 2>/dev/null
report="$dir/File report.txt"

{
    printf 'File:  %s\n' "$file"
    printf 'Kind:  %s\n' "$( [ "$kind" = A ] && echo text || echo other)"
    printf 'Size:  %s bytes\n\n' "$size"
    case $file in
    *-\>*)
        printf 'This is a member of the archive %s.\n' "${file%%->*}"
        ;;
    *)
        ls -l -- "$file"
        command -v file >/dev/null 2>&1 && file -b -- "$file"
        printf '\nSHA-256: '
        sha256sum <"$file" | cut -d' ' -f1
        ;;
    esac
} >"$report" 2>&1

if [ -n "$DISPLAY$WAYLAND_DISPLAY" ] && command -v xdg-open >/dev/null 2>&1; then
    exec xdg-open "$report"
fi
cat -- "$report"
