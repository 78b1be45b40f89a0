#!/usr/bin/env bash
# Installs what the build, the tests and the program need on a Debian machine.
set -euo pipefail
# regina-rexx runs the command files that the tests write, as a user runs them;
# clang-format checks the layout of the tree (scripts/check_format.sh).
packages=(cmake g++ make qt6-base-dev libgtest-dev libgmock-dev zlib1g-dev unzip zip
          xvfb xauth xdg-utils regina-rexx clang-format)
# Another installation (an unattended upgrade, a second setup) may hold the
# package lock for a while: wait for it rather than fail, but not forever.
lock_wait_s=300
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    # sudo drops the environment; env hands the frontend setting through.
    apt=($sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=$lock_wait_s)
    echo "Installing ${missing[*]} (waiting up to $((lock_wait_s / 60)) minutes" \
         "if another package installation holds the lock)"
    "${apt[@]}" update -qq
    "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
