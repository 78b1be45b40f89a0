#!/usr/bin/env bash
# Runs our scan and the duplicate finders that Debian packages on the same
# generated tree, with a warm cache (or, with --cold, with the page cache
# dropped before every run: root only), and prints per program the median time
# and peak memory of several runs and their ratio to ours.
#
#   bench/compare.sh [--files N] [--seed S] [--runs R] [--tree DIR] [--build DIR]
#                    [--only NAME[,NAME...]] [--keep DIR] [--cold] [--both] [--usr]
#
# --both (root only) runs it all warm and then cold and ends with one table of
# the figures side by side: the whole scan warm and cold against every peer,
# the walk against its floor, the peak memory, /usr (with --usr: our scan and
# jdupes over /usr, warm) and the list commands of a full list
# (twinsift-window-waits, where the build has the windows).
#
# Our scan runs with same size and same CRC-32 on and same name off, over the
# tree's two top directories mapped as drives C: and D:, through the in-memory
# list (twinsift) and, where the build has the windows, through the real list
# box offscreen (twinsift-window). The peers run recursively over the same two
# directories with their defaults for a full content comparison, empty files
# left out (as our minimum size 1 does), and write their result to a file,
# which is only counted and compared with ours. The walk's floor is
# `find -type f -printf '%s %T@ %p\n'` over the same directories (one status
# per file, what any walk must do); our walk phase is set against it. Then the
# CRC pass's speed on cached large files. --only names the peers to run (ours
# and the floor always run).
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
files=100000
seed=1
runs=3
tree=${TWINSIFT_BENCH_TREE:-/tmp/twinsift-bench-tree}
build=${TWINSIFT_BUILD_DIR:-$top/build}
only=""
keep=""
cold=0
both=0
usr=0
summary=""

usage() { sed -n '2,27p' "$0" | sed 's/^# \{0,1\}//'; exit "${1:-0}"; }
while (($#)); do
    case $1 in
        --files) files=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --tree) tree=$2; shift 2 ;;
        --build) build=$2; shift 2 ;;
        --only) only=$2; shift 2 ;;
        --keep) keep=$2; shift 2 ;;
        --cold) cold=1; shift ;;
        --both) both=1; shift ;;
        --usr) usr=1; shift ;;
        --summary) summary=$2; shift 2 ;; # used by --both: the figures as key=value lines
        -h|--help) usage 0 ;;
        *) echo "compare.sh: unknown argument '$1'" >&2; usage 2 >&2 ;;
    esac
done
tree=$(realpath -m -- "$tree")
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "compare.sh: --runs needs a positive number" >&2; exit 2; }

say() { printf '%s\n' "$*" >&2; }

# --- warm and cold in one run ---------------------------------------------------
# Runs this script twice (its reports go to stderr), then /usr and the list
# commands, and prints the figures side by side.
if ((both)); then
    [[ $(id -u) -eq 0 ]] || { echo "compare.sh: --both drops the page cache and needs root" >&2; exit 2; }
    figures=$(mktemp -d /tmp/twinsift-both.XXXXXX)
    trap 'rm -rf "$figures"' EXIT
    common=(--files "$files" --seed "$seed" --runs "$runs" --tree "$tree" --build "$build")
    [[ -z $only ]] || common+=(--only "$only")
    "$0" "${common[@]}" --summary "$figures/warm" >&2
    "$0" "${common[@]}" --cold --summary "$figures/cold" >&2
    scan=$build/bench/twinsift-scan
    if ((usr)); then
        say "== /usr, warm (median of $runs runs after one to warm the cache)"
        usr_twinsift=("$scan" --drive C=/usr --set Drives=1 --set "FileMask0=*" --set "IncDir0=*"
                      --set SameSize=1 --set SameCrc=1 --set SameName=0 --set SameDate=0
                      --set StopCount=0 --set MinSize=1 --set MaxSize=0)
        usr_jdupes=(jdupes -r -q /usr)
        for name in twinsift jdupes; do
            declare -n usr_cmd="usr_$name"
            if command -v "${usr_cmd[0]}" >/dev/null; then
                "${usr_cmd[@]}" >/dev/null 2>&1 || true
                : >"$figures/usr_$name.times"
                for ((i = 1; i <= runs; i++)); do
                    /usr/bin/time -f '%e %M' -o "$figures/usr.time" "${usr_cmd[@]}" >/dev/null 2>&1 || true
                    cat "$figures/usr.time" >>"$figures/usr_$name.times"
                    say "   /usr $name run $i: $(cat "$figures/usr.time") (s, KiB)"
                done
            fi
            unset -n usr_cmd
        done
    fi
    waits=$build/bench/twinsift-window-waits
    if cmake --build "$build" --target twinsift-window-waits -j"$(nproc)" >/dev/null 2>&1 && [[ -x $waits ]]; then
        say "== the list commands of a full list (twinsift-window-waits)"
        "$waits" --runs "$runs" >"$figures/waits" 2>/dev/null || true
    fi
    python3 - "$figures" "$runs" <<'EOF'
