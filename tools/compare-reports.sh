#!/usr/bin/env bash
# The same sessions through two builds of the game, their --report compared
# byte for byte: a change that should not alter how the game plays (a
# reshaping, a drawing effect) must leave every report as it was.
#
#   tools/compare-reports.sh BEFORE-ZIBBLY AFTER-ZIBBLY [OUT-DIR]
#
# The sessions: the autopilot on several seeds in each sky, the smoke
# scenario, and a run at the smallest and largest screen sizes. Each runs in
# a folder of its own with its store in memory. Prints one line per session
# and exits 1 if any report differs (the reports stay in OUT-DIR).
set -euo pipefail
before="$(realpath "${1:?usage: $0 BEFORE-ZIBBLY AFTER-ZIBBLY [OUT-DIR]}")"
after="$(realpath "${2:?usage: $0 BEFORE-ZIBBLY AFTER-ZIBBLY [OUT-DIR]}")"
out="${3:-$(mktemp -d)}"
mkdir -p "$out"
out="$(realpath "$out")"
fixtures="$(cd "$(dirname "$0")/.." && pwd)/tests/e2e/fixtures"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# A scenario that picks a sky and leaves the rest to the autopilot.
sky_script() {
  printf 'wait 0.5\ncall Playy\nframes 2\ncall %s\nframes %s\nquit\n' "$1" "$2"
}
sky_script ChoseDif 3000 >"$out/easy.txt"
sky_script NormalD 3000 >"$out/normal.txt"
sky_script HardD 3000 >"$out/hard.txt"

differ=0
# session NAME ARGS...
session() {
  local name="$1"
  shift
  local side
  for side in before after; do
    local bin="$before"
    [ "$side" = after ] && bin="$after"
    mkdir -p "$out/$name/$side"
    (cd "$out/$name/$side" && "$bin" --headless --prefs :memory: --report "$@" >report.json 2>log.txt) ||
      echo "exit $?" >>"$out/$name/$side/report.json"
  done
  if cmp -s "$out/$name/before/report.json" "$out/$name/after/report.json"; then
    echo "same     $name"
  else
    echo "DIFFERS  $name"
    diff <(tr ',' '\n' <"$out/$name/before/report.json") <(tr ',' '\n' <"$out/$name/after/report.json") | head -10 || true
    differ=1
  fi
}

for seed in 1 7 13 24 42 1234; do
  session "autopilot-$seed" --seed "$seed" --autopilot --frames 3000
  for sky in easy normal hard; do
    session "$sky-$seed" --seed "$seed" --autopilot --script "$out/$sky.txt"
  done
done
session smoke --seed 7 --script "$fixtures/smoke.txt"
session small --seed 3 --autopilot --frames 2000 --width 270 --height 480
session large --seed 3 --autopilot --frames 2000 --width 1080 --height 1920
echo "reports in $out"
exit "$differ"
