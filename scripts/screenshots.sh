#!/usr/bin/env bash
# Renders the main window and every editor to PNG files under docs/,
# on the offscreen platform (no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTELVAR_TESTS=OFF -DSTELVAR_BENCH=OFF >/dev/null
cmake --build build --target stelvar-screenshots
QT_QPA_PLATFORM=offscreen build/tools/screenshots/stelvar-screenshots docs
