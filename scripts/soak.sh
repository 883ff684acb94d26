#!/usr/bin/env bash
# Soak: one long headless bot run of the game (level 0, then generated
# levels, with the bot's crashes and retries) under AddressSanitizer and
# UndefinedBehaviorSanitizer, in an optimised build so that it gets far.
#
#   scripts/soak.sh [FRAMES] [SEED]      (defaults: 3000000 frames, about 1000 levels; seed 1)
#
# The bot plans and steers every level (app/BotInput.h). A level takes
# about 2750 frames; the sanitized build ran about 2000 frames a second here
# (300,000 frames, seed 1, with the difficulty curve: 108 levels, 0 crashes,
# 147 s, resident memory flat at 150-151 MB), so 1000 levels (2.8 million frames) take about 25 minutes. Samples the runner's resident memory once a second and reports it
# when levels 10, 100, 250, 500, 750 and 1000 are first loaded and at the
# end, with the levels, frames, crashes and errors of the run. Fails on any
# logged error, any sanitizer report (leaks included, checked at exit) or a
# bad exit status.
#
# AddressSanitizer keeps freed memory in a quarantine to catch late uses; it
# is bounded here (16 MB) so that it fills in the first levels and the
# memory figures show the game's own use, not the quarantine growing.
set -uo pipefail
cd "$(dirname "$0")/.."

FRAMES=${1:-3000000}
SEED=${2:-1}
BUILD=${SOAK_BUILD_DIR:-build-soak}
if [[ ! -f "$BUILD/build.ninja" ]]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUNNER_SANITIZE=ON \
    -DRUNNER_BUILD_TESTS=OFF >/dev/null || exit 1
fi
cmake --build "$BUILD" --target runner -j "${JOBS:-8}" >/dev/null || exit 1

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:quarantine_size_mb=16}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export RUNNER_AUDIO=silent

events="$BUILD/soak-events.jsonl"
errors="$BUILD/soak-stderr.txt"
started=$(date +%s)
"$BUILD/app/runner" --headless --bot --frames "$FRAMES" --seed "$SEED" >"$events" 2>"$errors" &
pid=$!

milestones=(10 100 250 500 750 1000)
declare -A rss_at frame_at
rss_last=""
rss_peak=0
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
  if [[ -n "$rss" ]]; then
    rss_last=$rss
    (( rss > rss_peak )) && rss_peak=$rss
    for level in "${milestones[@]}"; do
      [[ -n "${rss_at[$level]:-}" ]] && continue
      line=$(grep -m1 "\"event\":\"level_loaded\",\"level\":$level}" "$events")
      [[ -z "$line" ]] && break
      rss_at[$level]=$rss
      frame_at[$level]=$(sed -E 's/.*"frame":([0-9]+).*/\1/' <<<"$line")
    done
  fi
  sleep 1
done
wait "$pid"
status=$?
elapsed=$(( $(date +%s) - started ))

summary=$(grep '"event":"summary"' "$events" | tail -1)
loaded=$(grep -c '"event":"level_loaded"' "$events")
highest=$(grep -o '"event":"level_loaded","level":[0-9]*' "$events" | grep -o '[0-9]*$' | sort -n | tail -1)
sanitizer=$(grep -c -E 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$errors")

echo "soak: seed $SEED, $FRAMES frames in ${elapsed} s, exit status $status"
echo "soak: ${summary:-no summary line}"
echo "soak: $loaded level loads, highest level ${highest:-none}"
for level in "${milestones[@]}"; do
  [[ -n "${rss_at[$level]:-}" ]] && echo "soak: resident memory at level $level (frame ${frame_at[$level]}): ${rss_at[$level]} kB"
done
echo "soak: resident memory at the end: ${rss_last:-n/a} kB; peak ${rss_peak} kB"
echo "soak: sanitizer reports: $sanitizer (stderr in $errors)"

failed=0
[[ $status -ne 0 ]] && failed=1
[[ $sanitizer -ne 0 ]] && failed=1
if [[ -z "$summary" ]] || ! grep -q '"errors":0}' <<<"$summary"; then
  failed=1
  grep '"event":"error"' "$events" | head -5
fi
exit $failed
