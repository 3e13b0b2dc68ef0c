#!/usr/bin/env bash
# Figures of the browser build against the native one:
#  - the download: wasm, script and packed assets, as served and gzipped;
#  - the cost of a frame, the same scene and seed in both: headless engine
#    frames (the autopilot climbing), and the same frames drawn by the
#    software renderer into an offscreen picture;
#  - the time to the first frame: native under Xvfb at 540x960 (process
#    start to its "first frame drawn" log line), and headless chromium from
#    navigation (web/browser-test.js).
# Needs the web build (./web.sh --build) and the release build
# (cmake --preset release && cmake --build --preset release --target zibbly).
#   web/measure.sh
set -euo pipefail
cd "$(dirname "$0")/.."
web=build/web
native=build/release/zibbly
runs="${RUNS:-5}"
export SDL_AUDIODRIVER=dummy

echo "== download (the page's files as web/serve.py sends them: brotli, else gzip)"
total=0
ztotal=0
btotal=0
for f in index.html zibbly.js zibbly.wasm zibbly.data sw.js manifest.webmanifest icon.svg; do
  path="$web/site/$f"
  [ -f "$path" ] || continue
  size=$(stat -c %s "$path")
  gz=$size
  br=$size
  [ -f "$path.gz" ] && gz=$(stat -c %s "$path.gz")
  [ -f "$path.br" ] && br=$(stat -c %s "$path.br")
  total=$((total + size))
  ztotal=$((ztotal + gz))
  btotal=$((btotal + br))
  printf '%-21s %9d bytes  %9d gzip  %9d brotli\n' "$f" "$size" "$gz" "$br"
done
printf '%-21s %9d bytes  %9d gzip  %9d brotli\n' total "$total" "$ztotal" "$btotal"
sounds=$(du -cb assets/sounds/* | tail -1 | cut -f1)
echo "of which the packed sounds (assets/sounds): $sounds bytes before compression"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# ms of wall time of one command
ms() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000000))
}

echo "== frame cost (seed 3, autopilot: 3000 frames less a run of none; median of $runs runs, ms per frame)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
args=(--headless --seed 3 --autopilot --prefs :memory:)
per_frame() {  # per_frame COMMAND...: ms per frame of 3000 frames, start and exit taken out
  local full none
  full=$(for _ in $(seq "$runs"); do ms "$@" --frames 3000; done | median)
  none=$(for _ in $(seq "$runs"); do ms "$@" --frames 0; done | median)
  awk -v f="$full" -v z="$none" 'BEGIN {printf "%.3f", (f - z) / 3000}'
}
for kind in engine drawn; do
  extra=()
  [ "$kind" = drawn ] && extra=(--screenshot "$tmp/last.png")
  n=$(per_frame "$native" "${args[@]}" "${extra[@]}")
  w=$(per_frame node "$web/zibbly.js" "${args[@]}" "${extra[@]}")
  awk -v k="$kind" -v n="$n" -v w="$w" \
    'BEGIN {printf "%-7s native %.3f  browser build (node) %.3f  ratio %.2f\n", k, n, w, w/n}'
done

echo "== time to the first frame (median of $runs runs, ms)"
if command -v Xvfb >/dev/null; then
  # A display no one else has (other builds on this machine run their own
  # Xvfb): the server picks the number and writes it to the file.
  Xvfb -displayfd 3 -screen 0 540x960x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null; rm -rf "$tmp"' EXIT
  for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  display=":$(head -n1 "$tmp/display")"
  # From the moment the process is started to its "first frame drawn" log
  # line (the log's clock is the wall clock, to the millisecond).
  first() {
    local t0 line
    t0=$(date +%s%3N)
    line=$(DISPLAY="$display" "$native" --frames 5 --prefs :memory: 2>&1 | grep -m1 'first frame drawn')
    if [ -z "$line" ]; then
      echo "web/measure.sh: the native game drew no first frame on $display" >&2
      return 1
    fi
    local hms=${line:1:12}
    local t1
    t1=$(date -d "$(date +%F) $hms" +%s%3N)
    echo $((t1 - t0))
  }
  echo "native window (Xvfb, 540x960): $(for _ in $(seq "$runs"); do first; done | median) ms"
  kill "$xvfb" 2>/dev/null || true
fi
echo "headless chromium: the 'first frame' line of web/browser-test.sh (from navigation)"
