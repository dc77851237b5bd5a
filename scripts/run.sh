#!/usr/bin/env bash
# Builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTELVAR_TESTS=OFF -DSTELVAR_BENCH=OFF >/dev/null
cmake --build build --target stelvar stelvar-boardsim
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ] && [ "$(uname)" = Linux ]; then
    echo "stelvar: built build/src/app/stelvar, but no display is available to show it (set DISPLAY, or run under Xvfb)" >&2
    exit 1
fi
exec build/src/app/stelvar "$@"
