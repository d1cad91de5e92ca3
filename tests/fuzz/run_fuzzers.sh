#!/usr/bin/env bash
# Runs every fuzz target for a bounded time on a scratch copy of its committed corpus and
# fails when any of them finds a crash or a failed check.
#   run_fuzzers.sh <build folder> [seconds]
# Paths handed to the fuzzers are absolute: the name fuzzer works in its own folder.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-30}
work="$build/fuzz-run"

# Longest inputs: a user file of about ten records, one answer, a few hundred keys, a label
# file of a few hundred labels, a template file of a few dozen sheets.
declare -A max_len=([fuzz_user_records]=16384 [fuzz_names]=255 [fuzz_line_entry]=4096
    [fuzz_label_text]=16384 [fuzz_templates]=8192)
targets=(fuzz_user_records fuzz_names fuzz_line_entry fuzz_label_text fuzz_templates)

rm -rf "$work"
declare -A pids
for target in "${targets[@]}"; do
    mkdir -p "$work/$target/corpus" "$work/$target/artifacts"
    cp "$here/corpus/$target/"* "$work/$target/corpus/"
    "$build/tests/fuzz/$target" -max_total_time="$seconds" -max_len="${max_len[$target]}" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/$target/artifacts/" "$work/$target/corpus" \
        >"$work/$target/log" 2>&1 &
    pids[$target]=$!
done

status=0
passed=0
for target in "${targets[@]}"; do
    log="$work/$target/log"
    if wait "${pids[$target]}"; then
        summary=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
        echo "$target: ok; $summary"
        passed=$((passed + 1))
        grep -E '^stat::(number_of_executed_units|new_units_added|peak_rss_mb)' "$log" |
            sed "s/^/    /"
    else
        status=1
        echo "$target: FAILED; log $log"
        grep -m 3 -E 'fuzz check failed|ERROR: |runtime error|SUMMARY' "$log" | sed "s/^/    /"
        grep -E '^artifact_prefix=' "$log" | sed "s/^.*; /    /"
    fi
done
echo "fuzz: $passed passed, $((${#targets[@]} - passed)) failed"
exit $status
