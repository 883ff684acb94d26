#!/usr/bin/env bash
# Sets up a fresh machine, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole suite through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
BUILD=${BUILD_DIR:-build-test}
JOBS=${JOBS:-$(nproc)}
# -O1 with line tables only: sanitized code runs several times faster than at
# -O0 and links much faster than with full debug information.
# A unity build (16 sources compiled as one) takes half the compile time of a
# clean build; UNITY=OFF compiles file by file, which rebuilds less after
# editing one file.
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DRUNNER_SANITIZE=ON -DRUNNER_BUILD_TESTS=ON \
  -DCMAKE_UNITY_BUILD="${UNITY:-ON}" -DCMAKE_UNITY_BUILD_BATCH_SIZE=16
cmake --build "$BUILD" -j "$JOBS"
# Leaks are looked for; the only ones let pass are third-party modules
# named in scripts/lsan.supp.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
# Mesa's software rasteriser draws in the calling thread: with its worker
# threads, LeakSanitizer's check at exit crashed now and then ("Tracer
# caught signal 11", 6 of 48 parallel runs of a drawing test; 0 of 48 so).
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$BUILD" -j "$JOBS" --output-on-failure --timeout 300
