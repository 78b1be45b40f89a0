#!/usr/bin/env bash
# Runs our scan and the duplicate finders that Debian packages on the same
# generated tree, with a warm cache (or, with --cold, with the page cache
# dropped before every run: root only), and prints per program the median time
# and peak memory of several runs and their ratio to ours.
#
#   bench/compare.sh [--files N] [--seed S] [--runs R] [--tree DIR] [--build DIR]
#                    [--only NAME[,NAME...]] [--keep DIR] [--cold] [--both] [--usr]
#                    [--shape usr] [--no-two-cores]
#
# The runs go round: ours, then each peer, then ours again, so that a drift
# of the machine's load biases no ratio; each ratio to ours is the median of
# the ratios of the runs made side by side. Every time is printed with the
# CPU time (user + system) beside it. A second round runs ours and jdupes on
# two cores only (taskset -c 0,1), unless --no-two-cores. --shape usr makes
# and scans a tree shaped like /usr instead (small folders, files of 64 KiB
# to 1 MiB).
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
# which is only counted and compared with ours. The walk's floors are
# `find -type f -printf '%s %T@ %p\n'` over the same directories (one status
# per file, one thread) and bench/walk_floor.c (getdents64 and statx and
# nothing else, on five threads: what any walk must ask the system); our walk
# phase is set against them. Then the CRC pass's speed on cached large files.
# --only names the peers to run (ours and the floors always run).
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
shape=""
two_cores=1
summary=""

usage() { sed -n '2,37p' "$0" | sed 's/^# \{0,1\}//'; exit "${1:-0}"; }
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
        --shape) shape=$2; shift 2 ;;
        --no-two-cores) two_cores=0; shift ;;
        --summary) summary=$2; shift 2 ;; # used by --both: the figures as key=value lines
        -h|--help) usage 0 ;;
        *) echo "compare.sh: unknown argument '$1'" >&2; usage 2 >&2 ;;
    esac
done
[[ -z $shape || $shape == usr ]] || { echo "compare.sh: --shape takes usr" >&2; exit 2; }
if [[ $shape == usr && -z ${TWINSIFT_BENCH_TREE:-} && $tree == /tmp/twinsift-bench-tree ]]; then
    tree=/tmp/twinsift-bench-usr
fi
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
    [[ -z $shape ]] || common+=(--shape "$shape")
    ((two_cores)) || common+=(--no-two-cores)
    "$0" "${common[@]}" --summary "$figures/warm" >&2
    "$0" "${common[@]}" --cold --summary "$figures/cold" >&2
    scan=$build/bench/twinsift-scan
    if ((usr)); then
        say "== /usr, warm (median of $runs pairs after one to warm the cache)"
        usr_twinsift=("$scan" --drive C=/usr --set Drives=1 --set "FileMask0=*" --set "IncDir0=*"
                      --set SameSize=1 --set SameCrc=1 --set SameName=0 --set SameDate=0
                      --set StopCount=0 --set MinSize=1 --set MaxSize=0)
        usr_jdupes=(jdupes -r -q /usr)
        if command -v jdupes >/dev/null; then
            "${usr_twinsift[@]}" >/dev/null 2>&1 || true
            jdupes -r -q /usr >/dev/null 2>&1 || true
            : >"$figures/usr_twinsift.times"
            : >"$figures/usr_jdupes.times"
            # In pairs, ours then jdupes, as the tree's runs go.
            for ((i = 1; i <= runs; i++)); do
                for name in twinsift jdupes; do
                    declare -n usr_cmd="usr_$name"
                    /usr/bin/time -f '%e %M %U %S' -o "$figures/usr.time" "${usr_cmd[@]}" \
                        >"$figures/usr_$name.out" 2>/dev/null || true
                    cat "$figures/usr.time" >>"$figures/usr_$name.times"
                    say "   /usr $name run $i: $(cat "$figures/usr.time") (s, KiB, user, system)"
                    unset -n usr_cmd
                done
            done
            # The same files in both lists: ours as host paths under /usr.
            python3 - "$figures" <<'PYEOF' >"$figures/usr_same"
