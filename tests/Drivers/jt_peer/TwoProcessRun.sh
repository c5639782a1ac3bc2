#!/usr/bin/env bash
# Two players in two processes meet through the loopback hub: starts plat-steam-hub on a port of
# the system's choosing (its first line names it), then "jt_peer host" and "jt_peer join" against
# it, and stops the hub by closing its input. Every wait is bounded: the hub's first line 10 s,
# each player 60 s (its own budget, and timeout's as a backstop).
#   TwoProcessRun.sh HUB JT_PEER OUTDIR [HUB OPTIONS...]
# JT_PEER_MESSAGES sets the messages each side sends (default 8), JT_PEER_UNRELIABLE those on the
# unreliable channel besides (default 0). Each process's output and the
# library's lines are kept in OUTDIR; the wall time is printed last.
set -u
hub=$1
peer=$2
out=$3
shift 3
messages=${JT_PEER_MESSAGES:-8}
unreliable=${JT_PEER_UNRELIABLE:-0}
rm -rf "$out"
mkdir -p "$out"
start=$(date +%s%N)
coproc HUB { exec "$hub" "$@" 2>"$out/hub.err"; }
hub_pid=$HUB_PID
hub_out=${HUB[0]}
hub_in=${HUB[1]}
if ! read -r -t 10 -u "$hub_out" line || [[ "$line" != "plat-steam-hub port "* ]]; then
  echo "the hub did not start: ${line:-nothing}"
  cat "$out/hub.err"
  kill "$hub_pid" 2>/dev/null
  exit 1
fi
export PLAT_STEAM_HUB="127.0.0.1:${line##* }"
PLAT_STEAM_ID=0x0110000100000401 PLAT_STEAM_NAME=Host \
  timeout 70 "$peer" host --messages "$messages" --unreliable "$unreliable" --log "$out/host.log" >"$out/host.out" 2>&1 &
host_pid=$!
PLAT_STEAM_ID=0x0110000100000402 PLAT_STEAM_NAME=Joiner \
  timeout 70 "$peer" join --messages "$messages" --unreliable "$unreliable" --log "$out/join.log" >"$out/join.out" 2>&1 &
join_pid=$!
wait "$host_pid"
host_status=$?
wait "$join_pid"
join_status=$?
eval "exec ${hub_in}>&-"
wait "$hub_pid"
hub_status=$?
end=$(date +%s%N)
for side in host join; do
  echo "--- $side"
  cat "$out/$side.out"
done
status=0
[ "$host_status" = 0 ] && [ "$join_status" = 0 ] && [ "$hub_status" = 0 ] || status=1
# What the two sides must have seen, besides the drivers' own checks.
grep -q '^event 14 ' "$out/host.out" || status=1
grep -q '^event 14 ' "$out/join.out" || status=1
grep -q '^event 15 .*value=0x8001101C' "$out/host.out" || status=1
grep -q '^event 12 ok=1 value=0xFF000023' "$out/join.out" || status=1
cat "$out/hub.err"
echo "host=$host_status join=$join_status hub=$hub_status wall=$(( (end - start) / 1000000 )) ms"
exit $status
