#!/usr/bin/env bash
# Draws the program's icon into packaging/icons (the files the installation puts into the
# desktop's icon theme), on the offscreen platform (no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTELVAR_TESTS=OFF -DSTELVAR_BENCH=OFF >/dev/null
cmake --build build --target stelvar-icon
QT_QPA_PLATFORM=offscreen build/tools/icon/stelvar-icon packaging/icons