import hashlib, sys
figures = sys.argv[1]
def ours():
    for line in open(f"{figures}/usr_twinsift.out", "rb"):
        line = line.rstrip(b"\n")
        if line.startswith(b" "):
            at = line.find(b":\\", 20) - 1
            yield b"/usr/" + line[at + 3:].replace(b"\\", b"/")
def theirs():
    for line in open(f"{figures}/usr_jdupes.out", "rb"):
        line = line.rstrip(b"\n")
        if line:
            yield line
a, b = set(ours()), set(theirs())
# What jdupes lists alone: this program never enters a hidden folder
# (a name with a leading dot) nor examines a hidden file.
hidden = [p for p in b - a if any(part.startswith(b".") for part in p.split(b"/"))]
print(1 if a == b else 0, len(a), len(b), len(b - a), len(hidden), len(a - b))
PYEOF
        fi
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
    paired = f(values, "jdupes_ratio")
    if paired is not None:
        ratio += f"; {paired:.2f} of jdupes, paired"
    same = all(values.get(p + "_same", "1") == "1" for p in peers if p + "_secs" in values)
    if not same:
        ratio += "; NOT the same files"
    rows.append((f"whole scan, {mode} (s)", f"{ours:.2f}", others, ratio))
    cpu, jd_cpu = f(values, "twinsift_cpu"), f(values, "jdupes_cpu")
    if cpu is not None:
        rows.append((f"CPU time of it, {mode} (s)", f"{cpu:.2f}",
                     f"jdupes {jd_cpu:.2f}" if jd_cpu else "",
                     f"{cpu / jd_cpu:.2f}" if jd_cpu else ""))
    two, two_jd = f(values, "two_core_twinsift_secs"), f(values, "two_core_jdupes_secs")
    if two is not None:
        two_ratio = f(values, "two_core_ratio")
        rows.append((f"whole scan on 2 cores, {mode} (s)", f"{two:.2f}",
                     f"jdupes {two_jd:.2f}" if two_jd else "",
                     f"{two_ratio:.2f} of jdupes, paired" if two_ratio is not None else ""))
        read_floor, floor_ratio = f(values, "two_core_floor_secs"), f(values, "two_core_floor_ratio")
        if read_floor is not None:
            rows.append((f"read floor on 2 cores, {mode} (s)", f"{read_floor:.2f}",
                         f"jdupes {two_jd:.2f}" if two_jd else "",
                         f"{floor_ratio:.2f} of jdupes, paired" if floor_ratio is not None else ""))
    walk, floor, bare = f(values, "walk_secs"), f(values, "find_floor_secs"), f(values, "walk_floor_secs")
    if walk is not None and (floor or bare):
        floors = ", ".join(x for x in (f"find {floor:.3f}" if floor else "",
                                       f"bare walk, 5 threads {bare:.3f}" if bare else "") if x)
        rows.append((f"walk, {mode} (s)", f"{walk:.3f}", floors,
                     f"{walk / bare:.2f} of the bare walk" if bare else f"{walk / floor:.2f} of find"))
    if mode == "warm":
        mib, jd = f(values, "twinsift_mib"), f(values, "jdupes_mib")
        rows.append(("peak memory, this tree (MiB)", f"{mib:.1f}", f"jdupes {jd:.1f}" if jd else "",
                     f"{mib / jd:.2f}" if jd else ""))
        rows.append(("files in duplicate groups", values.get("twinsift_files", "?"),
                     "expected " + values.get("expected", "?"), ""))
def runs_of(name):
    path = os.path.join(figures, f"usr_{name}.times")
    if not os.path.exists(path):
        return []
    return [[float(x) for x in line.split()] for line in open(path) if line.strip()]
