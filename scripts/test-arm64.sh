#!/usr/bin/env bash
# Cross-builds the project for 64-bit ARM Linux and runs the whole test suite
# under qemu's user-mode emulator through CTest.
#
# No sanitizers (they do not run under qemu-user) and an optimised build
# with debug information (RelWithDebInfo: the emulator is about 16 times
# slower than the host, and a crash that only ARM shows can be read with
# gdb-multiarch through qemu's -g port). Tests get the same environment as the
# native suite: SDL's offscreen video driver (an OpenGL ES context on Mesa's
# software device, which works under emulation) and the silent audio backend.
#
# Environment:
#   BUILD_DIR   build folder (default build-arm64)
#   JOBS        parallel compile and test jobs (default: the number of cores)
#   CTEST_ARGS  extra ctest arguments, e.g. "-R Template"
#   UNITY       OFF to compile file by file (default ON, as in scripts/test.sh)
#   ARM_TARGETS build and run only these test executables (e.g. "test_core
#               test_rx"): CI's short ARM pass, which a 2-core machine can afford
#
# Left out under emulation (EMULATION_EXCLUDE, a ctest -E pattern): the
# picture tests that draw into multisampled targets. Mesa's llvmpipe crashes
# (SIGSEGV in its generated code) on the first draw into a 2x or 4x
# multisampled renderbuffer under qemu-aarch64 7.2, with the most trivial
# shader too, whatever CPU model qemu emulates; single-sample drawing, depth
# textures and shadow samplers work and stay in the run. These tests stay in
# the native suite. By convention a test suite that renders such pictures is
# named "...Screenshots"; the older ones are listed by name:
#   *Screenshots.*        thrown boxes, game UI, cursor, ...
#   DemoScene.*           the demo scene against its reference image
#   Level0Screens.*       the game's screens along a run of level 0
#   SimulatedAds.AnInterstitialAndTheBannerAreDrawnOverTheGame
# Also left out: MipChainTest.MatchesTheGlsOwnMipmapsWithinRounding, which
# compares our mipmaps with the driver's glGenerateMipmap to within 1 count:
# on arm64 under emulation they are 2 apart at levels 4 and 6 (the rounding
# of llvmpipe's arm64 code or of g++'s fused multiply-adds on arm64; either
# is invisible in a sprite). Tests that start the runner binary
# run it through the same emulator (RUNNER_BINARY_LAUNCHER).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup-arm64.sh

BUILD=${BUILD_DIR:-build-arm64}
JOBS=${JOBS:-$(nproc)}
EMULATION_EXCLUDE='^([A-Za-z]*Screenshots\.|DemoScene\.|Level0Screens\.|SimulatedAds\.AnInterstitialAndTheBannerAreDrawnOverTheGame$|MipChainTest\.MatchesTheGlsOwnMipmapsWithinRounding$)'

start=$(date +%s)
# The developer overlay is a desktop tool (and Debian's Dear ImGui is not in
# the arm64 set setup-arm64.sh installs): the phone build leaves it out.
cmake -S . -B "$BUILD" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRUNNER_SANITIZE=OFF -DRUNNER_BUILD_TESTS=ON -DRUNNER_BUILD_BENCH=OFF -DRUNNER_DEVTOOLS=OFF \
  -DCMAKE_UNITY_BUILD="${UNITY:-ON}" -DCMAKE_UNITY_BUILD_BATCH_SIZE=16
export SDL_VIDEODRIVER=offscreen
export RUNNER_AUDIO=silent
status=0
if [[ -n "${ARM_TARGETS:-}" ]]; then
  # shellcheck disable=SC2086
  cmake --build "$BUILD" -j "$JOBS" --target ${ARM_TARGETS}
  built=$(date +%s)
  for target in ${ARM_TARGETS}; do
    exe=$(find "$BUILD/tests" -type f -name "$target" -perm -u+x | head -1)
    if [[ -z "$exe" ]]; then echo "arm64: no executable for $target" >&2; status=1; continue; fi
    echo "arm64: $target under qemu-aarch64" >&2
    (cd "$(dirname "$exe")" && qemu-aarch64-static -L / "./$target" --gtest_brief=1 \
       --gtest_filter="-*Screenshots.*:DemoScene.*:SimulatedAds.*") || status=$?
  done
  echo "arm64: build $(( built - start )) s, tests $(( $(date +%s) - built )) s under qemu-aarch64" >&2
  exit $status
fi
cmake --build "$BUILD" -j "$JOBS"
built=$(date +%s)

# shellcheck disable=SC2086
ctest --test-dir "$BUILD" -j "$JOBS" --output-on-failure --timeout 900 \
  -E "$EMULATION_EXCLUDE" ${CTEST_ARGS:-} || status=$?
done_at=$(date +%s)

echo "arm64: build $((built - start)) s, tests $((done_at - built)) s under qemu-aarch64" >&2
exit $status
