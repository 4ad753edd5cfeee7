#!/usr/bin/env bash
# `make run-online`: a room server on a free loopback port and four headless players who meet in
# one room, race one lap with four AI cars filling the grid, and print their boards. The start
# delays are cut short by a settings file; everything runs on the wall clock (about 2.5 minutes).
# ONLINE_PLAYERS (2 to 8) changes the number of players.
set -euo pipefail
build=$(realpath "${1:-build}")
players=${ONLINE_PLAYERS:-4}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/gridline-online.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
cd "$scratch"

"$build/gridline-roomd" --host 127.0.0.1 --port 0 >roomd.out 2>roomd.log &
pids+=($!)
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/.*listening on [0-9.]*:\([0-9]*\).*/\1/p' roomd.out)
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { echo "run-online: the room server did not start" >&2; cat roomd.log >&2; exit 1; }
printf '[online]\nserver = "127.0.0.1:%s"\ngame_delay_2 = 8\ngame_delay_3 = 6\ngame_delay_4 = 4\n' \
  "$port" >settings.toml
echo "room server on 127.0.0.1:$port; $players players join, one lap ..."

for n in $(seq "$players"); do
  "$build/gridline" --profile "player$n.db" online --settings settings.toml --name "Player$n" \
    --laps 1 --max-time 400 >"player$n.out" 2>"player$n.err" &
  pids+=($!)
  sleep 0.7
done
status=0
for n in $(seq "$players"); do
  wait "${pids[$n]}" || status=1
  echo
  echo "== Player$n =="
  cat "player$n.out"
done
echo
echo "== the room server's log =="
cat roomd.log
exit $status
