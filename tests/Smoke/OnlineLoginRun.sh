#!/usr/bin/env bash
# The game logs in to a game server: builds the sample title folder (with its login key pair),
# starts the loopback game server program on it (127.0.0.1 only), runs the game headless with
# --online-server naming that server and HOME and XDG_* in a temporary folder, and checks the run
# report: the client started, the login's status 1, the player and character ids the server gave,
# and at least one player status upload; a malformed --online-server ends the run at once with 2.
# The server is stopped when the run is over; every wait
# is bounded, so the test ends by itself.
# Usage: OnlineLoginRun.sh MAKE_TITLE_FOLDER GREYVAULT2 LOOPBACK_GAME_SERVER
set -u
make_title="$1"
game="$2"
server="$3"
input="$(cd "$(dirname "$0")/../.." && pwd)/tools/MakeTitleFolder/SampleWorld.input"
. "$(dirname "$0")/../Run/LoopbackServerRun.sh"
fail() { echo "online login run: $*" >&2; echo "--- game ---" >&2; cat "$work/out.txt" >&2 2>/dev/null
         echo "--- server ---" >&2; cat "$work/server.txt" >&2 2>/dev/null; exit 1; }

# A malformed server names no server: the run ends before its first frame with 2 and its line.
"$game" --frames 1 --online-server "nowhere" >"$work/bad.txt" 2>&1
bad=$?
[ "$bad" = 2 ] || fail "a malformed --online-server exits $bad, not 2"
grep -q -- '--online-server takes HOST:PORT' "$work/bad.txt" || fail "no line for the malformed --online-server"

"$make_title" "$work/title" >/dev/null || fail "cannot make the title folder"
[ -s "$work/title/LoginServerPublicKey.pem" ] || fail "the title folder has no login public key"

start_loopback_server "$server" "$work/title" 240

base="$work/user"
make_player_folders "$base"
HOME="$base/home" XDG_CONFIG_HOME="$base/config" XDG_RUNTIME_DIR="$base/runtime" XDG_DATA_HOME="$base/data" \
XDG_CACHE_HOME="$base/cache" PLAT_INSTANCE_LOCK="$base/runtime/instance.lock" \
  timeout 180 "$game" --frames 2072 --clock virtual --frame-step 0.016 --title-dir "$work/title" \
  --input "$input" --online-server "127.0.0.1:$port" --report "$work/report.json" >"$work/out.txt" 2>&1
status=$?
[ "$status" = 0 ] || fail "exit status $status"
[ -s "$work/report.json" ] || fail "no run report"
python3 - "$work/report.json" <<'PY' || fail "the report does not show the login"
import json, sys
report = json.load(open(sys.argv[1]))
online = report.get("online", {})
manager = report.get("onlineManager", {})
problems = []
if online.get("clientStarted") is not True: problems.append("clientStarted %r" % online.get("clientStarted"))
if manager.get("loginStatus") != 1: problems.append("loginStatus %r" % manager.get("loginStatus"))
if not online.get("playerId"): problems.append("playerId %r" % online.get("playerId"))
if not online.get("characterId"): problems.append("characterId %r" % online.get("characterId"))
if not (online.get("statusUploads") or 0) >= 1: problems.append("statusUploads %r" % online.get("statusUploads"))
if problems:
    print("online login run: " + ", ".join(problems), file=sys.stderr)
    sys.exit(1)
PY
grep -q "online: logged in to the game server" "$work/out.txt" || fail "no login line"
exit 0
