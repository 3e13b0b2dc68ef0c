#!/usr/bin/env bash
# Kills the game with SIGKILL and checks the save store after each kill:
# SQLite's integrity check passes, nothing was moved aside, the next game is
# not turned away by a stale lock, and neither the coin total nor the best
# score ever goes backwards.
#
#   tools/kill-test.sh [KILLS] [BINARY]      (defaults: 300, build/release/zibbly)
#       at random moments while the autopilot plays;
#   tools/kill-test.sh --writes [BINARY]
#       at every write call (pwrite64) of a session that buys a character
#       (5000 coins), plays a short run and quits, one kill each, through
#       strace's fault injection; after each, the purchase is whole or not
#       made at all (5000 coins and no character, or the character and the
#       coins less 5000 plus what the run picked up), and the run's two hint
#       flags agree.
#
# Not part of ./test.sh: a few hundred kills take a few minutes. Needs the
# sqlite3 command and strace (scripts/install-deps installs them).
set -euo pipefail
mode=random
if [ "${1:-}" = --writes ]; then
  mode=writes
  shift
  kills=0
else
  kills=${1:-300}
  shift || true
fi
bin=$(realpath "${1:-build/release/zibbly}")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
data=$dir/data
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

get() { "$bin" prefs get "$1" --data-dir "$data" 2>/dev/null || echo 0; }

integrity() {
  local check
  check=$(sqlite3 -readonly "$data/prefs.sqlite" 'PRAGMA integrity_check' 2>&1 || true)
  [ "$check" = ok ] || echo "$check"
}

if [ "$mode" = writes ]; then
  # The session: the shop's purchase, a short run (its end raises the best
  # score and marks both hint flags due, in one commit), the quit's writes.
  printf 'wait 0.5\ncall unlockP2\nframes 5\ncall Playy\nframes 120\nkey escape\nframes 60\nquit\n' >"$dir/session.txt"
  session() { "$bin" --headless --seed 5 --data-dir "$data" --script "$dir/session.txt" --log-level warn "$@"; }
  fresh() {
    rm -rf "$data"
    "$bin" prefs set coins 5000 --data-dir "$data"
    "$bin" prefs set sd 0 --data-dir "$data"
    "$bin" prefs set td 0 --data-dir "$data"
  }
  fresh
  strace -f -qq -e trace=pwrite64 -o "$dir/trace" "$bin" --headless --seed 5 --data-dir "$data" \
    --script "$dir/session.txt" --log-level warn >/dev/null 2>&1
  calls=$(grep -c pwrite64 "$dir/trace")
  whole=0 undone=0 torn=0 corrupt=0 refused=0 hints=0 aside=0
  for ((k = 1; k <= calls; k++)); do
    fresh
    # Under sh: its word on the killed child is never said (bash's would be).
    sh -c '"$@" >/dev/null 2>&1' sh strace -f -qq -o /dev/null -e trace=pwrite64 \
      -e "inject=pwrite64:signal=KILL:when=$k" "$bin" --headless --seed 5 --data-dir "$data" \
      --script "$dir/session.txt" --log-level warn || true
    if [ -n "$(integrity)" ]; then
      corrupt=$((corrupt + 1))
      echo "kill at write $k: integrity check: $(integrity)" >&2
    fi
    coins=$(get coins) up2=$(get up2) sd=$(get sd) td=$(get td)
    if [ "$up2" = 0 ] && [ "$coins" = 5000 ]; then
      undone=$((undone + 1))
    elif [ "$up2" = 1 ] && [ "$coins" -ge 0 ] && [ "$coins" -lt 5000 ]; then
      whole=$((whole + 1))
    else
      torn=$((torn + 1))
      echo "kill at write $k: coins $coins, up2 $up2" >&2
    fi
    if [ "$sd" != "$td" ]; then
      hints=$((hints + 1))
      echo "kill at write $k: sd $sd, td $td" >&2
    fi
    n=$(find "$data" -name 'prefs.sqlite.corrupt-*' -o -name 'prefs.sqlite.unusable-*' | wc -l)
    aside=$((aside + n))
    # The next game starts on the store the kill left.
    if ! "$bin" --headless --frames 2 --data-dir "$data" --log-level error >/dev/null 2>"$dir/err"; then
      refused=$((refused + 1))
      echo "kill at write $k: the next game: $(cat "$dir/err")" >&2
    fi
  done
  echo "write calls in the session, each a kill point: $calls"
  echo "purchase whole: $whole, not made: $undone, torn: $torn"
  echo "hint flags that disagree: $hints"
  echo "integrity check failures: $corrupt"
  echo "stores moved aside: $aside"
  echo "next starts that failed: $refused"
  [ "$torn" -eq 0 ] && [ "$hints" -eq 0 ] && [ "$corrupt" -eq 0 ] && [ "$aside" -eq 0 ] && [ "$refused" -eq 0 ]
  exit
fi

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

  check=$(integrity)
  if [ -n "$check" ]; then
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
