#!/usr/bin/env bash
# Builds the game (and only what it links) and starts it with the given arguments.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh" --target Greyvault2 >&2
exec "$root/build/Title/Source/App/Greyvault2" "$@"
