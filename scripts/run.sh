#!/usr/bin/env bash
# Builds the game and the sample title folder's writer, makes the title folder (build/sample-title)
# when it is missing or older than the writer, and starts the game on it, headless. Arguments go
# to the game; unless they say otherwise it runs 2072 frames on the virtual clock, plays the sample
# world's input file (tools/MakeTitleFolder/SampleWorld.input: the title's walk to a new game, then
# the story) and writes its run report to build/run-report.json, which the last line names, so a
# run with no arguments ends by itself. A --title-dir names another folder (then no input file is
# played unless --input names one), and a --continue run plays on from the save the last run left,
# playing SampleWorld.continue.input (the title's walk to that play) unless --input names another.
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
has_input=0
has_title=0
has_continue=0
report=""
previous=""
for argument in "$@"; do
  case "$argument" in
    --frames) has_frames=1 ;;
    --clock) has_clock=1 ;;
    --input) has_input=1 ;;
    --title-dir) has_title=1 ;;
    --continue) has_continue=1 ;;
  esac
  if [ "$previous" = "--report" ]; then report="$argument"; fi
  previous="$argument"
done
if [ "$has_clock" -eq 0 ]; then set -- --clock virtual "$@"; fi
if [ "$has_frames" -eq 0 ]; then set -- --frames 2072 "$@"; fi
if [ "$has_input" -eq 0 ] && [ "$has_title" -eq 0 ]; then
  if [ "$has_continue" -eq 1 ]; then
    set -- --input "$root/tools/MakeTitleFolder/SampleWorld.continue.input" "$@"
  else
    set -- --input "$root/tools/MakeTitleFolder/SampleWorld.input" "$@"
  fi
fi
if [ -z "$report" ]; then
  report="$root/build/run-report.json"
  set -- --report "$report" "$@"
fi
status=0
"$root/build/Title/Source/App/Greyvault2" --title-dir "$title" "$@" || status=$?
echo "run report: $report"
exit "$status"
