#!/usr/bin/env bash
# Installs the Debian packages the build needs, and any named as arguments, when any is missing.
set -euo pipefail
packages=(g++ cmake ninja-build qt6-base-dev qt6-serialport-dev "$@")
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "stelvar: missing packages ${missing[*]}; install them as root: apt-get install ${missing[*]}" >&2
    exit 1
fi
echo "stelvar: installing ${missing[*]}" >&2
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
