#!/usr/bin/env bash
# Builds the game and the sample title folder's writer, makes the title folder once
# (build/sample-title) and starts the game on it, headless. Arguments go to the game; without any
# it runs 300 frames on the virtual clock. A later --title-dir overrides the sample folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh" --target Greyvault2 --target MakeTitleFolder >&2
title="$root/build/sample-title"
[ -d "$title" ] || "$root/build/tools/MakeTitleFolder/MakeTitleFolder" "$title"
if [ $# -eq 0 ]; then set -- --frames 300 --clock virtual; fi
exec "$root/build/Title/Source/App/Greyvault2" --title-dir "$title" "$@"
