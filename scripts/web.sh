#!/usr/bin/env bash
# Builds the game for web browsers with Debian's emscripten into
# build-web/app: index.html, index.js, index.wasm and index.data (the assets).
# Runs scripts/setup-web.sh first (quick once its libraries are cached).
# Prints the gzip sizes. Serve the folder to play, e.g.
#   python3 -m http.server --directory build-web/app --bind 0.0.0.0 8080
set -euo pipefail
cd "$(dirname "$0")/.."
PREFIX=$(./scripts/setup-web.sh | tail -1)
BUILD=${WEB_BUILD_DIR:-build-web}
JOBS=${JOBS:-6}
export NODE_PATH=/usr/share/nodejs # emcc needs Debian's acorn
# Node 20 would fetch by itself in emcc's configure checks.
export NODE_OPTIONS="${NODE_OPTIONS:-} --no-experimental-fetch"
# No compiler cache launcher here: emcc is a script ccache does not know.
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node;--no-experimental-fetch" \
  -DRUNNER_WEB_PREFIX="$PREFIX" -DRUNNER_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target runner_web
out="$BUILD/app"
total=0
for f in index.html index.js index.wasm index.data; do
  size=$(gzip -9c "$out/$f" | wc -c)
  total=$((total + size))
  printf 'web: %-11s %8d bytes, %8d gzip\n' "$f" "$(stat -c %s "$out/$f")" "$size"
done
printf 'web: total       %8d gzip (%s)\n' "$total" "$out"
