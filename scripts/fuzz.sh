#!/usr/bin/env bash
# Fuzzes one target of tests/Fuzz with libFuzzer for a while.
# Usage: scripts/fuzz.sh TARGET [SECONDS] [LIBFUZZER OPTIONS...]
#   TARGET   a fuzz target (the name of a tests/Fuzz/*Fuzz.cpp, e.g. DcxFuzz)
#   SECONDS  how long to fuzz (default 60)
#   options  passed to libFuzzer as they are, e.g. -fork=1 -ignore_crashes=1 or -jobs=2
# Builds TARGET with clang 16 in build-fuzz/ (the libraries with coverage, AddressSanitizer
# and UndefinedBehaviorSanitizer; each source compiled on its own, outside unity batches), then runs TARGET on a working copy of its corpus in
# build-fuzz/corpus/TARGET/, seeded from tests/Fuzz/corpus/TARGET/ and kept from run to run; the
# committed corpus is never written. Crash inputs go to build-fuzz/crashes/TARGET/. The exit code is
# libFuzzer's: 0 when the time ran out with no finding.
# A target may have sanitizer options of its own in tests/Fuzz/TARGET.asan-options (one line,
# colon-separated, as ASAN_OPTIONS takes them); they come before any ASAN_OPTIONS already set,
# which therefore win where both name an option.
# FUZZ_JOBS sets the build's parallel jobs (default: the number of cores).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage="usage: scripts/fuzz.sh TARGET [SECONDS] [LIBFUZZER OPTIONS...]"

targets=()
for src in "$root"/tests/Fuzz/*Fuzz.cpp; do
  targets+=("$(basename "$src" .cpp)")
done
if [ $# -lt 1 ] || [[ " ${targets[*]} " != *" $1 "* ]]; then
  echo "$usage" >&2
  echo "targets: ${targets[*]}" >&2
  exit 2
fi
target="$1"
seconds="${2:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
  echo "fuzz.sh: SECONDS must be a whole number, not '$seconds'" >&2
  echo "$usage" >&2
  exit 2
fi
shift
[ $# -gt 0 ] && shift

# clang 16 and its runtime libraries (libFuzzer and the sanitizers), only when missing.
bash "$root/scripts/setup.sh" clang-16 libclang-rt-16-dev

dir="$root/build-fuzz"
export CCACHE_BASEDIR="$root"
mkdir -p "$dir"
# Several runs may start at once (one per target); the lock lets one build at a time, and each run
# builds only its own target over the shared libraries.
(
  flock 9
  if [ ! -f "$dir/build.ninja" ]; then
    CC=clang-16 CXX=clang++-16 cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DZK_FUZZ=ON -DZK_BUILD_BENCH=OFF -DZK_UNITY=OFF >/dev/null
  fi
  cmake --build "$dir" --target "$target" -- -j"${FUZZ_JOBS:-$(nproc)}"
) 9>"$dir/.build-lock"

corpus="$dir/corpus/$target"
crashes="$dir/crashes/$target"
mkdir -p "$corpus" "$crashes"
cp -R "$root/tests/Fuzz/corpus/$target/." "$corpus/"
echo "fuzz: $target for $seconds s on $corpus"
echo "fuzz: crash inputs go to $crashes/"

export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
options_file="$root/tests/Fuzz/$target.asan-options"
if [ -f "$options_file" ]; then
  own="$(tr -d '\n' < "$options_file")"
  export ASAN_OPTIONS="$own${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  echo "fuzz: ASAN_OPTIONS=$ASAN_OPTIONS (from tests/Fuzz/$target.asan-options)"
fi
# The sanitizer runtime does not find an older LLVM's symbolizer by itself; without one, stacks
# show bare addresses.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ]; then
  for s in llvm-symbolizer-16 llvm-symbolizer; do
    if command -v "$s" >/dev/null; then
      export ASAN_SYMBOLIZER_PATH="$(command -v "$s")"
      break
    fi
  done
fi
status=0
"$dir/tests/Fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$crashes/" "$@" "$corpus" || status=$?
found=$(find "$crashes" -type f | wc -l)
echo "fuzz: $target ended with status $status; $found file(s) in $crashes/"
exit "$status"
