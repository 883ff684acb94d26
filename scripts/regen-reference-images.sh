#!/usr/bin/env bash
# Rewrites the reference images of the render tests from the current code,
# for when the look changes on purpose. Look at the new images before
# committing them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-regen}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRUNNER_SANITIZE=OFF > /dev/null
cmake --build "$build" --target test_render test_samples test_game_ui -j6
(cd "$build" && SDL_VIDEODRIVER=offscreen RUNNER_AUDIO=silent RUNNER_REGEN_REFERENCE=1 \
    ./tests/engine/render/test_render --gtest_filter='DemoScene.*')
(cd "$build" && SDL_VIDEODRIVER=offscreen RUNNER_AUDIO=silent RUNNER_REGEN_REFERENCE=1 \
    ./tests/samples/test_samples --gtest_filter='SkinnedQuadSample.*')
(cd "$build" && SDL_VIDEODRIVER=offscreen RUNNER_AUDIO=silent RUNNER_REGEN_REFERENCE=1 \
    ./tests/game/ui/test_game_ui --gtest_filter='GameUiScreenshots.*Reference')
echo "reference images rewritten under tests/engine/render/reference/, tests/samples/reference/ and tests/game/ui/reference/"
