#!/usr/bin/env bash
# Holds two builds' scans against each other: for each row of settings below,
# both twinsift-scan programs scan the same drives, and the lists (all but
# the two lines with the clock) and every counter must be the same.
#
#   bench/same_lists.sh OLD_SCAN NEW_SCAN [--tree DIR] [--usr]
#
# OLD_SCAN and NEW_SCAN are twinsift-scan programs of the two builds. The
# drives are the bench tree's c/ and d/ (bench/make_tree), and /usr as C:
# with --usr. Prints one line per row and ends with status 1 when any differs.
set -euo pipefail
old=${1:?old twinsift-scan}
new=${2:?new twinsift-scan}
shift 2
tree=${TWINSIFT_BENCH_TREE:-/tmp/twinsift-bench-tree}
usr=0
while (($#)); do
    case $1 in
        --tree) tree=$2; shift 2 ;;
        --usr) usr=1; shift ;;
        *) echo "same_lists.sh: unknown argument '$1'" >&2; exit 2 ;;
    esac
done

common=(--set StopCount=0 --set MinSize=1 --set MaxSize=0 --set SameCrc=0 --set SameName=0
        --set SameDate=0 --set SameSize=1 --set "FileMask0=*" --set "IncDir0=*")
# One row per line: a name, then the --set pairs over the common ones.
# shellcheck disable=SC2016
rows='
size+crc             SameCrc=1
name                 SameSize=0 SameName=1
size+name+date       SameName=1 SameDate=1 WhichDate=0
access date          SameDate=1 WhichDate=2
two masks and a rem  FileMask0=*.TXT FileMask1=REM_-_all FileMask2=* FileMask3=*.JPG
masks end at empty   FileMask0=*.C FileMask1= FileMask2=*
excluded dirs        ExDir0=?:\PROJECTS\P1* ExDir1=*\DEEP\L2\* ExDir2=D:\MIRROR\
included dirs        IncDir0=*\P0*\* IncDir1=D:\*
no included dir      IncDir0=
excluded files       ExcludeFile0=*.LOG ExcludeFile1=A*.TXT
attributes 6         FileAttr=6
attributes 33        FileAttr=33
size range           MinSize=1000 MaxSize=50000
date range           MinDate=1/15/2021 MaxDate=1/31/2021
stop at 700          StopCount=700 SameCrc=1
'
status=0
run() { # drives... -- sets...
    local program=$1 out=$2
    shift 2
    "$program" "$@" >"$out" 2>"$out.err" || true
}
compare() { # name args...
    local name=$1
    shift
    run "$old" "$work/old" "$@"
    run "$new" "$work/new" "$@"
    if cmp -s <(head -n -2 "$work/old") <(head -n -2 "$work/new") &&
       cmp -s <(grep '^counts' "$work/old.err") <(grep '^counts' "$work/new.err") &&
       [[ -s $work/new ]]; then
        printf '  same     %-22s %6d lines  %s\n' "$name" "$(wc -l <"$work/new")" \
            "$(grep '^walk' "$work/old.err" | awk '{ print $2 }') -> $(grep '^walk' "$work/new.err" | awk '{ print $2 }') s"
    else
        printf '  DIFFERS  %-22s\n' "$name"
        diff <(head -n -2 "$work/old"; grep '^counts' "$work/old.err") \
             <(head -n -2 "$work/new"; grep '^counts' "$work/new.err") | head -10
        status=1
    fi
}
work=$(mktemp -d /tmp/twinsift-same.XXXXXX)
trap 'rm -rf "$work"' EXIT
drives=(--drive "C=$tree/c" --drive "D=$tree/d" --set Drives=11)
echo "== $tree"
while read -r name sets; do
    [[ -n $name ]] || continue
    label=$name
    args=()
    for pair in $sets; do
        if [[ $pair == *=* ]]; then args+=(--set "${pair//_/ }"); else label+=" $pair"; fi
    done
    compare "$label" "${drives[@]}" "${common[@]}" "${args[@]}"
done < <(sed 's/  \+/\t/' <<<"$rows" | awk -F'\t' 'NF { gsub(/ /, "_", $1); print $1, $2 }')
if ((usr)); then
    echo "== /usr"
    compare "size+crc" --drive C=/usr --set Drives=1 "${common[@]}" --set SameCrc=1
    compare "name" --drive C=/usr --set Drives=1 "${common[@]}" --set SameSize=0 --set SameName=1
fi
exit $status