ours_usr, jdupes_usr = runs_of("twinsift"), runs_of("jdupes")
if ours_usr:
    secs = statistics.median(r[0] for r in ours_usr)
    mib = statistics.median(r[1] / 1024 for r in ours_usr)
    cpu = statistics.median(r[2] + r[3] for r in ours_usr)
    other, ratio = "", ""
    if jdupes_usr:
        jd_secs = statistics.median(r[0] for r in jdupes_usr)
        jd_mib = statistics.median(r[1] / 1024 for r in jdupes_usr)
        jd_cpu = statistics.median(r[2] + r[3] for r in jdupes_usr)
        paired = statistics.median(a[0] / b[0] for a, b in zip(ours_usr, jdupes_usr) if b[0] > 0)
        other = f"jdupes {jd_secs:.2f} s, {jd_mib:.1f} MiB, CPU {jd_cpu:.2f} s"
        ratio = f"{paired:.2f} paired, {mib / jd_mib:.2f} of its memory"
    same_path = os.path.join(figures, "usr_same")
    if os.path.exists(same_path):
        same, n_ours, n_theirs, theirs_only, hidden, ours_only = open(same_path).read().split()
        ratio += ("; the same files" if same == "1" else
                  f"; NOT the same files: ours {n_ours}, its {n_theirs}; {theirs_only} only its"
                  f" ({hidden} hidden or in hidden folders), {ours_only} only ours")
    rows.append(("/usr, warm (s, MiB, CPU s)", f"{secs:.2f}, {mib:.1f}, {cpu:.2f}", other, ratio))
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
    [[ -f $tree/tree.json ]] && python3 - "$tree/tree.json" "$files" "$seed" "$1" <<'EOF'
import json, sys
info = json.load(open(sys.argv[1]))
same = (info["files"] == int(sys.argv[2]) and info["seed"] == int(sys.argv[3])
        and info.get("shape", "") == sys.argv[4])
sys.exit(0 if same else 1)
EOF
}
if ! tree_matches "$shape"; then
    say "== building the tree: $files files, seed $seed${shape:+, shaped like /$shape}, in $tree"
    "$top/bench/make_tree" --files "$files" --seed "$seed" ${shape:+--shape "$shape"} --force "$tree" >&2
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
# One measurement: wall seconds, peak resident KiB, user and system seconds
# of the command, into $1.
if [[ -x /usr/bin/time ]]; then
    # GNU time gives the memory and the CPU; the wall clock is read here, to
    # the microsecond: time's own is in hundredths, an eighth of the bare walk.
    measure() {
        local out=$1 start end status=0
        shift
        start=$(date +%s%N)
        /usr/bin/time -f '%M %U %S' -o "$out.usage" "$@" || status=$?
        end=$(date +%s%N)
        printf '%s %s\n' "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", (b - a) / 1e9 }')" \
            "$(tail -n 1 "$out.usage")" >"$out"
        return "$status"
    }
