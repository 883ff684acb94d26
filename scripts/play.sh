#!/usr/bin/env bash
# Sets up a fresh machine, builds the game and plays it in a window.
# Extra arguments go to the game (for example --headless --frames 600).
# The release build goes to build-release/app/runner; DEV=1 makes a
# development build with the developer overlay in build-dev/app/runner.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
if [[ "${DEV:-0}" == "1" ]]; then
  BUILD=${BUILD_DIR:-build-dev}
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUNNER_BUILD_TESTS=OFF \
    -DRUNNER_DEVTOOLS=ON > /dev/null
else
  BUILD=${BUILD_DIR:-build-release}
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BUILD_TESTS=OFF \
    -DRUNNER_DEVTOOLS=OFF > /dev/null
fi
cmake --build "$BUILD" -j "$(nproc)" --target runner
exec "$BUILD/app/runner" "$@"
