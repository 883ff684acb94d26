#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
BUILD=${BUILD_DIR:-build-bench}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BUILD_TESTS=OFF -DRUNNER_BUILD_BENCH=ON > /dev/null
cmake --build "$BUILD" -j "$(nproc)" --target bench_runner
exec "$BUILD/bench/bench_runner" "$@"
