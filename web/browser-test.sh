#!/usr/bin/env bash
# The real-browser tests: builds the browser version (./web.sh --build),
# serves it on a free local port with web/serve.py, drives Debian's chromium
# through it as a phone with web/browser-test.js, then runs Lighthouse 12.2.3
# (mobile) on it with web/lighthouse.js. Screenshots of every screen, and
# Lighthouse's report, go to OUT-DIR (default build/web-shots): look at them.
# Takes a few minutes.
#   web/browser-test.sh [OUT-DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-build/web-shots}")"
./web.sh --build >/dev/null
if [ ! -d web/node_modules/puppeteer-core ] || [ ! -d web/node_modules/lighthouse ]; then
  # The drivers only: puppeteer's own browser download is skipped.
  (cd web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null)
fi
port="$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
/usr/bin/python3 web/serve.py --dir build/web/site --port "$port" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  /usr/bin/python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done
status=0
node web/browser-test.js "http://127.0.0.1:$port/?prefs=browser-test" "$out" || status=1
# A first visit to the page as it is served, on a fresh profile.
node web/lighthouse.js "http://127.0.0.1:$port/" "$out/lighthouse.json" || status=1
echo "screenshots and Lighthouse's report: $out"
exit "$status"