import os, statistics, sys
figures, runs = sys.argv[1], sys.argv[2]
def load(name):
    values = {}
    path = os.path.join(figures, name)
    if os.path.exists(path):
        for line in open(path):
            key, _, value = line.strip().partition("=")
            values[key] = value
    return values
warm, cold = load("warm"), load("cold")
peers = ["jdupes", "fdupes", "rmlint", "rdfind", "duff"]
def f(values, key):
    try:
        return float(values[key])
    except (KeyError, ValueError):
        return None
def fastest(values):
    best = None
    for peer in peers:
        secs = f(values, peer + "_secs")
        if secs is not None and (best is None or secs < best[1]):
            best = (peer, secs)
    return best
rows = []
for mode, values in (("warm", warm), ("cold cache", cold)):
    ours = f(values, "twinsift_secs")
    if ours is None:
        continue
    others = ", ".join(f"{p} {f(values, p + '_secs'):.2f}" for p in peers
                       if f(values, p + "_secs") is not None)
    best = fastest(values)
    ratio = f"{ours / best[1]:.2f} of {best[0]}" if best and best[1] > 0 else ""
    same = all(values.get(p + "_same", "1") == "1" for p in peers if p + "_secs" in values)
    if not same:
        ratio += "; NOT the same files"
    rows.append((f"whole scan, {mode} (s)", f"{ours:.2f}", others, ratio))
    walk, floor = f(values, "walk_secs"), f(values, "find_floor_secs")
    if walk is not None and floor:
        rows.append((f"walk, {mode} (s)", f"{walk:.2f}", f"find floor {floor:.2f}",
                     f"{walk / floor:.2f} of the floor"))
    if mode == "warm":
        mib, jd = f(values, "twinsift_mib"), f(values, "jdupes_mib")
        rows.append(("peak memory, this tree (MiB)", f"{mib:.1f}", f"jdupes {jd:.1f}" if jd else "",
                     f"{mib / jd:.2f}" if jd else ""))
        rows.append(("files in duplicate groups", values.get("twinsift_files", "?"),
                     "expected " + values.get("expected", "?"), ""))
def median_of(name):
    path = os.path.join(figures, f"usr_{name}.times")
    if not os.path.exists(path):
        return None
    pairs = [line.split() for line in open(path) if line.strip()]
    if not pairs:
        return None
    return (statistics.median(float(p[0]) for p in pairs),
            statistics.median(float(p[1]) / 1024 for p in pairs))
ours_usr, jdupes_usr = median_of("twinsift"), median_of("jdupes")
if ours_usr:
    other = f"jdupes {jdupes_usr[0]:.2f} s, {jdupes_usr[1]:.1f} MiB" if jdupes_usr else ""
    ratio = (f"{ours_usr[0] / jdupes_usr[0]:.2f}, {ours_usr[1] / jdupes_usr[1]:.2f}"
             if jdupes_usr else "")
    rows.append(("/usr, warm (s, MiB)", f"{ours_usr[0]:.2f}, {ours_usr[1]:.1f}", other, ratio))
waits = os.path.join(figures, "waits")
if os.path.exists(waits):
    for line in open(waits):
        for command in ("Tag All 'D'eleted", "Untag All", "Tag by search", "Save Contents",
                        "Restore Contents"):
            if line.startswith(command):
                done, shown, turn, bar, summary = line[24:].split()
                rows.append((f"{command}, 32,701 lines, Yes To All (s)", done,
                             f"shown after {shown} s, longest UI turn {turn} ms",
                             f"{bar} bar and {summary} summary states painted"))
print()
print(f"Figures side by side (medians of {runs} runs; ratios to the fastest peer)")
header = ("", "Twinsift", "peers", "ratio")
widths = [max(len(r[i]) for r in rows + [header]) for i in range(4)]
for r in [header] + rows:
    print(" | ".join(cell.ljust(widths[i]) for i, cell in enumerate(r)).rstrip())
EOF
    exit 0
fi

