#!/usr/bin/env bash
# Installs what is missing, builds the browser version of the game and
# serves it on http://127.0.0.1:8080 (PORT=... for another port).
#   ./web.sh            build and serve
#   ./web.sh --build    build only
set -euo pipefail
cd "$(dirname "$0")"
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
[ "${1:-}" = --build ] && exit 0
port="${PORT:-8080}"
echo "Zibbly in the browser: http://127.0.0.1:$port/ (Ctrl-C stops the server)"
# Debian's python serves the folder as it is (.wasm as application/wasm).
exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory build/web "$port"
