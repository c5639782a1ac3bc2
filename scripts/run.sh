#!/usr/bin/env bash
# Builds the game and the sample title folder's writer, makes the title folder (build/sample-title)
# when it is missing or older than the writer, and starts the game on it, headless. Arguments go
# to the game; unless they say otherwise it runs 300 frames on the virtual clock, so a run with only
# --report still ends by itself. A later --title-dir overrides the sample folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh" --target Greyvault2 --target MakeTitleFolder >&2
title="$root/build/sample-title"
tool="$root/build/tools/MakeTitleFolder/MakeTitleFolder"
stamp="$title/.made-by-MakeTitleFolder"
# A rebuilt writer may write other files: the folder is made afresh beside the old one, keeping
# what belongs to the folder rather than to the writer (its keys, which open the saves made
# under them, and the user properties a run wrote back), then takes the old one's place.
if [ ! -e "$stamp" ] || [ "$tool" -nt "$stamp" ]; then
  rm -rf "$title.new"
  mkdir -m 700 "$title.new"
  for kept in RegulationKey.txt WordFilterKey.txt SaveDataKey.txt userconfig.properties; do
    if [ -f "$title/$kept" ]; then cp -p "$title/$kept" "$title.new/$kept"; fi
  done
  "$tool" "$title.new"
  touch "$title.new/.made-by-MakeTitleFolder"
  rm -rf "$title"
  mv "$title.new" "$title"
fi
has_frames=0
has_clock=0
for argument in "$@"; do
  case "$argument" in
    --frames) has_frames=1 ;;
    --clock) has_clock=1 ;;
  esac
done
if [ "$has_clock" -eq 0 ]; then set -- --clock virtual "$@"; fi
if [ "$has_frames" -eq 0 ]; then set -- --frames 300 "$@"; fi
exec "$root/build/Title/Source/App/Greyvault2" --title-dir "$title" "$@"
