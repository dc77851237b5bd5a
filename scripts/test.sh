#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, warnings as
# errors, and runs every test headless through ctest.
#
# The test build uses clang with precompiled Qt headers: on the 2-core machine it builds in
# less than half the time g++ takes for the same tree, with the same two sanitizers (the
# program's own build, scripts/run.sh, and the package stay with g++). STELVAR_TEST_CXX=g++
# builds the tests with g++ instead, into build-test-g++.
set -euo pipefail
cd "$(dirname "$0")/.."
compiler=${STELVAR_TEST_CXX:-clang++}
build=build-test
if [ "$compiler" = clang++ ]; then
    # clang's sanitizer runtimes and lld come in packages of their own.
    scripts/deps.sh clang libclang-rt-dev lld
else
    scripts/deps.sh
    build=build-test-$(basename "$compiler")
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER="$compiler" \
    -DSTELVAR_SANITIZE=ON -DSTELVAR_WERROR=ON -DSTELVAR_PCH=ON >/dev/null
cmake --build "$build"
cd "$build"
# Most suites wait on paced lines and windows for much of their time: three at once keep
# both cores busy.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j3
