#!/usr/bin/env bash
# Installs what is missing, builds the browser version of the game and
# serves it on http://127.0.0.1:8080 (PORT=... for another port).
#   ./web.sh            build and serve
#   ./web.sh --build    build only
# The server (web/serve.py) serves the page's own files only (build/web/site),
# compressed at build time, with cache headers; the port is checked before
# the build, so a port in use is said at once.
set -euo pipefail
cd "$(dirname "$0")"
port="${PORT:-8080}"
host="${HOST:-127.0.0.1}"
serve=1
[ "${1:-}" = --build ] && serve=0
if [ "$serve" = 1 ] && command -v python3 >/dev/null; then
  /usr/bin/python3 web/serve.py --check-port --host "$host" --port "$port" || exit 1
fi
scripts/install-deps web
ZIBBLY_WEB_DEPS="$(scripts/build-web-deps)"
export ZIBBLY_WEB_DEPS
jobs="$(( $(nproc) < 8 ? $(nproc) : 8 ))"
# The page's PNG icons come from the game's SVG icon through the native
# rasterise_icon tool (SDL_image), built once.
scripts/configure release
cmake --build --preset release --target rasterise_icon -j "$jobs" >/dev/null
scripts/configure web -DZIBBLY_ICON_TOOL="$PWD/build/release/rasterise_icon"
cmake --build --preset web --target zibbly_web_page -j "$jobs"
[ "$serve" = 0 ] && exit 0
echo "Zibbly in the browser: http://$host:$port/ (Ctrl-C stops the server)"
exec /usr/bin/python3 web/serve.py --dir build/web/site --host "$host" --port "$port"
