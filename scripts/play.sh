#!/usr/bin/env bash
# Sets up a fresh machine, builds the game and plays it in a window.
# Extra arguments go to the game (for example --headless --frames 600).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
BUILD=${BUILD_DIR:-build-release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BUILD_TESTS=OFF > /dev/null
cmake --build "$BUILD" -j "$(nproc)" --target runner
exec "$BUILD/app/runner" "$@"
