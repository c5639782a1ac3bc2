# Sourced by the scripts that run the game against the loopback game server program: the scratch
# folder $work, its removal and the server's stop at exit, the server's start and one player's
# private folders; for the two-player runs, their failure report, one player's run and the server's
# stop. The sourcing script defines fail (a message, then exit 1) before it calls them, or takes
# two_player_fail with its own label in $run_label.

work="$(mktemp -d /tmp/greyvault2-online-XXXXXX)"
server_pid=""
loopback_cleanup() {
  if [ -n "$server_pid" ]; then kill -TERM "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap loopback_cleanup EXIT

# start_loopback_server SERVER TITLE_DIR SECONDS: starts the server on the title folder (127.0.0.1
# only) and waits, bounded, for its first line, which it prints once its port file is written;
# sets server_pid and port, and keeps what the server prints in $work/server.txt.
start_loopback_server() {
  mkfifo "$work/server.fifo" || fail "cannot make a fifo"
  "$1" --title-dir "$2" --port-file "$work/port" --seconds "$3" >"$work/server.fifo" 2>&1 &
  server_pid=$!
  exec 3<"$work/server.fifo"
  IFS= read -r -t 60 first <&3 || fail "the server did not start"
  echo "$first" >"$work/server.txt"
  cat <&3 >>"$work/server.txt" &
  port="$(cat "$work/port" 2>/dev/null)"
  [ -n "$port" ] || fail "the server wrote no port ($first)"
}

# make_player_folders BASE: one player's home, configuration, runtime, data and cache folders.
make_player_folders() {
  mkdir -p "$1/home" "$1/config" "$1/runtime" "$1/data" "$1/cache"
  chmod 700 "$1/runtime"
}

# two_player_fail MESSAGE: the run's label and the message, then the last lines of both games' output
# and the server's; exits 1.
two_player_fail() {
  echo "$run_label: $*" >&2
  for who in A B; do echo "--- game $who ---" >&2; tail -n 40 "$work/$who/out.txt" >&2 2>/dev/null; done
  echo "--- server ---" >&2; cat "$work/server.txt" >&2 2>/dev/null
  exit 1
}

# play_against_server WHO PLATFORM_ID [ARGUMENTS...]: one player's run against the started server
# with its own platform user, home, configuration and instance lock, playing $input for $frames
# frames on the virtual clock; its run report is $work/WHO/report.json. Fails unless the game ends
# with 0 and writes its report.
play_against_server() {
  local who="$1" id="$2"
  shift 2
  local base="$work/$who"
  make_player_folders "$base"
  HOME="$base/home" XDG_CONFIG_HOME="$base/config" XDG_RUNTIME_DIR="$base/runtime" XDG_DATA_HOME="$base/data" \
  XDG_CACHE_HOME="$base/cache" PLAT_INSTANCE_LOCK="$base/runtime/instance.lock" PLAT_STEAM_ID="$id" \
    timeout 180 "$game" --frames "$frames" --clock virtual --frame-step 0.016 --title-dir "$work/title" \
    --input "$input" --online-server "127.0.0.1:$port" --report "$base/report.json" "$@" >"$base/out.txt" 2>&1
  local status=$?
  [ "$status" = 0 ] || fail "game $who exits $status"
  [ -s "$base/report.json" ] || fail "game $who wrote no run report"
}

# stop_loopback_server: stops the server, which must end with 0.
stop_loopback_server() {
  kill -TERM "$server_pid" 2>/dev/null
  wait "$server_pid"
  local status=$?
  server_pid=""
  [ "$status" = 0 ] || fail "the server exits $status"
}
