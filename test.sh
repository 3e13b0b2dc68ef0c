#!/usr/bin/env bash
# Installs what is missing, checks the format and that the source folders
# form layers, builds with AddressSanitizer and UBSan, runs every test
# headless (SDL's dummy drivers, temporary data folders), then installs that
# build into a temporary prefix and plays the installed copy, and runs the
# preference store's and the sprite pictures' threaded tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
scripts/check-format
# No include circle between folders, and the platform knows nothing of the
# game (the check's own cases first, on made-up trees).
tests/scripts/check-layers-test.sh >/dev/null
scripts/check-layers
# ./play.sh's build needs no test library: the release preset configures
# with GoogleTest and Google Benchmark out of reach.
play_build=$(mktemp -d)
cmake --preset release -B "$play_build" --no-warn-unused-cli -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
rm -rf "$play_build"
scripts/configure debug
cmake --build --preset debug -j "$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --preset debug "$@"
scripts/install-test build/debug
# ThreadSanitizer over the store's checkpoint thread and the pictures' threads.
scripts/configure tsan
cmake --build --preset tsan -j "$(nproc)"
ctest --preset tsan
# The browser build against the native one, where emscripten and its built
# libraries are already here (this script installs neither).
web/test-scenarios.sh build/debug/zibbly
