#!/usr/bin/env bash
# Tests the web build in headless Chromium: builds it (scripts/web.sh),
# serves it on 127.0.0.1 only, and plays it at a phone's viewport with touch
# (web/test/play.mjs): the picture of a held step against the native
# headless one, level 0 steered to its end by a finger drag, sound resumed by
# the touch, the event lines read from the console, no console errors.
#
# The native pictures come from RUNNER (default build/app/runner, built by
# scripts/test.sh or play.sh). WEB_TEST_OUT keeps the screenshots (default a
# temporary folder, printed). WEB_TEST_NO_BUILD=1 skips the web build;
# WEB_TEST_CPU_THROTTLE=4 plays as on a phone four times slower.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/serve-site.sh
ROOT=$(pwd)
# The test build of the runner is sanitized; the GL driver's own leaks are not ours.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
RUNNER=${RUNNER:-$ROOT/build/app/runner}
if [[ ! -x "$RUNNER" ]]; then
  echo "test-web: no native runner at $RUNNER (build it, or set RUNNER)" >&2
  exit 1
fi
if [[ "${WEB_TEST_NO_BUILD:-}" != 1 ]]; then
  ./scripts/web.sh
fi
SITE=${WEB_BUILD_DIR:-build-web}/app
[[ -f "$SITE/index.wasm" ]] || { echo "test-web: no web build in $SITE" >&2; exit 1; }
[[ -d web/test/node_modules/puppeteer-core ]] || ./scripts/setup-web.sh >/dev/null

OUT=${WEB_TEST_OUT:-$(mktemp -d /tmp/runner-web-test.XXXXXX)}
mkdir -p "$OUT"
echo "test-web: pictures and events in $OUT"
HOLD_STEP=90 # the step play.mjs holds the page at
# The phone viewport of play.mjs: 360x640 CSS pixels at 2 device pixels each.
"$RUNNER" --headless --seed 7 --level 0 --size 720x1280 --frames "$HOLD_STEP" \
  --screenshot-at "$HOLD_STEP:$OUT/native-step$HOLD_STEP.png" >/dev/null
"$RUNNER" --headless --seed 7 --level 0 --frames 1300 >"$OUT/native-undisturbed.jsonl"

serve_site test-web "$SITE" "$OUT/server.log"

HOLD_STEP=$HOLD_STEP node web/test/play.mjs "http://127.0.0.1:$port/index.html" \
  "$OUT/native-step$HOLD_STEP.png" "$OUT/native-undisturbed.jsonl" "$OUT"
