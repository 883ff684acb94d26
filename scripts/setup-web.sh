#!/usr/bin/env bash
# Installs what the web build needs and builds its libraries for WebAssembly.
#
# 1. Debian packages: emscripten (works offline from its own library cache),
#    chromium and node for the browser test, dpkg-dev for `apt-get source`.
# 2. Debian source packages of SDL2, Bullet, libogg and libvorbis, fetched with
#    a private apt state (a temporary deb-src list for the host's mirror), so the
#    host's apt files are never changed.
# 3. Those libraries built with emcc into a prefix, with the header-only ones
#    and stb beside them.
# 4. The browser test's npm packages (web/test).
#
# Everything is cached in WEB_DEPS_DIR (default ~/.cache/runner-web); a second
# run finds each step done and returns at once. Prints the prefix at the end.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DEPS="${WEB_DEPS_DIR:-$HOME/.cache/runner-web}"
JOBS="${JOBS:-6}"
PREFIX="$DEPS/prefix"
SRC="$DEPS/src"
mkdir -p "$DEPS" "$SRC" "$PREFIX"

# --- 1. Debian packages -------------------------------------------------------
PACKAGES=(emscripten binaryen chromium nodejs dpkg-dev python3 cmake make ninja-build xz-utils gzip
          nlohmann-json3-dev libglm-dev libstb-dev fonts-dejavu-core)
command -v npm >/dev/null || PACKAGES+=(npm)
missing=()
for pkg in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "setup-web: installing ${missing[*]}" >&2
  if [[ $(id -u) -ne 0 ]]; then
    echo "setup-web: run as root: apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" ||
    { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; }
fi

# --- 2. Source packages, with a private apt state -----------------------------
export NODE_PATH=/usr/share/nodejs # emcc needs Debian's acorn
TOOLCHAIN=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
EMULATOR="/usr/bin/node;--no-experimental-fetch"
SOURCES=(libsdl2 bullet libogg libvorbis)

host_mirror() {
  local uri=""
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    uri=$(awk '/^URIs:/ && $2 ~ /debian\/?$/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
  fi
  if [[ -z "$uri" && -f /etc/apt/sources.list ]]; then
    uri=$(awk '$1 == "deb" && $2 !~ /security/ {print $2; exit}' /etc/apt/sources.list)
  fi
  echo "${uri:-http://deb.debian.org/debian}"
}

fetch_sources() {
  # The apt state lives in a temporary folder, removed when done.
  local apt_dir suite
  apt_dir=$(mktemp -d)
  trap 'rm -rf "$apt_dir"' RETURN
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  echo "deb-src $(host_mirror) $suite main" >"$apt_dir/sources.list"
  local opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
              -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
              -o "APT::Sandbox::User=root" -qq)
  apt-get "${opts[@]}" update
  (cd "$SRC" && apt-get "${opts[@]}" source "${SOURCES[@]}")
}

source_dir() { # the unpacked tree of a source package: NAME-VERSION
  find "$SRC" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | sort | tail -1
}

if [[ ! -f "$SRC/.fetched" ]]; then
  echo "setup-web: fetching source packages ${SOURCES[*]}" >&2
  fetch_sources
  touch "$SRC/.fetched"
fi

# --- 3. Build them for WebAssembly -------------------------------------------
cmake_wasm() { # NAME SOURCE-DIR [cmake options...]
  local name=$1 src=$2
  shift 2
  [[ -f "$DEPS/.built-$name" ]] && return 0
  echo "setup-web: building $name for wasm" >&2
  local build="$DEPS/build/$name"
  rm -rf "$build"; mkdir -p "$DEPS/build"
  cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$EMULATOR" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF -DCMAKE_FIND_ROOT_PATH="$PREFIX" "$@" >"$build.log" 2>&1 ||
    { tail -30 "$build.log" >&2; exit 1; }
  cmake --build "$build" -j "$JOBS" >>"$build.log" 2>&1 && cmake --install "$build" >>"$build.log" 2>&1 ||
    { tail -30 "$build.log" >&2; exit 1; }
  touch "$DEPS/.built-$name"
}

# Node 20 fetches by itself unless told not to; emcc's configure checks run node.
export NODE_OPTIONS="${NODE_OPTIONS:-} --no-experimental-fetch"
# emcc is a script ccache does not know.
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER

cmake_wasm ogg "$(source_dir libogg)" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
cmake_wasm vorbis "$(source_dir libvorbis)" -DOGG_ROOT="$PREFIX" -DOGG_INCLUDE_DIR="$PREFIX/include" \
  -DOGG_LIBRARY="$PREFIX/lib/libogg.a" -DBUILD_TESTING=OFF
cmake_wasm bullet "$(source_dir bullet)" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
  -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
# SDL's configure checks are slow under emcc; their results for this emcc are kept.
sdl_seed=()
if emcc --version 2>/dev/null | head -1 | grep -q ' 3\.1\.6 '; then
  sdl_seed=(-C "$ROOT/web/sdl2-checks.cmake")
fi
cmake_wasm sdl2 "$(source_dir libsdl2)" "${sdl_seed[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF

# Header-only libraries from the host's packages, beside the others (the
# host's CMake packages of these would put /usr/include on the web's path).
if [[ ! -f "$DEPS/.copied-headers" ]]; then
  cp -r /usr/include/nlohmann /usr/include/glm /usr/include/stb "$PREFIX/include/"
  touch "$DEPS/.copied-headers"
fi
# The stb libraries the engine uses, compiled once (Debian ships them as libstb).
if [[ ! -f "$PREFIX/lib/libstb.a" ]]; then
  stb_c="$DEPS/build/stb.c"
  mkdir -p "$DEPS/build"
  printf '#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb_truetype.h>\n' >"$stb_c"
  emcc -O2 -I"$PREFIX/include/stb" -c "$stb_c" -o "$DEPS/build/stb.o"
  emar rcs "$PREFIX/lib/libstb.a" "$DEPS/build/stb.o"
fi

# The browser test's player (puppeteer-core, pinned by web/test/package-lock.json).
if [[ ! -d "$ROOT/web/test/node_modules/puppeteer-core" ]]; then
  echo "setup-web: installing the browser test's npm packages" >&2
  npm ci --prefix "$ROOT/web/test" --no-audit --no-fund --ignore-scripts >/dev/null
fi

echo "$PREFIX"
