#!/usr/bin/env bash
# A blood message goes from one player to another through the game server: builds a fresh sample
# title folder (its network area rows open the sample area's online features), starts the loopback
# game server program on it (127.0.0.1 only), runs game A, which writes the message given on its
# command line once it is logged in and in the world, and after A has ended game B, another
# platform user with its own home, configuration and instance lock. A's run report shows the
# message written with the id the server gave; B's shows that id among the messages it fetched and
# the message among its signs (the sample area's fixed message and A's). Last the server is stopped
# and must end with 0. Every wait is bounded, so the test ends by itself.
# Usage: OnlineBloodMessageRoundTrip.sh MAKE_TITLE_FOLDER GREYVAULT2 LOOPBACK_GAME_SERVER [FRAMES]
# FRAMES (4000 unless given) leaves the server time to answer on a busy machine: the games run on
# the virtual clock, so their frames do not wait for it.
set -u
make_title="$1"
game="$2"
server="$3"
frames="${4:-4000}"
input="$(cd "$(dirname "$0")/../.." && pwd)/tools/MakeTitleFolder/SampleWorld.input"
. "$(dirname "$0")/LoopbackServerRun.sh"
run_label="blood message round trip"
fail() { two_player_fail "$@"; }

"$make_title" "$work/title" >/dev/null || fail "cannot make the title folder"

start_loopback_server "$server" "$work/title" 300

play_against_server A 0x0110000100000A01 --ZKsysprop_add_entry "Debug.Online.BloodMessage=3,-1,12"
play_against_server B 0x0110000100000B02

stop_loopback_server

python3 - "$work/A/report.json" "$work/B/report.json" <<'PY' || fail "the reports do not show the message going from A to B"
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
written = field(a, "bloodMessages.writtenIds") or []
if field(a, "bloodMessages.written") != 1 or len(written) != 1 or not written[0]:
    problems.append("A written %r, writtenIds %r" % (field(a, "bloodMessages.written"), written))
fetched = field(b, "bloodMessages.fetchedIds") or []
if written and written[0] not in fetched:
    problems.append("B fetchedIds %r without %r" % (fetched, written[0]))
if not (field(b, "signs.records") or 0) >= 2:
    problems.append("B signs.records %r" % field(b, "signs.records"))
if field(b, "bloodMessages.written") != 0:
    problems.append("B written %r" % field(b, "bloodMessages.written"))
if problems:
    print("blood message round trip: " + ", ".join(problems), file=sys.stderr)
    sys.exit(1)
PY
exit 0
