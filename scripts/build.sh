#!/usr/bin/env bash
# Configures and builds. Usage:
#   scripts/build.sh [--sanitize|--thread|--release] [--ci] [--no-unity] [--target NAME]...
#   scripts/build.sh [--sanitize|--thread|--release] --report
# Builds into build/ (Debug), build-sanitize/ (Debug with ASan and UBSan), build-thread/ (Debug with
# ThreadSanitizer, tests without benchmarks) or build-release/. Options
# given once stay in that folder's CMake cache until changed (--unity undoes --no-unity).
# The sanitizer builds use clang 16 (it compiles instrumented code in half the time g++ takes, and
# finds stack use after scope and after return); ZK_SANITIZE_CC and ZK_SANITIZE_CXX choose others.
# The other builds use the system compiler (CC and CXX as CMake reads them).
#   --ci          light debug information (-g1: line tables only), as CI builds; the sanitizer
#                 build leaves the benchmarks out, the plain one keeps them (CI runs each once)
#   --no-unity    compile every source on its own (catches a file leaning on its batch's includes)
#   --target T    build only T and what it links (repeatable); default: everything
#   --report      print the 15 slowest compile steps of the last build in that folder, and the total
# Prints one line per phase: "<configuration> configure: N s" and "<configuration> build: N s".
#   ZK_BUILD_JOBS=N in the environment caps the parallel compile jobs (default: every core)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/build"
config=debug
type=Debug
defs=()
targets=()
report=0
ci=0
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) dir="$root/build-sanitize"; config=sanitize; defs+=(-DZK_SANITIZE=ON) ;;
    --thread) dir="$root/build-thread"; config=thread; defs+=(-DZK_SANITIZE_THREAD=ON -DZK_BUILD_BENCH=OFF) ;;
    --release) dir="$root/build-release"; config=release; type=Release ;;
    --ci) ci=1 ;;
    --no-unity) defs+=(-DZK_UNITY=OFF) ;;
    --unity) defs+=(-DZK_UNITY=ON) ;;
    --target) shift; targets+=("${1:?--target needs a name}") ;;
    --report) report=1 ;;
    *) echo "build.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

# Debug information: line tables only in CI and in the sanitizer builds (enough for its stack
# traces). Optimisation: the plain and release builds keep theirs (-O1 for the plain one, so the
# suite runs quickly); the sanitizer build compiles without: clang takes three to five times
# longer to optimise instrumented code, for a suite that would run a fifth faster. The thread
# sanitizer build keeps -O1: its checks slow every memory access, so the suite needs the speed.
if [ "$config" = sanitize ]; then
  defs+=(-DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" -DCMAKE_C_FLAGS_DEBUG="-O0 -g1")
elif [ "$config" = thread ]; then
  defs+=(-DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1")
elif [ "$ci" = 1 ]; then
  defs+=(-DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1")
fi
if [ "$ci" = 1 ]; then
  if [ "$config" = debug ]; then defs+=(-DZK_BUILD_BENCH=ON); else defs+=(-DZK_BUILD_BENCH=OFF); fi
fi

if [ "$report" = 1 ]; then
  log="$dir/.ninja_log"
  [ -f "$log" ] || { echo "build.sh: no build log in $dir" >&2; exit 1; }
  # .ninja_log keeps every build; the last entry of each output is its latest compile.
  steps=$(awk -F'\t' 'NR > 1 && $4 ~ /\.(o|gch)$/ { ms[$4] = $2 - $1 }
                       END { for (t in ms) printf "%8.1f s  %s\n", ms[t] / 1000, t }' "$log" | sort -rn)
  printf '%s\n' "$steps" | head -15
  printf '%s\n' "$steps" | awk '{ total += $1 } END { printf "%8.1f s  total of %d compile steps\n", total, NR }'
  exit 0
fi

if [ "$config" = sanitize ] || [ "$config" = thread ]; then
  cc="${ZK_SANITIZE_CC:-clang-16}"
  cxx="${ZK_SANITIZE_CXX:-clang++-16}"
  if [ "$cc" = clang-16 ] || [ "$cxx" = clang++-16 ]; then
    bash "$root/scripts/setup.sh" clang-16 libclang-rt-16-dev llvm-16
  else
    bash "$root/scripts/setup.sh"
  fi
  export CC="$cc" CXX="$cxx"
  # A folder configured with another compiler is configured afresh (CMake keeps its first one).
  cached="$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$dir/CMakeCache.txt" 2>/dev/null || true)"
  if [ -n "$cached" ] && [ "$(basename "$cached")" != "$(basename "$(command -v "$cxx" || echo "$cxx")")" ]; then
    echo "build.sh: $dir was configured with $cached; configuring it afresh with $cxx" >&2
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
else
  bash "$root/scripts/setup.sh"
fi
export CCACHE_BASEDIR="$root"
# Objects name sources relative to the checkout (see CMakeLists.txt), so the cache need not key on
# the build folder: a second clone of the same commit builds from the cache.
export CCACHE_NOHASHDIR=1

start=$(date +%s)
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${defs[@]}" >/dev/null
mid=$(date +%s)
echo "$config configure: $((mid - start)) s"
targs=()
for t in "${targets[@]}"; do targs+=(--target "$t"); done
cmake --build "$dir" "${targs[@]}" -- -j"${ZK_BUILD_JOBS:-$(nproc)}"
end=$(date +%s)
echo "$config build: $((end - mid)) s"
