#!/usr/bin/env bash
# Checks that every #include in the program's folders points down the layers:
#   platform < engine < listops, uicl < dialogs, settings < mainwindow
# uicl stands on platform and resources, never on the engine; Qt headers
# belong to uicl and resources alone, so everything above them talks to the
# screen through uicl. The compiler cannot see this on its own: every target
# has the source root on its include path.
# It also holds the engine to its subsystem folders.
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

# The engine's subsystems, a folder each (README.md says what each holds):
# every engine source lives in one, so a new subsystem is named here too.
engine_subsystems=" scan zip profile programs command_file list messages files state text "
engine_root_files=" CMakeLists.txt "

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

if [ -d "$root/engine" ]; then
    while IFS= read -r file; do
        where=${file#"$root"/engine/}
        if [[ $where == */* ]]; then
            [[ $engine_subsystems == *" ${where%%/*} "* ]] ||
                fault "engine/$where: engine/${where%%/*} is not one of the engine's subsystems (layers_test.sh)"
        else
            [[ $engine_root_files == *" $where "* ]] ||
                fault "engine/$where: belongs in one of the engine's subsystem folders"
        fi
    done < <(find "$root/engine" -type f \( -name '*.h' -o -name '*.cpp' -o -name CMakeLists.txt \))
fi

if ((faults)); then
    echo "$faults fault(s) in the layers" >&2
    exit 1
fi
echo "Every include points down the layers"
