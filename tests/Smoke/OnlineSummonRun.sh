#!/usr/bin/env bash
# A guest is summoned into a host's world, two games on one machine: starts the platform hub
# (plat-steam-hub, 127.0.0.1 only: its first line names its port) and the loopback game server
# program on a fresh sample title folder, then the guest and the host side by side on the real
# clock, each with its own title folder (a copy of the first: the server's login key, and a folder of
# its own for the user properties a game writes back), home, configuration, runtime folder, instance
# lock and platform user ("Guest" and "Host"). The guest places its own summon sign (--summon-sign)
# once it is logged in and in the world and stands by it; the host walks to it and takes its key
# guide with the pad's B (SampleWorldHost.input), which summons the guest through the game server
# and a lobby session on the hub; the guest warps into the host's world as a phantom.
# Both reports must show the session (host role 2, guest 4, two members in the member table and in
# the lobby), the host's accept flow in its play phase (16) and the guest's join flow in its (7),
# both ending cleanly (report 5, then 6), the phantom ("Guest", role 1, multiplay type 1) on
# both sides and the packets each side sent and received. Last the hub and the server are stopped.
# Every wait is bounded (the hub's first line 10 s, each game 280 s), so the test ends by itself.
# Usage: OnlineSummonRun.sh MAKE_TITLE_FOLDER GREYVAULT2 LOOPBACK_GAME_SERVER PLAT_STEAM_HUB [FRAMES]
# FRAMES (6000 unless given) is the host's frame limit, the guest's 900 more: the host's end
# ends the summon, and the guest goes home while it still runs. On the real clock frames take the
# time they take, so the inputs wait for the title's screens and the sign by frames enough for a
# slow machine. ONLINE_SUMMON_KEEP=DIR keeps the run's folder (reports, outputs, title folders) there.
set -u
make_title="$1"
game="$2"
server="$3"
hub="$4"
frames="${5:-6000}"
inputs="$(cd "$(dirname "$0")/../.." && pwd)/tools/MakeTitleFolder"
. "$(dirname "$0")/../Run/LoopbackServerRun.sh"
run_label="online summon"
hub_pid=""
summon_cleanup() {
  if [ -n "$hub_pid" ]; then kill -TERM "$hub_pid" 2>/dev/null; wait "$hub_pid" 2>/dev/null; fi
  if [ -n "${ONLINE_SUMMON_KEEP:-}" ]; then rm -rf "$ONLINE_SUMMON_KEEP"; cp -a "$work" "$ONLINE_SUMMON_KEEP"; fi
  loopback_cleanup
}
trap summon_cleanup EXIT
fail() {
  echo "$run_label: $*" >&2
  for who in guest host; do echo "--- $who ---" >&2; tail -n 60 "$work/$who/out.txt" >&2 2>/dev/null; done
  echo "--- server ---" >&2; tail -n 60 "$work/server.txt" >&2 2>/dev/null
  echo "--- hub ---" >&2; cat "$work/hub.err" >&2 2>/dev/null
  exit 1
}

"$make_title" --no-enemy "$work/title" >/dev/null || fail "cannot make the title folder"
for who in guest host; do cp -a "$work/title" "$work/title-$who" || fail "cannot copy the title folder"; done

coproc HUB { exec "$hub" 2>"$work/hub.err"; }
hub_pid=$HUB_PID
line=""
if ! read -r -t 10 -u "${HUB[0]}" line || [[ "$line" != "plat-steam-hub port "* ]]; then
  fail "the hub did not start: ${line:-nothing}"
fi
hub_port="${line##* }"

start_loopback_server "$server" "$work/title" 240

