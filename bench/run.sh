#!/usr/bin/env bash
# Runs every benchmark of the game against its bare counterpart and prints
# the ratios: the start-up to the first menu frame (under Xvfb, software and
# GL renderers, a returning player and a first launch), one headless running
# frame (engine only, and the autopilot's look at the course) against bare
# Box2D stepping a comparable course, drawn frames against the fill-rate
# floor of what they show, the long climb late against early, and memory
# over an hour of game time. Every start keeps its rasterised sprites in a
# folder of the bench's own (ZIBBLY_CACHE_DIR), never the user's cache.
#
#   bench/run.sh [--quick] [--no-build] [frames] [draw] [memory] [startup]
#
# Names of sections run only those (all of them by default).
# Instruction counts come from callgrind (they hold under noise); wall times
# are medians with their quartiles (a frame's: of each run's mean frame).
# --quick takes fewer samples (start-ups: still 11). The build used is
# build/release, or ZIBBLY_BENCH_BUILD=DIR.
set -euo pipefail
cd "$(dirname "$0")/.."

reps=15
frames=600
build=1
sections=
for a in "$@"; do
  case "$a" in
    --quick) reps=5 frames=240 ;;
    --no-build) build=0 ;;
    frames | draw | memory | startup) sections="$sections $a" ;;
    *) echo "usage: bench/run.sh [--quick] [--no-build] [frames] [draw] [memory] [startup]" >&2; exit 2 ;;
  esac
done
sections=${sections:-frames draw memory startup}
wanted() { [[ " $sections " == *" $1 "* ]]; }

dir=${ZIBBLY_BENCH_BUILD:-build/release}
if [ "$build" = 1 ]; then
  scripts/install-deps
  scripts/configure release
  cmake --build --preset release --target zibbly zibbly_probe bare_window startup_timer >/dev/null
fi
probe=$dir/zibbly_probe
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# ----- helpers -----
# Median and quartiles of the numbers in a file, one a line: "median p25 p75".
stats() { sort -n "$1" | awk '{v[NR]=$1} END {printf "%.2f %.2f %.2f", v[int((NR+1)/2)], v[int((NR+3)/4)], v[int((3*NR+1)/4)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
# Instructions per measured piece: callgrind's count over the probe's.
instr() {
  local out=$work/cg.out log=$work/cg.log
  valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no --callgrind-out-file="$out" "$probe" "$@" \
    >"$work/probe.txt" 2>"$log" || { cat "$log" "$work/probe.txt" >&2; return 1; }
  local total count
  total=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$log")
  count=$(sed -n 's/^count=//p' "$work/probe.txt")
  awk -v t="$total" -v c="$count" 'BEGIN {printf "%.0f", t / c}'
}
field() { sed -n "s/^$1=//p" "$work/probe.txt"; }
# Instructions per frame that Box2D's own b2World::Step spends on the game's world.
box2d_per_frame() {
  valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no --toggle-collect='b2World::Step(float, int, int)' \
    --callgrind-out-file="$work/cg.out" "$probe" frames "$1" "$2" box2d "$seed" >"$work/probe.txt" 2>"$work/cg.log"
  awk -v t="$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/cg.log")" -v c="$(field frames)" \
    'BEGIN {printf "%.0f", t / c}'
}
# Wall time (us) of a probe mode: each of `reps` native runs gives the mean
# of its pieces, and this is the median of those means with their
# quartiles: "median p25 p75". The mean, since a running frame holds one
# or two fixed steps: its median is a one-step frame whatever the time
# scale, while the floor counts the steps a frame takes on average.
wall() {
  : >"$work/wall.txt"
  for _ in $(seq "$reps"); do
    "$probe" "$@" >"$work/probe.txt"
    field wall_us_mean >>"$work/wall.txt"
  done
  stats "$work/wall.txt"
}
row() { printf '%-46s %22s %22s %8s\n' "$@"; }

if wanted frames; then
  # The course of one seed for every headless frame: the first whose run the
  # autopilot survives to the late frame of the long climb.
  seed=
  for s in $(seq 1 64); do
    if "$probe" frames 18000 "$frames" engine "$s" >/dev/null; then seed=$s; break; fi
  done
  [ -n "$seed" ] || { echo "bench: no seed of 1..64 keeps a run going to frame 18000" >&2; exit 1; }

  echo "== frames: headless, instructions per frame (callgrind; seed $seed) =="
  "$probe" census "$frames" "$seed" >"$work/probe.txt"
  statics=$(field statics)
  engine=$(instr frames "$frames" "$frames" engine "$seed")
  steps=$(field steps_per_frame)
  scale=$(field time_scale)
  pilot=$(instr frames "$frames" "$frames" autopilot "$seed")
  bare=$(instr bare "$frames" "$statics")
  floor=$(awk -v b="$bare" -v s="$steps" 'BEGIN {printf "%.0f", b * s}')
  # The game's own world stepped by Box2D: one b2World::Step per fixed step.
  # A build that steps twice per fixed step counts both here: give such a
  # build the figure of one that does not (ZIBBLY_BENCH_BOX2D=N).
  own=${ZIBBLY_BENCH_BOX2D:-$(box2d_per_frame "$frames" "$frames")}
  row "measure" "game" "floor" "ratio"
  row "bare course step ($statics static triggers)" "" "$bare" ""
  row "engine frame / bare course x $steps steps" "$engine" "$floor" "$(ratio "$engine" "$floor")"
  row "engine frame / Box2D's steps of its own world" "$engine" "$own" "$(ratio "$engine" "$own")"
  row "autopilot's look / engine frame" "$pilot" "$engine" "$(ratio "$pilot" "$engine")"
  late=$(instr frames 18000 "$frames" engine "$seed")
  row "long climb: frame late (18000) / early" "$late" "$engine" "$(ratio "$late" "$engine")"
  lateown=${ZIBBLY_BENCH_BOX2D_LATE:-$(box2d_per_frame 18000 "$frames")}
  row "  Box2D's own steps, late / early" "$lateown" "$own" "$(ratio "$lateown" "$own")"

  echo
  echo "== frames: wall time per frame, us (median of $reps runs' means; quartiles) =="
  read -r em e1 e3 <<<"$(wall frames "$frames" "$frames" engine "$seed")"
  read -r bm b1 b3 <<<"$(wall bare "$frames" "$statics")"
  bfloor=$(awk -v b="$bm" -v s="$steps" 'BEGIN {printf "%.2f", b * s}')
  row "engine frame / bare steps" "$em ($e1-$e3)" "$bfloor" "$(ratio "$em" "$bfloor")"
  read -r pm p1 p3 <<<"$(wall frames "$frames" "$frames" autopilot "$seed")"
  row "autopilot's look / engine frame" "$pm ($p1-$p3)" "$em" "$(ratio "$pm" "$em")"

