#!/usr/bin/env bash
# Configures and builds. Usage: scripts/build.sh [--sanitize] [--release]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
dir="$root/build"
type=Debug
extra=()
for a in "$@"; do
  case "$a" in
    --sanitize) dir="$root/build-sanitize"; extra+=(-DZK_SANITIZE=ON) ;;
    --release) dir="$root/build-release"; type=Release ;;
    *) echo "build.sh: unknown option $a" >&2; exit 2 ;;
  esac
done
export CCACHE_BASEDIR="$root"
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${extra[@]}" >/dev/null
fi
cmake --build "$dir" -- -j"$(nproc)"
