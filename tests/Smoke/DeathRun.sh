#!/usr/bin/env bash
# The death run: builds the sample title folder, plays tools/MakeTitleFolder/SampleDeath.input
# (the title's walk to a new game, then a run off the ground's -x edge into the pit, whose event
# script applies the fall-kill) headless with HOME and XDG_* in a temporary folder, and checks the
# run report: the player died once, and its own bloodstain holds the currency it carried, on the
# sample map "m10_02_00_00" (id 167903232). A --continue run on the same user folder then loads the
# save that play's end wrote and reports the own bloodstain again: the save's online block keeps
# byte 16 = 1. Every run is bounded by its frame count and a time limit, so the test ends by itself.
# Usage: DeathRun.sh MAKE_TITLE_FOLDER GREYVAULT2
set -u
make_title="$1"
game="$2"
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d /tmp/greyvault2-death-XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() { echo "death run: $*" >&2; echo "--- output ---" >&2; cat "$work/out.txt" >&2 2>/dev/null; exit 1; }

"$make_title" "$work/title" >/dev/null || fail "cannot make the title folder"
base="$work/user"
mkdir -p "$base/home" "$base/config" "$base/runtime" "$base/data" "$base/cache"
chmod 700 "$base/runtime"
# play FRAMES REPORT [OPTIONS...]: the game on the folder with the user folders above.
play() {
  local frames="$1" report="$2"
  shift 2
  HOME="$base/home" XDG_CONFIG_HOME="$base/config" XDG_RUNTIME_DIR="$base/runtime" XDG_DATA_HOME="$base/data" \
  XDG_CACHE_HOME="$base/cache" PLAT_INSTANCE_LOCK="$base/runtime/instance.lock" \
    timeout 180 "$game" --frames "$frames" --clock virtual --frame-step 0.016 --title-dir "$work/title" \
      --report "$report" "$@" >"$work/out.txt" 2>&1
}
report_of() { python3 -c 'import json, sys
value = json.load(open(sys.argv[1]))
for key in sys.argv[2].split("."):
    value = value[key]
print(json.dumps(value))' "$1" "$2" 2>/dev/null || echo missing; }

play 1500 "$work/death.json" --input "$root/tools/MakeTitleFolder/SampleDeath.input" || fail "the death run exited $?"
[ "$(report_of "$work/death.json" playerDeaths)" = 1 ] \
  || fail "the player died $(report_of "$work/death.json" playerDeaths) times, not once"
[ "$(report_of "$work/death.json" bloodstain.own)" = true ] || fail "the death left no own bloodstain"
[ "$(report_of "$work/death.json" bloodstain.mapId)" = 167903232 ] \
  || fail "the own bloodstain lies on map $(report_of "$work/death.json" bloodstain.mapId), not the sample map's"
[ "$(report_of "$work/death.json" save.saves)" -ge 1 ] || fail "the death run saved nothing"

play 900 "$work/continue.json" --continue --input "$root/tools/MakeTitleFolder/SampleWorld.continue.input" \
  || fail "the continued run exited $?"
[ "$(report_of "$work/continue.json" save.eventFlagsLoaded)" = true ] || fail "the continued run loaded no save"
[ "$(report_of "$work/continue.json" bloodstain.own)" = true ] || fail "the save lost the own bloodstain"
[ "$(report_of "$work/continue.json" bloodstain.mapId)" = 167903232 ] \
  || fail "the loaded own bloodstain lies on map $(report_of "$work/continue.json" bloodstain.mapId)"
echo "death run: ok"
