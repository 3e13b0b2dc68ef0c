#!/usr/bin/env bash
# Installs what is missing, builds an optimised game and starts it in a window.
# Extra arguments go to the game (for example: ./play.sh --autopilot).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps play
scripts/configure release
cmake --build --preset release --target zibbly -j "$(nproc)"
exec build/release/zibbly "$@"
