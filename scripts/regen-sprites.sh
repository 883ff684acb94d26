#!/usr/bin/env bash
# Redraws the game's sprites (assets/CenterCircle.png, assets/Sprites/Cursor/*.png,
# assets/Sprites/UI/*.png) from tools/sprites. The same sources always give
# the same files; look at them before committing.
# Build directory: $RUNNER_TOOLS_BUILD_DIR, else build-tools in the project.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${RUNNER_TOOLS_BUILD_DIR:-$root/build-tools}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BUILD_TESTS=OFF > /dev/null
cmake --build "$build" --target runner_sprites
"$build/tools/sprites/runner_sprites" "$root/assets"
