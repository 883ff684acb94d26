#!/usr/bin/env bash
# Measures the web build's frame time in headless Chromium (web/test/bench.mjs):
# builds it (scripts/web.sh), serves it on 127.0.0.1 only, lets the game's bot
# play a generated level at a phone's viewport for a fixed number of frames,
# and writes the frame work's and the requestAnimationFrame interval's median,
# p90, p99 and maximum, with the WebGL renderer Chromium used, as JSON that
# scripts/bench-report.sh prints. Slow (a software renderer): run on demand,
# not in CI.
#
#   scripts/bench-web.sh                 build, measure, write
#   WEB_BENCH_NO_BUILD=1 scripts/bench-web.sh    measure the existing build
#   BENCH_FRAMES=600 BENCH_SEED=3 BENCH_LEVEL=2 scripts/bench-web.sh
#   WEB_BENCH_ANGLE=gl-egl LP_NUM_THREADS=2 scripts/bench-web.sh
#       draws with Mesa's llvmpipe, the native benchmarks' rasteriser, instead
#       of Chromium's own SwiftShader
#
# WEB_BENCH_JSON: where the figures go (default $WEB_BUILD_DIR/app/frame-times.json,
# beside the build they measure). WEB_BENCH_OUT keeps the screenshots (default a
# temporary folder, printed). When RUNNER (default build-bench/app/runner, as
# bench-report.sh builds it) exists, the page's events must equal its
# `--headless --bot` run's, which eats more than running without input.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/serve-site.sh
ROOT=$(pwd)
# 3000 frames: level 1 played to its end, the level-change screen, level 2 started.
export BENCH_FRAMES=${BENCH_FRAMES:-3000} BENCH_SEED=${BENCH_SEED:-7} BENCH_LEVEL=${BENCH_LEVEL:-1}
if [[ "${WEB_BENCH_NO_BUILD:-}" != 1 ]]; then
  ./scripts/web.sh
fi
SITE=${WEB_BUILD_DIR:-build-web}/app
[[ -f "$SITE/index.wasm" ]] || { echo "bench-web: no web build in $SITE" >&2; exit 1; }
[[ -d web/test/node_modules/puppeteer-core ]] || ./scripts/setup-web.sh >/dev/null
JSON_OUT=${WEB_BENCH_JSON:-$SITE/frame-times.json}
OUT=${WEB_BENCH_OUT:-$(mktemp -d /tmp/runner-web-bench.XXXXXX)}
mkdir -p "$OUT"
echo "bench-web: screenshots in $OUT"

native=()
RUNNER=${RUNNER:-$ROOT/build-bench/app/runner}
if [[ -x "$RUNNER" ]]; then
  run=(--headless --seed "$BENCH_SEED" --level "$BENCH_LEVEL" --frames "$BENCH_FRAMES")
  "$RUNNER" "${run[@]}" --bot >"$OUT/native-bot.jsonl" 2>/dev/null
  "$RUNNER" "${run[@]}" >"$OUT/native-straight.jsonl" 2>/dev/null
  native=("$OUT/native-bot.jsonl" "$OUT/native-straight.jsonl")
else
  echo "bench-web: no native runner at $RUNNER: the page's events are not compared" >&2
fi

serve_site bench-web "$SITE" "$OUT/server.log"

node web/test/bench.mjs "http://127.0.0.1:$port/index.html" "$JSON_OUT" "$OUT" "${native[@]}"
