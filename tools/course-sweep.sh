#!/usr/bin/env bash
# The autopilot through many courses in each sky, and how each session ended:
# a course with no way up from the start shows as a run still going with the
# character bouncing low, where a fall lands on the start ground again and
# never on the floor.
#
#   tools/course-sweep.sh ZIBBLY [SEEDS] [FRAMES] [OUT-DIR]
#
# SEEDS is a count (40: seeds 1 to 40) or a list ("13 24"); FRAMES the frames
# of each run after the sky is chosen (3000). Prints one line per session
#   SKY SEED  over|climbing|STALLED  score S  height H
# then a count of each, and exits 1 if any session stalled near the start.
# Each session runs in a folder of its own with its store in memory; the
# reports stay in OUT-DIR.
set -euo pipefail
bin="$(realpath "${1:?usage: $0 ZIBBLY [SEEDS] [FRAMES] [OUT-DIR]}")"
seeds="${2:-40}"
frames="${3:-3000}"
out="${4:-$(mktemp -d)}"
mkdir -p "$out"
out="$(realpath "$out")"
[[ "$seeds" =~ ^[0-9]+$ ]] && seeds="$(seq 1 "$seeds")"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ZIBBLY_CACHE_DIR=
# Below this height the start ground still catches a fall: the floor line
# rides 8.7 units under the view's centre, so it passes the ground's top
# (-0.5) only once the view has climbed past 7.7.
near_start=8

for sky in ChoseDif NormalD HardD; do
  printf 'wait 0.5\ncall Playy\nframes 2\ncall %s\nframes %s\nquit\n' "$sky" "$frames" >"$out/$sky.txt"
done

run() {
  local sky="$1" seed="$2" dir="$out/$1-$2"
  mkdir -p "$dir"
  (cd "$dir" && "$bin" --headless --prefs :memory: --report --seed "$seed" --autopilot --script "$out/$sky.txt" \
    >report.json 2>log.txt) || echo "exit $?" >>"$dir/report.json"
}
export -f run
export bin out
for sky in ChoseDif NormalD HardD; do
  for seed in $seeds; do echo "$sky $seed"; done
done | xargs -P "${JOBS:-6}" -L 1 bash -c 'run "$0" "$1"'

python3 - "$out" "$near_start" $seeds <<'EOF'
import json, sys
out, near, seeds = sys.argv[1], float(sys.argv[2]), sys.argv[3:]
names = {"ChoseDif": "easy", "NormalD": "normal", "HardD": "hard"}
counts = {"over": 0, "climbing": 0, "STALLED": 0, "broken": 0}
for sky in names:
    for seed in seeds:
        try:
            r = json.load(open(f"{out}/{sky}-{seed}/report.json"))
        except (OSError, ValueError):
            counts["broken"] += 1
            print(f"{names[sky]:6} {seed:>4}  no report")
            continue
        h = r.get("height", 0.0)
        end = "over" if r["isGameOver"] else ("STALLED" if h < near else "climbing")
        counts[end] += 1
        print(f"{names[sky]:6} {seed:>4}  {end:8}  score {r['score']:5}  height {h:8.2f}")
print("  ".join(f"{k} {v}" for k, v in counts.items()))
sys.exit(1 if counts["STALLED"] or counts["broken"] else 0)
EOF