fi

if wanted draw; then
  echo
  echo "== drawing: 540x960 software renderer, instructions per frame (callgrind) =="
  row "measure" "game" "floor" "ratio"
  for screen in running menu; do
    game=$(instr draw "$screen" 120 60 game)
    fl=$(instr draw "$screen" 120 60 floor)
    shown="$(field visible_draws)/$(field draws) draws, $(field visible_pixels) px"
    row "$screen frame ($shown)" "$game" "$fl" "$(ratio "$game" "$fl")"
    eval "draw_$screen=$game"
  done
  row "menu frame / running frame" "$draw_menu" "$draw_running" "$(ratio "$draw_menu" "$draw_running")"

fi

if wanted memory; then
  echo
  echo "== memory over an hour of game time (headless, autopilot playing, a new run after each end) =="
  "$probe" memory 60 >"$work/memory.txt"
  awk '/^minute=(5|60) /{print}
       /^restart=/{n++; split($2, h, "="); if (n == 3) first = h[2]; last = h[2]}
       /^minute=5 /{split($3, r, "="); r5 = r[2]} /^minute=60 /{split($3, r, "="); r60 = r[2]}
       END {printf "heap at the start of run 3 / of run %d: %d / %d KB; resident from minute 5 to 60: %+d KB\n", n, first, last, r60 - r5}' \
    "$work/memory.txt"

fi

if wanted startup; then
  # A start takes a fraction of a second and the machine's noise is of that
  # order: never fewer than 11 runs, even --quick.
  starts=$((reps < 11 ? 11 : reps))
  echo
  echo "== start-up to the first menu frame, ms, under Xvfb 540x960 (median; quartiles; $starts interleaved runs) =="
  display=
  for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
  done
  Xvfb "$display" -screen 0 540x960x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
  export DISPLAY=$display
  unset SDL_VIDEODRIVER SDL_AUDIODRIVER
  game=$(realpath "$dir/zibbly")
  timer=$dir/startup_timer
  # A returning player has a save and the rasterised sprites of earlier
  # starts; a first launch has neither. The sprite cache of every start here
  # is one of the bench's own (ZIBBLY_CACHE_DIR), never the user's.
  warmdir=$work/returning
  mkdir -p "$warmdir"
  # Played a few frames and quit in order first: the sprites are written
  # after the frame that rasterised them, and the probe's exit is abrupt.
  export ZIBBLY_CACHE_DIR=$warmdir/cache
  "$game" --data-dir "$warmdir" --software --frames 30 >/dev/null 2>&1
  "$game" --data-dir "$warmdir" --frames 30 >/dev/null 2>&1
  for cfg in soft gl; do : >"$work/bare_$cfg"; : >"$work/warm_$cfg"; : >"$work/first_$cfg"; done
  for _ in $(seq "$starts"); do
    for cfg in soft gl; do
      flag=()
      bareArg=()
      [ "$cfg" = soft ] && flag=(--software) && bareArg=(software)
      "$timer" "$dir/bare_window" "${bareArg[@]}" >>"$work/bare_$cfg"
      ZIBBLY_STARTUP_PROBE=1 "$timer" "$game" --data-dir "$warmdir" "${flag[@]}" >>"$work/warm_$cfg" 2>/dev/null
      fresh=$(mktemp -d "$work/first.XXXX")
      ZIBBLY_CACHE_DIR=$fresh/cache ZIBBLY_STARTUP_PROBE=1 "$timer" "$game" --data-dir "$fresh" "${flag[@]}" \
        >>"$work/first_$cfg" 2>/dev/null
    done
  done
  row "measure" "game" "floor" "ratio"
  for cfg in soft gl; do
    read -r bm b1 b3 <<<"$(stats "$work/bare_$cfg")"
    for kind in warm first; do
      read -r gm g1 g3 <<<"$(stats "$work/${kind}_$cfg")"
      label="$cfg, $([ $kind = warm ] && echo returning player || echo first launch)"
      row "$label" "$gm ($g1-$g3)" "$bm ($b1-$b3)" "$(ratio "$gm" "$bm")"
    done
  done
fi