else
    # Without GNU time: the wall clock and the child's rusage.
    measure() {
        local out=$1; shift
        python3 - "$out" "$@" <<'EOF'
import resource, subprocess, sys, time
start = time.monotonic()
code = subprocess.call(sys.argv[2:])
wall = time.monotonic() - start
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
with open(sys.argv[1], "w") as handle:
    handle.write(f"{wall:.3f} {usage.ru_maxrss} {usage.ru_utime:.2f} {usage.ru_stime:.2f}\n")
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
cmd_walk_floor() { cmd=("$walk_floor" -t 5 "$C" "$D"); to=stdout; }
cmd_read_floor() { cmd=("$walk_floor" -t 2 -r 4096 "$C" "$D"); to=stdout; }
cmd_jdupes() { cmd=(jdupes -r -q "$C" "$D"); to=stdout; }
cmd_fdupes() { cmd=(fdupes -r -q -n "$C" "$D"); to=stdout; }
# rmlint writes rmlint.sh and rmlint.json into the working directory unless
# told otherwise: only the duplicate-file list, in fdupes form.
# By default it takes this virtual disk for a rotating one and orders its
# reads by the disk's extents (fiemap): 112 s instead of 3.7 s here.
cmd_rmlint() { cmd=(rmlint -T df --without-fiemap -o "fdupes:$1" "$C" "$D"); to=file; }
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
programs=(twinsift twinsift_window find_floor walk_floor jdupes fdupes rmlint rdfind duff)
declare -A package=([twinsift]="" [twinsift_window]="" [find_floor]="" [walk_floor]="" [jdupes]=jdupes
                    [fdupes]=fdupes [rmlint]=rmlint [rdfind]=rdfind [duff]=duff)
floor() { [[ $1 == find_floor || $1 == walk_floor ]]; }

# The bare walk: a small C program, built here.
walk_floor=$work/walk_floor
cc -O2 -pthread -o "$walk_floor" "$top/bench/walk_floor.c" || walk_floor=""

wanted() {
    [[ $1 == twinsift_window && -z $scan_window ]] && return 1
    [[ $1 == walk_floor && -z $walk_floor ]] && return 1
    if [[ -n ${package[$1]} ]] && ! command -v "$1" >/dev/null; then
        return 1
    fi
    [[ -z $only || $1 == twinsift* ]] || floor "$1" || [[ ,$only, == *,$1,* ]]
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
# Round after round, each program once in every round (ours first): a drift
# of the machine's load during the runs falls on all of them alike, and the
# ratio of a peer's run to ours of the same round is taken pair by pair.
declare -A secs mib cpu ratio found digest
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
chosen=()
for name in "${programs[@]}"; do
    if wanted "$name"; then
        chosen+=("$name")
        : >"$work/$name.times"
    elif [[ -n ${package[$name]} && ( -z $only || ,$only, == *,$name,* ) ]] && ! command -v "$name" >/dev/null; then
        say "-- $name: not installed (apt-get install ${package[$name]})"
    fi
done
# One run of a program; its line of figures is added to $work/NAME.times
# (or to the file named by $2).
run_once() {
    local name=$1 times=${2:-$work/$1.times} prefix=${3:-}
    result=$work/$name.out
    rm -f "$result"
    "cmd_$name" "$result"
    stdout=/dev/null
    [[ $to == stdout ]] && stdout=$result
    drop_cache
    # Runs in the scratch directory, so nothing lands in the caller's.
    if ! (cd "$work" && measure "$work/$name.time" $prefix "${cmd[@]}") >"$stdout" 2>"$result.err"; then
        say "-- $name: run failed"
        sed 's/^/   /' "$result.err" >&2
    fi
    cat "$work/$name.time" >>"$times"
}
for ((i = 1; i <= runs; i++)); do
    for name in "${chosen[@]}"; do
        run_once "$name"
        if [[ $name == twinsift ]]; then
            awk '$1 == "walk" { print $2 }' "$result.err" >>"$work/walk.times"
        fi
        say "   $name run $i: $(tail -1 "$work/$name.times") (s, KiB, user, system)"
        if [[ $i == "$runs" ]] && ! floor "$name"; then
            read -r "found[$name]" "digest[$name]" < <(files_found "$name" "$result")
            if [[ -n $keep ]]; then
                mkdir -p "$keep"
                cp "$result" "$keep/$name.out"
                cp "$result.err" "$keep/$name.err"
            fi
        fi
    done
done
# The medians, and the median of the pairwise ratios to ours.
paired_ratio() { paste -d' ' "$1" "$2" | awk '$5 > 0 { print $1 / $5 }' | median; }
for name in "${chosen[@]}"; do
    secs[$name]=$(awk '{ print $1 }' "$work/$name.times" | median)
    mib[$name]=$(awk '{ print $2 / 1024 }' "$work/$name.times" | median)
    cpu[$name]=$(awk '{ print $3 + $4 }' "$work/$name.times" | median)
    ratio[$name]=$(paired_ratio "$work/twinsift.times" "$work/$name.times")
done

# --- two cores -----------------------------------------------------------------
# Ours and jdupes again in pairs, each on the same two cores: what a smaller
# machine, or a process held to two cores, would see.
if ((two_cores)) && command -v taskset >/dev/null && [[ -n ${secs[jdupes]:-} ]]; then
    : >"$work/two.twinsift.times"
    : >"$work/two.jdupes.times"
    : >"$work/two.read_floor.times"
    two_programs=(twinsift jdupes)
    # The floor of the round: the walk, then every candidate opened, its
    # first block read and closed, on two threads, nothing computed over it.
    [[ -z $walk_floor ]] || two_programs+=(read_floor)
    for ((i = 1; i <= runs; i++)); do
        for name in "${two_programs[@]}"; do
            run_once "$name" "$work/two.$name.times" "taskset -c 0,1"
            say "   $name on 2 cores, run $i: $(tail -1 "$work/two.$name.times") (s, KiB, user, system)"
        done
    done
    two_secs=$(awk '{ print $1 }' "$work/two.twinsift.times" | median)
    two_cpu=$(awk '{ print $3 + $4 }' "$work/two.twinsift.times" | median)
    two_jdupes=$(awk '{ print $1 }' "$work/two.jdupes.times" | median)
    two_ratio=$(paired_ratio "$work/two.twinsift.times" "$work/two.jdupes.times")
    if [[ -s $work/two.read_floor.times ]]; then
        two_floor=$(awk '{ print $1 }' "$work/two.read_floor.times" | median)
        two_floor_ratio=$(paired_ratio "$work/two.read_floor.times" "$work/two.jdupes.times")
    fi
fi

# --- report --------------------------------------------------------------------
[[ -n ${secs[twinsift]:-} ]] || { say "compare.sh: our scan did not run"; exit 1; }
echo
echo "Tree: $tree ($files files, seed $seed${shape:+, shaped like /$shape}), $cache_state, median of $runs rounds"
echo "Expected files in duplicate groups: $expected"
echo "Load when done: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 minutes)"
echo
printf '%-16s %9s %9s %9s %10s %9s %9s\n' program seconds "CPU s" "ours/it" "peak MiB" "vs ours" files
for name in "${chosen[@]}"; do
    floor "$name" && continue
    flag=""
    [[ ${found[$name]} == "$expected" ]] || flag="  (expected $expected)"
    [[ $name == twinsift || ${digest[$name]} == "${digest[twinsift]}" ]] || flag="$flag (not the files we list)"
    if [[ $name == twinsift* ]] && grep -qF '/* List Box Is FULL */' "$work/$name.out"; then
        flag="$flag (list box full)"
    fi
    awk -v n="${name/_/-}" -v s="${secs[$name]}" -v c="${cpu[$name]}" -v r="${ratio[$name]}" -v m="${mib[$name]}" \
        -v m0="${mib[twinsift]}" -v f="${found[$name]}" -v flag="$flag" \
        'BEGIN { printf "%-16s %9.2f %9.2f %9.2f %10.1f %8.2fx %9s%s\n", n, s, c, r, m, (m0 > 0 ? m / m0 : 0), f, flag }'
done
if [[ -n ${two_secs:-} ]]; then
    echo
    awk -v s="$two_secs" -v c="$two_cpu" -v j="$two_jdupes" -v r="$two_ratio" 'BEGIN {
        printf "On 2 cores (taskset -c 0,1): ours %.2f s (CPU %.2f s), jdupes %.2f s: %.2f of it, paired\n", s, c, j, r
    }'
    [[ -z ${two_floor:-} ]] || awk -v f="$two_floor" -v r="$two_floor_ratio" 'BEGIN {
        printf "  read floor (bench/walk_floor.c -r 4096: every candidate opened, 4 KiB read, closed, on 2 threads): %.2f s: %.2f of jdupes, paired\n", f, r
    }'
