#!/usr/bin/env bash
# Installs what the build, the tests and the program need on a Debian machine.
set -euo pipefail
packages=(cmake g++ make qt6-base-dev libgtest-dev libgmock-dev zlib1g-dev unzip zip
          xvfb xauth xdg-utils)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
