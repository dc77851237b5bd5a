#!/usr/bin/env bash
# Usage: runshares.sh SHARES SUITE [QTEST OPTIONS...]
#
# Runs a QtTest suite as SHARES processes side by side: each takes every SHARES-th of the
# test functions and data rows the suite lists (-datatags). For suites that spend their time
# waiting on a paced line (a simulator on a pseudo-terminal, receive windows, retries), so that
# the waits overlap while the suite still holds a single place among the tests ctest runs at
# once. Every row still runs, in a fresh process of its share. Prints each share's output in
# turn and fails when any share fails.
set -uo pipefail
shares=$1
suite=$2
shift 2

listing=$("$suite" -datatags) || {
    echo "$listing"
    echo "runshares: $suite -datatags failed" >&2
    exit 1
}
entries=()
while IFS= read -r line; do
    [ -z "$line" ] && continue
    # "Class function" or "Class function data tag"
    read -r _ function tag <<<"$line"
    if [ -n "$tag" ]; then
        entries+=("$function:$tag")
    else
        entries+=("$function")
    fi
done <<<"$listing"
if [ ${#entries[@]} -eq 0 ]; then
    echo "runshares: $suite lists no test functions" >&2
    exit 1
fi
[ "$shares" -gt ${#entries[@]} ] && shares=${#entries[@]}

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
pids=()
for ((s = 0; s < shares; ++s)); do
    share=()
    for ((i = s; i < ${#entries[@]}; i += shares)); do
        share+=("${entries[i]}")
    done
    "$suite" "$@" "${share[@]}" >"$logs/$s" 2>&1 &
    pids+=($!)
done
failed=0
for ((s = 0; s < shares; ++s)); do
    wait "${pids[s]}"
    rc=$?
    echo "=== share $((s + 1)) of $shares (exit code $rc)"
    cat "$logs/$s"
    [ $rc -ne 0 ] && failed=1
done
echo "runshares: ${#entries[@]} rows in $shares shares"
exit $failed
