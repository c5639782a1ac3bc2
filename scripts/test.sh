#!/usr/bin/env bash
# Builds and runs every test. Usage: scripts/test.sh [--sanitize] [--ci] [--no-unity]
#   --sanitize  the AddressSanitizer + UndefinedBehaviorSanitizer build (what CI runs)
#   --ci        light debug information and no benchmarks, as CI builds
# Each test executable runs as a few CTest shards in shuffled order; configure with
# -DZK_TEST_DISCOVERY=ON to get one CTest test per case instead. Prints the phase seconds, then
# ctest's summary last.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/build"
config=debug
for a in "$@"; do
  case "$a" in
    --sanitize) dir="$root/build-sanitize"; config=sanitize ;;
    --ci|--no-unity|--unity) ;;
    *) echo "test.sh: unknown option $a" >&2; exit 2 ;;
  esac
done
bash "$root/scripts/build.sh" "$@"
log="$dir/ctest-last.log"
start=$(date +%s)
set +e
(cd "$dir" && ctest --output-on-failure -j"${ZK_BUILD_JOBS:-$(nproc)}" --timeout 900) 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
end=$(date +%s)
echo "$config test: $((end - start)) s"
# ctest's summary stays the last lines of the output.
sed -n '/tests passed, /,$p' "$log"
exit "$status"