# --- the tree ----------------------------------------------------------------
tree_matches() {
    [[ -f $tree/tree.json ]] && python3 - "$tree/tree.json" "$files" "$seed" <<'EOF'
import json, sys
info = json.load(open(sys.argv[1]))
sys.exit(0 if info["files"] == int(sys.argv[2]) and info["seed"] == int(sys.argv[3]) else 1)
EOF
}
if ! tree_matches; then
    say "== building the tree: $files files, seed $seed, in $tree"
    "$top/bench/make_tree" --files "$files" --seed "$seed" --force "$tree" >&2
fi
expected=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["expected"]["files_in_groups"])' "$tree/tree.json")

# --- our program ---------------------------------------------------------------
if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
say "== building twinsift-scan in $build"
cmake --build "$build" --target twinsift-scan -j"$(nproc)" >/dev/null
scan=$build/bench/twinsift-scan
# The same scan through the real list box, where the build has the windows.
scan_window=$build/bench/twinsift-scan-window
targets=$(cmake --build "$build" --target help 2>/dev/null || true)
if [[ $targets == *twinsift-scan-window* ]]; then
    cmake --build "$build" --target twinsift-scan-window -j"$(nproc)" >/dev/null
else
    scan_window=""
fi

# --- tools -------------------------------------------------------------------
# The peers and GNU time are Debian packages; as root, missing ones are
# installed here, as the project's scripts install what they need.
missing=()
[[ -x /usr/bin/time ]] || missing+=(time)
for peer in jdupes fdupes rmlint rdfind duff; do
    if [[ -z $only || ,$only, == *,$peer,* ]] && ! command -v "$peer" >/dev/null; then
        missing+=("$peer")
    fi
