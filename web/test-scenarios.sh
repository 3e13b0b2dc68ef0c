#!/usr/bin/env bash
# The browser build's headless mode under node against the native build: the
# same seed and scenario must give the same --report, figure for figure.
#
#   web/test-scenarios.sh NATIVE-ZIBBLY
#
# Runs only where emscripten is installed and scripts/build-web-deps has
# already built the browser libraries (it never installs or downloads
# anything); elsewhere it says so in one line and passes. Builds the `web`
# preset's game first.
set -euo pipefail
cd "$(dirname "$0")/.."
native="$(realpath "${1:?usage: $0 NATIVE-ZIBBLY}")"

if ! command -v emcc >/dev/null || ! command -v node >/dev/null || ! scripts/build-web-deps --check >/dev/null; then
  echo "web scenario test: skipped (needs emscripten and the libraries of scripts/build-web-deps)"
  exit 0
fi

jobs="$(( $(nproc) < 8 ? $(nproc) : 8 ))"
scripts/configure web
cmake --build --preset web --target zibbly -j "$jobs" >/dev/null
web="$PWD/build/web/zibbly.js"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fixtures="$PWD/tests/e2e/fixtures"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

passed=0
failed=0
# compare NAME ARGS...: one session in each build, each in a folder of its own
# (shots and stores land there), reports compared byte for byte.
compare() {
  local name="$1"
  shift
  mkdir -p "$tmp/$name/native" "$tmp/$name/web"
  local args=("$@")
  local status_n=0 status_w=0
  (cd "$tmp/$name/native" && "$native" "${args[@]}" >report.json 2>log.txt) || status_n=$?
  (cd "$tmp/$name/web" && node "$web" "${args[@]}" >report.json 2>log.txt) || status_w=$?
  if [ "$status_n" = "$status_w" ] && [ -s "$tmp/$name/native/report.json" ] &&
    cmp -s "$tmp/$name/native/report.json" "$tmp/$name/web/report.json"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "web scenario $name: FAILED (exit $status_n native, $status_w web)"
    diff <(tr ',' '\n' <"$tmp/$name/native/report.json") <(tr ',' '\n' <"$tmp/$name/web/report.json") | head -20 || true
    tail -5 "$tmp/$name/web/log.txt"
  fi
}

# The built-in player climbing on two seeds: physics, spawning, scoring.
compare autopilot-3 --headless --frames 3000 --seed 3 --autopilot --prefs :memory: --report
compare autopilot-11 --headless --frames 3000 --seed 11 --autopilot --prefs :memory: --report
# Through the menu into a run with every scenario command, pictures drawn.
compare smoke --headless --seed 7 --script "$fixtures/smoke.txt" --prefs :memory: --report
# A store and a data folder named on the command line (in the session's own
# folder): a file natively; under node, which has no browser storage, the
# memory the store falls back to. The reminders go to the folder in both.
# The daily climb: the course from the date, the climb kept (best, ghost,
# streak) when the back key ends it.
printf 'frames 400\nkey escape\nframes 30\nquit\n' >"$tmp/daily.txt"
compare daily --headless --seed 3 --autopilot --daily 2027-01-04 --today 2027-01-04 --script "$tmp/daily.txt" --prefs :memory: --report
compare store-file --headless --seed 5 --script "$fixtures/smoke.txt" --prefs prefs.sqlite --data-dir data --report

# Shots are written by both; their text's edges may differ by a shade (each
# build has its own FreeType), so only their presence and size are checked.
for f in smoke-menu.png smoke-run.png; do
  if [ -s "$tmp/smoke/web/$f" ] && [ "$(head -c 24 "$tmp/smoke/web/$f" | od -An -tx1)" = "$(head -c 24 "$tmp/smoke/native/$f" | od -An -tx1)" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "web scenario shot $f: FAILED (missing or another size)"
  fi
done

echo "web scenarios: $passed passed, $failed failed"
[ "$failed" = 0 ]