# play WHO PLATFORM_ID NAME INPUT [ARGUMENTS...]: one game in the background on the real clock;
# its pid goes into WHO_pid.
play() {
  local who="$1" id="$2" name="$3" input="$4"
  shift 4
  local base="$work/$who"
  local limit="$frames"
  if [ "$who" = guest ]; then limit=$((frames + 900)); fi
  make_player_folders "$base"
  HOME="$base/home" XDG_CONFIG_HOME="$base/config" XDG_RUNTIME_DIR="$base/runtime" XDG_DATA_HOME="$base/data" \
  XDG_CACHE_HOME="$base/cache" PLAT_INSTANCE_LOCK="$base/runtime/instance.lock" \
  PLAT_STEAM_HUB="127.0.0.1:$hub_port" PLAT_STEAM_ID="$id" PLAT_STEAM_NAME="$name" \
    timeout 280 "$game" --frames "$limit" --clock real --title-dir "$work/title-$who" --input "$input" \
    --online-server "127.0.0.1:$port" --report "$base/report.json" "$@" >"$base/out.txt" 2>&1 &
  eval "${who}_pid=$!"
}

start=$(date +%s)
play guest 0x0110000100000C02 Guest "$inputs/SampleWorldGuest.input" --summon-sign 1
play host 0x0110000100000C01 Host "$inputs/SampleWorldHost.input"
wait "$guest_pid"
guest_status=$?
wait "$host_pid"
host_status=$?
end=$(date +%s)
# The hub ends once its input closes.
eval "exec ${HUB[1]}>&-"
wait "$hub_pid"
hub_status=$?
hub_pid=""
stop_loopback_server
echo "online summon: host $host_status, guest $guest_status, hub $hub_status, wall $((end - start)) s"
[ "$guest_status" = 0 ] || fail "the guest exits $guest_status"
[ "$host_status" = 0 ] || fail "the host exits $host_status"
[ "$hub_status" = 0 ] || fail "the hub exits $hub_status"
for who in guest host; do [ -s "$work/$who/report.json" ] || fail "the $who wrote no run report"; done

python3 - "$work/host/report.json" "$work/guest/report.json" <<'PY' || fail "the reports do not show the summon"
import json, sys
host = json.load(open(sys.argv[1]))
guest = json.load(open(sys.argv[2]))
problems = []
def field(report, path):
    value = report
    for key in path.split("."):
        value = value.get(key) if isinstance(value, dict) else None
    return value
def expect(name, report, path, wanted):
    if field(report, path) != wanted:
        problems.append("%s %s %r, not %r" % (name, path, field(report, path), wanted))
def holds(name, report, path, wanted):
    value = field(report, path)
    if not isinstance(value, list) or any(item not in value for item in wanted):
        problems.append("%s %s %r lacks some of %r" % (name, path, value, wanted))
def ends_cleanly(name, report):
    reports = field(report, "session.reports") or []
    if 5 not in reports or 6 not in reports or reports.index(5) > len(reports) - 1 - reports[::-1].index(6):
        problems.append("%s session.reports %r: no 5 followed by 6" % (name, reports))
for name, report, role, phase in (("host", host, 2, 16), ("guest", guest, 4, 7)):
    expect(name, report, "exitCode", 0)
    expect(name, report, "onlineManager.loginStatus", 1)
    expect(name, report, "session.role", role)
    expect(name, report, "session.members", 2)
    expect(name, report, "session.lobbyMembers", 2)
    holds(name, report, "session.phases", [phase])
    ends_cleanly(name, report)
    expect(name, report, "phantom.role", 1)
    expect(name, report, "phantom.multiplayType", 1)
# The phantom is the guest's character under its own name on both sides (the sample's new game
# leaves it as the game starts it: nobody makes a character in the headless run).
expect("host", host, "phantom.name", field(guest, "phantom.name"))
expect("guest", guest, "summonSigns.ownPlaced", 1)
holds("host", host, "session.packetsReceived", [0, 2, 3, 4, 7, 9, 11, 13])
holds("host", host, "session.packetsSent", [0, 2, 3, 6, 8, 10, 12, 14])
holds("guest", guest, "session.packetsSent", [0, 2, 3, 4, 7, 9, 11, 13])
holds("guest", guest, "session.packetsReceived", [0, 2, 3, 6, 8, 10, 12, 14])
if problems:
    print("online summon: " + "; ".join(problems), file=sys.stderr)
    sys.exit(1)
PY
exit 0
