#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments while the autopilot plays, and
# checks the save store after each kill: SQLite's integrity check passes,
# nothing was moved aside, the next game is not turned away by a stale lock,
# and neither the coin total nor the best score ever goes backwards.
#
#   tools/kill-test.sh [KILLS] [BINARY]     (defaults: 300, build/release/zibbly)
#
# Not part of ./test.sh: a few hundred kills take a few minutes. Needs the
# sqlite3 command (scripts/install-deps installs it).
set -euo pipefail
kills=${1:-300}
bin=$(realpath "${2:-build/release/zibbly}")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
data=$dir/data
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

get() { "$bin" prefs get "$1" --data-dir "$data" 2>/dev/null || echo 0; }

coins=0 best=0 corrupt=0 backwards=0 refused=0 aside=0 longest=0
for ((i = 1; i <= kills; i++)); do
  "$bin" --headless --autopilot --frames 1000000000 --seed "$i" --data-dir "$data" --log-level warn \
    >/dev/null 2>"$dir/err" &
  pid=$!
  # From the store's first moments (opening, the probe, the first defaults)
  # to well into a climb with its pickups and background checkpoints.
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.01 + r / 32767 * 1.2 }')"
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
  if grep -q "already running" "$dir/err"; then refused=$((refused + 1)); fi

  check=$(sqlite3 -readonly "$data/prefs.sqlite" 'PRAGMA integrity_check' 2>&1 || true)
  if [ "$check" != ok ]; then
    corrupt=$((corrupt + 1))
    echo "kill $i: integrity check: $check" >&2
  fi
  now=$(get coins)
  top=$(get bestScore)
  if [ "$now" -lt "$coins" ] || [ "$top" -lt "$best" ]; then
    backwards=$((backwards + 1))
    echo "kill $i: coins $coins -> $now, best score $best -> $top" >&2
  fi
  if [ "$now" -gt "$coins" ]; then longest=$((now - coins > longest ? now - coins : longest)); fi
  coins=$now best=$top
done
aside=$(find "$data" -name 'prefs.sqlite.corrupt-*' -o -name 'prefs.sqlite.unusable-*' | wc -l)

echo "kills: $kills"
echo "integrity check failures: $corrupt"
echo "values gone backwards: $backwards"
echo "stores moved aside: $aside"
echo "starts refused by a stale lock: $refused"
echo "coin total at the end: $coins (most in one game: $longest), best score: $best"
[ "$corrupt" -eq 0 ] && [ "$backwards" -eq 0 ] && [ "$aside" -eq 0 ] && [ "$refused" -eq 0 ]
