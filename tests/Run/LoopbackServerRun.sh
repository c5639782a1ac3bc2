# Sourced by the scripts that run the game against the loopback game server program: the scratch
# folder $work, its removal and the server's stop at exit, the server's start and one player's
# private folders. The sourcing script defines fail (a message, then exit 1) before it calls them.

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
