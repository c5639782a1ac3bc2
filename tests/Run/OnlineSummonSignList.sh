#!/usr/bin/env bash
# A summon sign lives on the game server while its owner is in the world: builds a fresh sample
# title folder (its network area rows offer summon signs in the sample area), starts the loopback
# game server program on it (127.0.0.1 only), runs game A, which places an own sign of the kind
# given on its command line once it is logged in and in the world, and after A has ended game B,
# another platform user with its own home, configuration and instance lock. A's run report shows
# the sign placed; A's run ends with its return to the title, a map change that ends the sign's
# monitor and withdraws the sign from the server, so B, which lists the sample area's cells all
# its run, lists none and holds only the sample area's fixed message. Last the server is stopped
# and must end with 0. Every wait is bounded, so the test ends by itself.
# Usage: OnlineSummonSignList.sh MAKE_TITLE_FOLDER GREYVAULT2 LOOPBACK_GAME_SERVER [FRAMES] [KIND]
# FRAMES (4000 unless given) leaves the server time to answer on a busy machine: the games run on
# the virtual clock, so their frames do not wait for it. KIND is the sign kind A places (1 unless
# given).
set -u
make_title="$1"
game="$2"
server="$3"
frames="${4:-4000}"
kind="${5:-1}"
input="$(cd "$(dirname "$0")/../.." && pwd)/tools/MakeTitleFolder/SampleWorld.input"
. "$(dirname "$0")/LoopbackServerRun.sh"
run_label="summon sign list"
fail() { two_player_fail "$@"; }

"$make_title" "$work/title" >/dev/null || fail "cannot make the title folder"

start_loopback_server "$server" "$work/title" 300

play_against_server A 0x0110000100000A11 --ZKsysprop_add_entry "Debug.Online.SummonSign=$kind"
play_against_server B 0x0110000100000B12

stop_loopback_server

python3 - "$work/A/report.json" "$work/B/report.json" <<'PY' || fail "the reports do not show A's sign placed and withdrawn before B lists"
import json, sys
a = json.load(open(sys.argv[1]))
b = json.load(open(sys.argv[2]))
problems = []
def field(report, path):
    value = report
    for key in path.split("."):
        value = value.get(key) if isinstance(value, dict) else None
    return value
for name, report in (("A", a), ("B", b)):
    if field(report, "onlineManager.loginStatus") != 1:
        problems.append("%s loginStatus %r" % (name, field(report, "onlineManager.loginStatus")))
if field(a, "summonSigns.ownPlaced") != 1:
    problems.append("A ownPlaced %r" % field(a, "summonSigns.ownPlaced"))
if field(b, "summonSigns.ownPlaced") != 0:
    problems.append("B ownPlaced %r" % field(b, "summonSigns.ownPlaced"))
if field(b, "summonSigns.listed") != 0:
    problems.append("B listed %r" % field(b, "summonSigns.listed"))
if field(b, "signs.records") != 1:
    problems.append("B signs.records %r" % field(b, "signs.records"))
if problems:
    print("summon sign list: " + ", ".join(problems), file=sys.stderr)
    sys.exit(1)
PY
exit 0
