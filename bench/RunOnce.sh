#!/usr/bin/env bash
# Runs one benchmark program once, as CTest does for every program in bench/ (label "bench"): one
# repetition of each of its benchmarks at the shortest time, a single iteration unless the
# benchmark fixes its own count, with HOME and XDG_* in a scratch folder. It measures nothing; it
# fails when the program does not end with status 0 (a failed work check aborts), when a benchmark
# stopped with an error (SkipWithError), or when no benchmark ran. On failure it prints the
# program's output and the errors.
# Usage: RunOnce.sh PROGRAM
set -u
program="${1:?usage: RunOnce.sh PROGRAM}"
work="$(mktemp -d /tmp/zkbench-once-XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/config" "$work/runtime" && chmod 700 "$work/runtime"
fail() {
  echo "$(basename "$program"): $*" >&2
  echo "--- output ---" >&2
  cat "$work/out.txt" >&2
  exit 1
}
HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
  PLAT_INSTANCE_LOCK="$work/runtime/instance.lock" \
  "$program" --benchmark_min_time=0 --benchmark_repetitions=1 \
  --benchmark_out="$work/run.json" --benchmark_out_format=json > "$work/out.txt" 2>&1
status=$?
[ "$status" = 0 ] || fail "exited with status $status"
[ -s "$work/run.json" ] || fail "wrote no results"
runs=$(grep -c '"run_type": "iteration"' "$work/run.json")
[ "$runs" -gt 0 ] || fail "ran no benchmark"
if grep -q '"error_occurred": true' "$work/run.json"; then
  grep -B10 -A1 '"error_occurred": true' "$work/run.json" | grep -E '"(name|error_message)"' >> "$work/out.txt"
  fail "a benchmark stopped with an error"
fi
echo "$(basename "$program"): benchmarks run once: $runs"