fi
walk_secs=$(median <"$work/walk.times")
echo
[[ -z ${secs[find_floor]:-} ]] || awk -v w="$walk_secs" -v f="${secs[find_floor]}" 'BEGIN {
    printf "Walk floor, one thread (find -type f -printf, one status per file): %.3f s; our walk %.2fx it\n", f, (f > 0 ? w / f : 0)
}'
[[ -z ${secs[walk_floor]:-} ]] || awk -v w="$walk_secs" -v f="${secs[walk_floor]}" 'BEGIN {
    printf "Walk floor, bare (getdents64 + statx on 5 threads, bench/walk_floor.c): %.3f s\n", f
    printf "  our walk phase %.3f s = %.2fx the bare walk (target <= 1.5x: %s)\n", w, (f > 0 ? w / f : 0), (w <= 1.5 * f ? "met" : "MISSED")
}'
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

# The targets, against jdupes (paired): the whole scan at most 0.20 of its
# time warm or cold (0.22 on a tree of a million files), 0.40 on two cores,
# at most its CPU time, and at most its peak memory (half of it on a tree of
# a million files).
if [[ -n ${secs[jdupes]:-} ]]; then
    echo
    big=$((files >= 1000000))
    share=$( ((big)) && echo 0.22 || echo 0.20)
    memory=$( ((big)) && echo 0.5 || echo 1.0)
    met() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }' && echo "met   " || echo "MISSED"; }
    echo "Targets against jdupes ($(cut -d' ' -f1 /proc/loadavg) load):"
    printf '  time      %s: %.2f of its time, target <= %s\n' "$(met "${ratio[jdupes]}" "$share")" "${ratio[jdupes]}" "$share"
    printf '  CPU time  %s: ours %.2f s, its %.2f s\n' "$(met "${cpu[twinsift]}" "${cpu[jdupes]}")" "${cpu[twinsift]}" "${cpu[jdupes]}"
    mem_limit=$(awk -v m="${mib[jdupes]}" -v q="$memory" 'BEGIN { print m * q }')
    printf '  memory    %s: ours %.1f MiB, target <= %.1f MiB\n' "$(met "${mib[twinsift]}" "$mem_limit")" "${mib[twinsift]}" "$mem_limit"
    if [[ -n ${two_ratio:-} ]]; then
        printf '  2 cores   %s: %.2f of its time, target <= 0.40\n' "$(met "$two_ratio" 0.40)" "$two_ratio"
    fi
fi

# The figures for --both.
if [[ -n $summary ]]; then
    {
        echo "expected=$expected"
        echo "walk_secs=${walk_secs:-}"
        [[ -z ${two_secs:-} ]] || echo "two_core_twinsift_secs=$two_secs"
        [[ -z ${two_jdupes:-} ]] || echo "two_core_jdupes_secs=$two_jdupes"
        [[ -z ${two_ratio:-} ]] || echo "two_core_ratio=$two_ratio"
        [[ -z ${two_floor:-} ]] || echo "two_core_floor_secs=$two_floor"
        [[ -z ${two_floor_ratio:-} ]] || echo "two_core_floor_ratio=$two_floor_ratio"
        for name in "${chosen[@]}"; do
            [[ -n ${secs[$name]:-} ]] || continue
            echo "${name}_secs=${secs[$name]}"
            echo "${name}_cpu=${cpu[$name]}"
            echo "${name}_ratio=${ratio[$name]}"
            echo "${name}_mib=${mib[$name]}"
            echo "${name}_files=${found[$name]:-}"
            same=0
            [[ ${digest[$name]:-} == "${digest[twinsift]:-}" ]] && same=1
            echo "${name}_same=$same"
        done
    } >"$summary"
fi
