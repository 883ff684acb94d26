#!/usr/bin/env bash
# Rebakes the game's font atlas (assets/Fonts/Default.fontatlas) from the
# font file with tools/fontatlas, for when the font or the baking changes.
# A test compares the shipped file with a fresh bake.
# Build directory: $RUNNER_TOOLS_BUILD_DIR, else build-tools in the project.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${RUNNER_TOOLS_BUILD_DIR:-$root/build-tools}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BUILD_TESTS=OFF > /dev/null
cmake --build "$build" --target runner_fontatlas
mkdir -p "$root/assets/Fonts"
"$build/tools/fontatlas/runner_fontatlas" "$root/assets/Fonts/Default.fontatlas"
