#!/usr/bin/env bash
# Regenerates the game's synthesised sounds (assets/Sounds/Se/bone_get.wav,
# assets/Sounds/Se/bone_broken.wav, the jingles assets/Sounds/Se/level_complete.wav
# and level_failed.wav, assets/Sounds/Bgm/default.ogg, or .wav when
# the build has no Vorbis encoder) and the Ogg files of the audio decoder
# tests. The same sources always give the same files.
# Build directory: $RUNNER_TOOLS_BUILD_DIR, else build-tools in the project.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${RUNNER_TOOLS_BUILD_DIR:-$root/build-tools}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BUILD_TESTS=OFF > /dev/null
cmake --build "$build" --target runner_sfx
"$build/tools/sfx/runner_sfx" "$root/assets"
"$build/tools/sfx/runner_sfx" --test-fixtures "$root/tests/engine/audio/data"
