#!/usr/bin/env bash
# Builds and runs every test CI runs. Usage: scripts/test.sh [--sanitize]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/build"
[ "${1:-}" = "--sanitize" ] && dir="$root/build-sanitize"
start=$(date +%s)
bash "$root/scripts/build.sh" "$@"
end=$(date +%s)
echo "build: $((end - start)) s wall time"
cd "$dir"
ctest --output-on-failure -j"$(nproc)" --timeout 600
