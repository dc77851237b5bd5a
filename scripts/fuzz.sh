#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (AddressSanitizer and UndefinedBehaviorSanitizer
# in every library they link) in build-fuzz, writes the seed corpora, and runs the harnesses
# one after another, or FUZZ_JOBS of them at a time (one a core).
#
#   scripts/fuzz.sh [LIMIT] [HARNESS...]
#
# LIMIT is seconds per harness ("600", "600s"; default 60) or executions per harness
# ("10000000runs"; FUZZ_MAX_SECONDS, when set, also ends such a run after that many seconds).
# HARNESS names some of: answers receive settings sensor2 valve sensor cali watchdog (default
# all). Each harness keeps its corpus in build-fuzz/corpus/NAME; an input that crashes, leaks,
# hangs (10 s) or grows past 2 GB is kept in build-fuzz/artifacts/NAME and ends the script with
# exit code 1. Each run's figures are appended to build-fuzz/figures.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-fuzz

limit=${1:-60}
[ $# -gt 0 ] && shift
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] && harnesses=(answers receive settings sensor2 valve sensor cali watchdog)

case "$limit" in
    *runs) limitFlags=(-runs="${limit%runs}")
           [ -n "${FUZZ_MAX_SECONDS:-}" ] && limitFlags+=(-max_total_time="$FUZZ_MAX_SECONDS") ;;
    *s) limitFlags=(-max_total_time="${limit%s}") ;;
    *) limitFlags=(-max_total_time="$limit") ;;
esac

# libFuzzer and the sanitizer runtimes come with libclang-rt-dev.
scripts/deps.sh clang libclang-rt-dev
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DSTELVAR_FUZZ=ON -DSTELVAR_TESTS=OFF -DSTELVAR_BENCH=OFF -DSTELVAR_WERROR=ON \
    "${launcher[@]}" >/dev/null
targets=(stelvar-fuzzseeds)
for h in "${harnesses[@]}"; do targets+=("fuzz_$h"); done
cmake --build "$build" -j2 --target "${targets[@]}"

rm -rf "$build/seeds"
"$build/fuzz/stelvar-fuzzseeds" "$build/seeds"

# Inputs a little longer than a complete file, so over-long files are tried too.
maxLength() {
    case "$1" in
        answers | receive) echo 256 ;;
        settings) echo 960 ;;
        sensor2) echo 14464 ;;
        valve) echo 3664 ;;
        sensor) echo 5200 ;;
        cali) echo 2280 ;;
        watchdog) echo 392 ;;
    esac
}
seedsOf() {
    case "$1" in
        answers | receive) echo "$build/seeds/answers" ;;
        *) echo "$build/seeds/$1" ;;
    esac
}

# A short allocation context keeps the sanitizers' cost per allocation low; leaks are still
# found and reported.
export ASAN_OPTIONS=malloc_context_size=2:quarantine_size_mb=64:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
clangVersion=$(clang++ --version | head -1)
runHarness() {
    local h=$1
    mkdir -p "$build/corpus/$h" "$build/artifacts/$h"
    local log=$build/fuzz-$h.log status=0
    echo "fuzz_$h: ${limitFlags[*]}" >&2
    # shellcheck disable=SC2046
    if ! "$build/fuzz/fuzz_$h" "${limitFlags[@]}" -max_len="$(maxLength "$h")" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/artifacts/$h/" \
        "$build/corpus/$h" $(seedsOf "$h") >"$log" 2>&1; then
        echo "fuzz_$h failed; see $log and $build/artifacts/$h" >&2
        status=1
    fi
    local execs perSecond seconds files bytes
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    perSecond=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    seconds=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
    files=$(find "$build/corpus/$h" -type f | wc -l)
    bytes=$(du -sb "$build/corpus/$h" | cut -f1)
    echo "$(date -u +%F) fuzz_$h execs=${execs:-?} seconds=${seconds:-?} exec/s=${perSecond:-?}" \
        "corpus=${files} files/${bytes} bytes jobs=$jobs ($clangVersion)" |
        tee -a "$build/figures.txt"
    return $status
}

# FUZZ_JOBS harnesses run side by side; each is one process on one core.
jobs=${FUZZ_JOBS:-1}
status=0
running=0
for h in "${harnesses[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n || status=1
        running=$((running - 1))
    fi
    runHarness "$h" &
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
done
exit $status
