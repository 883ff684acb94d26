#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a given time.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (default 60 s, every target)
#
# Each target starts from its seed corpus (fuzz/corpus/<name>) and keeps what
# it learns in the build folder, so the committed seeds stay small. A crash
# leaves its input in $BUILD/crashes/<name>/ and makes the script fail; turn
# it into a regression test under tests/reliability. Prints one line a target:
# executions, corpus size and the crash count. FUZZ_SEED fixes libFuzzer's
# random seed (CI uses one, so that a CI result can be reproduced); without
# it every run explores differently.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_PER_TARGET=${1:-60}
shift || true
BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
JOBS=${JOBS:-8}
ALL_TARGETS=(fuzz_level_text fuzz_json_asset fuzz_wav fuzz_ogg fuzz_png fuzz_input_script fuzz_font_atlas)
TARGETS=("$@")
[[ ${#TARGETS[@]} -eq 0 ]] && TARGETS=("${ALL_TARGETS[@]}")

if [[ ! -f "$BUILD/build.ninja" ]]; then
  # A unity build, as in scripts/test.sh: half the compile time.
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUNNER_FUZZ=ON \
    -DRUNNER_BUILD_TESTS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_UNITY_BUILD="${UNITY:-ON}" -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 >/dev/null
fi
cmake --build "$BUILD" --target "${TARGETS[@]}" -j "$JOBS"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export RUNNER_AUDIO=silent

failed=0
for target in "${TARGETS[@]}"; do
  name=${target#fuzz_}
  seeds="fuzz/corpus/$name"
  work="$BUILD/corpus/$name"
  crashes="$BUILD/crashes/$name"
  mkdir -p "$work" "$crashes"
  options=()
  [[ -f "fuzz/dict/$name.dict" ]] && options=(-dict="fuzz/dict/$name.dict")
  [[ -n "${FUZZ_SEED:-}" ]] && options+=(-seed="$FUZZ_SEED")
  log="$BUILD/fuzz-$name.log"
  set +e
  "$BUILD/fuzz/$target" "$work" "$seeds" "${options[@]}" -max_total_time="$SECONDS_PER_TARGET" \
    -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$crashes/" >"$log" 2>&1
  status=$?
  set -e
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  found=$(find "$crashes" -type f | wc -l)
  echo "$target: ${execs} executions in ${SECONDS_PER_TARGET} s, corpus $(find "$work" -type f | wc -l) inputs, ${found} crash inputs (exit $status, log $log)"
  if [[ $status -ne 0 || $found -ne 0 ]]; then
    failed=1
    grep -m1 -E 'ERROR|SUMMARY|runtime error|deadly signal' "$log" || true
  fi
done
exit $failed