done
if ((${#missing[@]})) && [[ $(id -u) -eq 0 ]] && command -v apt-get >/dev/null; then
    say "== installing ${missing[*]}"
    apt-get update -qq >/dev/null 2>&1 || true
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" \
        >/dev/null 2>&1 || say "   apt-get could not install them all"
fi

# --- timing --------------------------------------------------------------------
# One measurement: wall seconds and peak resident KiB of the command, into $1.
if [[ -x /usr/bin/time ]]; then
    measure() { local out=$1; shift; /usr/bin/time -f '%e %M' -o "$out" "$@"; }
else
    # Without GNU time: the wall clock and the child's ru_maxrss.
    measure() {
        local out=$1; shift
        python3 - "$out" "$@" <<'EOF'
import resource, subprocess, sys, time
start = time.monotonic()
code = subprocess.call(sys.argv[2:])
wall = time.monotonic() - start
with open(sys.argv[1], "w") as handle:
    handle.write(f"{wall:.2f} {resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss}\n")
sys.exit(code)
EOF
    }
fi

work=$(mktemp -d /tmp/twinsift-compare.XXXXXX)
trap 'rm -rf "$work"' EXIT
C=$tree/c
D=$tree/d

# --- the programs --------------------------------------------------------------
# For each program: the command into `cmd`, and where its result goes: `to`
# stdout (the result is its standard output) or a file named in the command.
# $1 is the result file.
cmd_twinsift() {
    cmd=("$scan" --drive "C=$C" --drive "D=$D"
        --set Drives=11 --set "FileMask0=*" --set "IncDir0=*"
        --set SameSize=1 --set SameCrc=1 --set SameName=0 --set SameDate=0
        --set StopCount=0 --set MinSize=1 --set MaxSize=0)
    to=stdout
}
cmd_twinsift_window() {
    cmd_twinsift "$1"
    cmd[0]=$scan_window
}
cmd_find_floor() { cmd=(find "$C" "$D" -type f -printf '%s %T@ %p\n'); to=stdout; }
cmd_jdupes() { cmd=(jdupes -r -q "$C" "$D"); to=stdout; }
cmd_fdupes() { cmd=(fdupes -r -q -n "$C" "$D"); to=stdout; }
# rmlint writes rmlint.sh and rmlint.json into the working directory unless
# told otherwise: only the duplicate-file list, in fdupes form.
cmd_rmlint() { cmd=(rmlint -T df -o "fdupes:$1" "$C" "$D"); to=file; }
cmd_rdfind() { cmd=(rdfind -outputname "$1" "$C" "$D"); to=file; }
cmd_duff() { cmd=(duff -r -z -q "$C" "$D"); to=stdout; }

# The files a program reports in duplicate groups, from its result: how many,
# and a digest of the sorted host paths, so that the sets can be compared.
files_found() {
    python3 - "$1" "$2" "$C" "$D" <<'EOF'
import hashlib, re, sys
form, result, c_root, d_root = sys.argv[1:5]
roots = {b"C": c_root.encode(), b"D": d_root.encode()}
paths = []
with open(result, "rb") as handle:
    for line in handle:
        line = line.rstrip(b"\n")
        if form.startswith("twinsift"):  # entry lines begin with a blank; the path at "X:\"
            if line.startswith(b" "):
                at = line.find(b":\\", 20) - 1
                paths.append(roots[line[at:at + 1]] + b"/" + line[at + 3:].replace(b"\\", b"/"))
        elif form == "rdfind":  # "duptype id depth size device inode priority name"
            if line and not line.startswith(b"#"):
                paths.append(line.split(None, 7)[7])
        elif form == "duff":  # a header line per cluster, then its files
            if line and not re.match(rb"^[0-9]+ files in cluster ", line):
                paths.append(line)
        elif line:  # fdupes form: the files of a set, a blank line after it
            paths.append(line)
print(len(paths), hashlib.sha1(b"\n".join(sorted(paths))).hexdigest()[:12])
EOF
}

# shellcheck disable=SC2034
programs=(twinsift twinsift_window find_floor jdupes fdupes rmlint rdfind duff)
declare -A package=([twinsift]="" [twinsift_window]="" [find_floor]="" [jdupes]=jdupes [fdupes]=fdupes
                    [rmlint]=rmlint [rdfind]=rdfind [duff]=duff)

wanted() {
    [[ $1 == twinsift_window && -z $scan_window ]] && return 1
    [[ -z $only || $1 == twinsift* || $1 == find_floor || ,$only, == *,$1,* ]]
}

# --- the cache -------------------------------------------------------------------
if ((cold)); then
    [[ $(id -u) -eq 0 ]] || { echo "compare.sh: --cold drops the page cache and needs root" >&2; exit 2; }
    # Before every run: what is cached comes from the disk again.
    drop_cache() { sync; echo 3 >/proc/sys/vm/drop_caches; }
    cache_state="cold cache (dropped before every run)"
else
    say "== warming the cache"
    find "$C" "$D" -type f -print0 | xargs -0 -n 2000 cat >/dev/null
    drop_cache() { :; }
    cache_state="warm cache"
fi

# --- runs ----------------------------------------------------------------------
declare -A secs mib found digest
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for name in "${programs[@]}"; do
    wanted "$name" || continue
    if [[ -n ${package[$name]} ]] && ! command -v "$name" >/dev/null; then
        say "-- $name: not installed (apt-get install ${package[$name]})"
        continue
    fi
    : >"$work/$name.times"
    for ((i = 1; i <= runs; i++)); do
        result=$work/$name.out
        rm -f "$result"
        "cmd_$name" "$result"
        stdout=/dev/null
        [[ $to == stdout ]] && stdout=$result
        drop_cache
        # Runs in the scratch directory, so nothing lands in the caller's.
        if ! (cd "$work" && measure "$work/$name.time" "${cmd[@]}") >"$stdout" 2>"$result.err"; then
            say "-- $name: run $i failed"
            sed 's/^/   /' "$result.err" >&2
        fi
        cat "$work/$name.time" >>"$work/$name.times"
        if [[ $name == twinsift ]]; then
            awk '$1 == "walk" { print $2 }' "$result.err" >>"$work/walk.times"
        fi
        say "   $name run $i: $(cat "$work/$name.time") (s, KiB)"
    done
    secs[$name]=$(awk '{ print $1 }' "$work/$name.times" | median)
    mib[$name]=$(awk '{ print $2 / 1024 }' "$work/$name.times" | median)
    [[ $name == find_floor ]] && continue # lists every file, no duplicates
    read -r "found[$name]" "digest[$name]" < <(files_found "$name" "$result")
    if [[ -n $keep ]]; then
        mkdir -p "$keep"
        cp "$result" "$keep/$name.out"
        cp "$result.err" "$keep/$name.err"
    fi
done

# --- report --------------------------------------------------------------------
[[ -n ${secs[twinsift]:-} ]] || { say "compare.sh: our scan did not run"; exit 1; }
echo
echo "Tree: $tree ($files files, seed $seed), $cache_state, median of $runs runs"
echo "Expected files in duplicate groups: $expected"
echo
printf '%-16s %9s %9s %10s %9s %9s\n' program seconds "vs ours" "peak MiB" "vs ours" files
for name in "${programs[@]}"; do
    [[ -n ${secs[$name]:-} && $name != find_floor ]] || continue
    flag=""
    [[ ${found[$name]} == "$expected" ]] || flag="  (expected $expected)"
    [[ $name == twinsift || ${digest[$name]} == "${digest[twinsift]}" ]] || flag="$flag (not the files we list)"
    if [[ $name == twinsift* ]] && grep -qF '/* List Box Is FULL */' "$work/$name.out"; then
        flag="$flag (list box full)"
    fi
    awk -v n="${name/_/-}" -v s="${secs[$name]}" -v m="${mib[$name]}" -v s0="${secs[twinsift]}" -v m0="${mib[twinsift]}" \
        -v f="${found[$name]}" -v flag="$flag" \
        'BEGIN { printf "%-16s %9.2f %8.2fx %10.1f %8.2fx %9s%s\n", n, s, (s0 > 0 ? s / s0 : 0), m, (m0 > 0 ? m / m0 : 0), f, flag }'
done
if [[ -n ${secs[find_floor]:-} ]]; then
    walk_secs=$(median <"$work/walk.times")
    echo
    awk -v w="$walk_secs" -v f="${secs[find_floor]}" 'BEGIN {
        printf "Walk floor (find -type f -printf, one status per file): %.2f s\n", f
        printf "  our walk phase %.2f s = %.2fx the floor (target <= 0.7x: %s)\n", w, (f > 0 ? w / f : 0), (w <= 0.7 * f ? "met" : "MISSED")
    }'
fi
echo
echo "Our phases (last run):"
sed 's/^/  /' "$work/twinsift.out.err"

# CRC-32 speed on cached data: one group of four identical 256 MiB files,
# which the CRC pass must read whole, on one drive of their own.
crc_dir=$tree-crc
if [[ ! -f $crc_dir/c/d.bin ]]; then
    say "== making $crc_dir (4 x 256 MiB)"
    rm -rf "$crc_dir"
    mkdir -p "$crc_dir/c"
    head -c $((256 << 20)) /dev/urandom >"$crc_dir/c/a.bin"
    for copy in b c d; do cp "$crc_dir/c/a.bin" "$crc_dir/c/$copy.bin"; done
fi
cat "$crc_dir"/c/*.bin >/dev/null
crc_bytes=$(cat "$crc_dir"/c/*.bin | wc -c)
: >"$work/crc.times"
for ((i = 1; i <= runs; i++)); do
    "$scan" --drive "C=$crc_dir/c" --set Drives=1 --set "FileMask0=*" --set "IncDir0=*" \
        --set SameSize=1 --set SameCrc=1 --set SameName=0 --set StopCount=0 >/dev/null 2>"$work/crc.err"
    awk '$1 == "crc" && $2 == "pass" { print $3 }' "$work/crc.err" >>"$work/crc.times"
done
crc_secs=$(median <"$work/crc.times")
echo
awk -v b="$crc_bytes" -v s="$crc_secs" 'BEGIN {
    printf "CRC pass over %.0f MiB of cached files (whole reads): %.3f s, %.2f GB/s\n", b / 1048576, s, (s > 0 ? b / s / 1e9 : 0)
}'

# The targets: at most a quarter of the fastest peer's time with a warm cache
# (0.28 with a cold one), at most its peak memory.
fastest=""
for name in "${programs[@]}"; do
    [[ $name == twinsift* || $name == find_floor || -z ${secs[$name]:-} ]] && continue
    if [[ -z $fastest ]] || awk -v a="${secs[$name]}" -v b="${secs[$fastest]}" 'BEGIN { exit !(a < b) }'; then
        fastest=$name
    fi
done
if [[ -n $fastest ]]; then
    echo
    share=$([[ $cold == 1 ]] && echo 0.28 || echo 0.25)
    awk -v p="$fastest" -v s="${secs[$fastest]}" -v m="${mib[$fastest]}" -v s0="${secs[twinsift]}" -v m0="${mib[twinsift]}" -v q="$share" 'BEGIN {
        printf "Fastest peer: %s, %.2f s, %.1f MiB\n", p, s, m
        printf "  time   %s: ours %.2f s, target <= %.2f s (%.2f of its time)\n", (s0 <= q * s ? "met   " : "MISSED"), s0, q * s, q
        printf "  memory %s: ours %.1f MiB, target <= %.1f MiB\n", (m0 <= m ? "met   " : "MISSED"), m0, m
    }'
fi

# The figures for --both.
if [[ -n $summary ]]; then
    {
        echo "expected=$expected"
        echo "walk_secs=${walk_secs:-}"
        for name in "${programs[@]}"; do
            [[ -n ${secs[$name]:-} ]] || continue
            echo "${name}_secs=${secs[$name]}"
            echo "${name}_mib=${mib[$name]}"
            echo "${name}_files=${found[$name]:-}"
            same=0
            [[ ${digest[$name]:-} == "${digest[twinsift]:-}" ]] && same=1
            echo "${name}_same=$same"
        done
    } >"$summary"
fi
