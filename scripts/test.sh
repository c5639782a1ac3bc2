#!/usr/bin/env bash
# Builds and runs every test. Usage: scripts/test.sh [--sanitize|--thread] [--ci] [--no-unity]
#   --sanitize  the AddressSanitizer + UndefinedBehaviorSanitizer build (what CI runs)
#   --thread    the ThreadSanitizer build in build-thread/ (tests, no benchmarks; not run by CI):
#               prints the number of data-race and other thread reports last, each report's file
#               before it; any report fails the run
#   --ci        light debug information, as CI builds (the sanitizer build without benchmarks)
#   --target T  build only T and what it links, and run only the tests named T or T.<shard>
#               (repeatable; CI runs the lock-on tests under --thread this way)
# Each test executable runs as a few CTest shards in shuffled order; configure with
# -DZK_TEST_DISCOVERY=ON to get one CTest test per case instead. Outside the sanitizer builds each
# benchmark program of bench/ is a test of its name too (label "bench"), run once. Prints the phase
# seconds, then ctest's summary last. Tests labelled "soak" run only with ZK_SOAK=1.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/build"
config=debug
only=()
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[i]}" in
    --sanitize) dir="$root/build-sanitize"; config=sanitize ;;
    --thread) dir="$root/build-thread"; config=thread ;;
    --ci|--no-unity|--unity) ;;
    --target) i=$((i + 1)); only+=("${args[i]:?--target needs a name}") ;;
    *) echo "test.sh: unknown option ${args[i]}" >&2; exit 2 ;;
  esac
done
select=()
if [ ${#only[@]} -gt 0 ]; then
  select=(-R "^($(IFS='|'; echo "${only[*]}"))(\.|$)")
fi
bash "$root/scripts/build.sh" "$@"
log="$dir/ctest-last.log"
# The thread sanitizer writes each process's reports into one folder (see TSAN_OPTIONS in
# CMakeLists.txt); it starts empty so the count is this run's.
reports="$dir/tsan-reports"
if [ "$config" = thread ]; then
  rm -rf "$reports"
  mkdir -p "$reports"
fi
start=$(date +%s)
set +e
# Tests labelled "soak" (long runs with seeded faults) only when ZK_SOAK=1.
if [ "${ZK_SOAK:-0}" != 1 ]; then
  select+=(-LE '^soak$')
fi
(cd "$dir" && ctest --output-on-failure -j"${ZK_BUILD_JOBS:-$(nproc)}" --timeout 900 ${select[@]+"${select[@]}"}) 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
end=$(date +%s)
echo "$config test: $((end - start)) s"
# ctest's summary stays the last lines of the output.
sed -n '/tests passed, /,$p' "$log"
if [ "$config" = thread ]; then
  count=0
  for f in "$reports"/report.*; do
    [ -f "$f" ] || continue
    n=$(grep -c '^WARNING: ThreadSanitizer:' "$f" || true)
    if [ "$n" -gt 0 ]; then
      echo "thread: $n report(s) in $f"
      count=$((count + n))
    fi
  done
  echo "thread: $count ThreadSanitizer report(s)"
  [ "$count" -gt 0 ] && [ "$status" = 0 ] && status=1
fi
exit "$status"
