#!/usr/bin/env bash
# Checks that every #include in the program's folders points down the layers:
#   platform < engine < listops, uicl < dialogs, settings < mainwindow
# uicl stands on platform and resources, never on the engine; Qt headers
# belong to uicl and resources alone, so everything above them talks to the
# screen through uicl. The compiler cannot see this on its own: every target
# has the source root on its include path.
# It also holds the engine to its subsystem folders, and each of them (and
# each stage of the scan) to the engine folders below it; and no engine file
# may depend on another that depends back on it, however far round (a file
# here is a header with its source).
# Usage: layers_test.sh <source root>. Exits 1 and names each include that
# points the wrong way.
set -euo pipefail
root=${1:?usage: layers_test.sh <source root>}

# The project folders that each folder may include from (itself included).
declare -A allowed=(
    [platform]="platform"
    [engine]="engine platform"
    [listops]="listops engine platform"
    [resources]="resources platform"
    [uicl]="uicl platform resources"
    [dialogs]="dialogs engine uicl platform resources"
    [settings]="settings engine uicl platform resources"
    [mainwindow]="mainwindow dialogs settings listops engine uicl platform resources"
)
# The folders whose headers an include may name; bench/ and tests/ sit on
# top of everything and are included by nothing.
project="platform engine listops resources uicl dialogs settings mainwindow bench tests"
qt_folders=" uicl resources "

# The engine's subsystems, a folder each (README.md says what each holds),
# and the engine folders each may include from (itself included). The scan
# is a folder per stage, each on the stages before it. Every engine source
# lives in one of these folders, so a new one is named here too.
engine_below_scan="text files profile state messages zip list"
declare -A engine_allowed=(
    [text]="text"
    [files]="files"
    [profile]="profile"
    [state]="state profile"
    [messages]="messages profile text"
    [zip]="zip messages profile text"
    [programs]="programs files"
    [list]="list state profile text"
    [scan/tree]="scan/tree profile state text"
    [scan/members]="scan/members scan/tree files"
    [scan/context]="scan/context scan/members scan/tree $engine_below_scan"
    [scan/walk]="scan/walk scan/context scan/members scan/tree $engine_below_scan"
    [scan/listing]="scan/listing scan/context scan/members scan/tree $engine_below_scan"
    [scan/crc]="scan/crc scan/listing scan/context scan/members scan/tree $engine_below_scan"
    [scan/control]="scan/control scan/crc scan/listing scan/walk scan/context scan/members scan/tree $engine_below_scan"
    [command_file]="command_file list messages profile state text"
)
engine_root_files=" engine/CMakeLists.txt engine/scan/CMakeLists.txt "

include_name='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*)[>"]'
faults=0
fault() {
    echo "$1" >&2
    faults=$((faults + 1))
}

for folder in "${!allowed[@]}"; do
    [ -d "$root/$folder" ] || continue
    while IFS= read -r hit; do
        # hit: path:line:text
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        text=${rest#*:}
        where="${file#"$root"/}:$line"
        [[ $text =~ $include_name ]] || continue
        name=${BASH_REMATCH[1]}
        if [[ $name == *..* ]]; then
            fault "$where: includes $name: name headers from the source root, not by a relative path"
            continue
        fi
        first=${name%%/*}
        if [[ $name == Q* && $name != */* ]] || [[ $first == Qt* && $name == */* ]]; then
            [[ $qt_folders == *" $folder "* ]] ||
                fault "$where: includes the Qt header $name: only uicl and resources use Qt"
            continue
        fi
        [[ $name == */* && " $project " == *" $first "* ]] || continue
        [[ " ${allowed[$folder]} " == *" $first "* ]] ||
            fault "$where: includes $name: $folder may include only ${allowed[$folder]}"
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' \
        --include='*.h' --include='*.cpp' "$root/$folder" || true)
done

# Sets `found` to the engine folder of a path below engine/: "scan/walk" for
# engine/scan/walk/walk.h, "zip" for engine/zip/zip_delete.h, nothing for a
# file outside the folders.
engine_folder_of() {
    local where=${1#engine/}
    found=
    if [[ $where == scan/*/* ]]; then
        where=${where#scan/}
        found=scan/${where%%/*}
    elif [[ $where != scan/* && $where == */* ]]; then
        found=${where%%/*}
    fi
}

if [ -d "$root/engine" ]; then
    while IFS= read -r file; do
        where=${file#"$root"/}
        engine_folder_of "$where"
        [[ -n $found && -n ${engine_allowed[$found]+set} ]] ||
            [[ $engine_root_files == *" $where "* ]] ||
            fault "$where: belongs in one of the engine's subsystem folders (layers_test.sh)"
    done < <(find "$root/engine" -type f \( -name '*.h' -o -name '*.cpp' -o -name CMakeLists.txt \))

    edges=$(mktemp)
    trap 'rm -f "$edges"' EXIT
    while IFS= read -r hit; do
        file=${hit%%:*}
        text=${hit#*:}
        where=${file#"$root"/}
        [[ $text =~ $include_name ]] || continue
        name=${BASH_REMATCH[1]}
        engine_folder_of "$where"
        folder=$found
        [[ -n $folder && -n ${engine_allowed[$folder]+set} ]] || continue
        engine_folder_of "$name"
        [[ " ${engine_allowed[$folder]} " == *" $found "* ]] ||
            fault "$where: includes $name: engine/$folder may include only engine/{${engine_allowed[$folder]// /,}}"
        if [[ ${name%.*} != "${where%.*}" ]]; then
            echo "${where%.*} ${name%.*}" >>"$edges"
        fi
    done < <(grep -rE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"engine/' \
        --include='*.h' --include='*.cpp' "$root/engine" || true)
    # tsort names the files of each circle it finds; the first one is enough.
    if ! loop=$(tsort "$edges" 2>&1 >/dev/null); then
        circle=$(echo "$loop" | awk '/input contains a loop/ { n++; next } n == 1 { sub(/^tsort: /, ""); printf "%s ", $0 }')
        fault "engine files that depend on each other in a circle: ${circle% }"
    fi
fi

if ((faults)); then
    echo "$faults fault(s) in the layers" >&2
    exit 1
fi
echo "Every include points down the layers"
