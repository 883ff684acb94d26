#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the game need.
# Skips what is already installed. Runs apt-get when root; otherwise prints
# the exact command to run.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libbullet-dev libopenal-dev libopenal-data libvorbis-dev
  nlohmann-json3-dev libglm-dev libstb-dev fonts-dejavu-core
  libimgui-dev fonts-ipafont-gothic
  libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libgbm1
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
)
if [[ "${RUNNER_SETUP_EXTRA:-}" != "" ]]; then
  # shellcheck disable=SC2206
  PACKAGES+=(${RUNNER_SETUP_EXTRA})
fi

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

echo "setup: installing ${missing[*]}" >&2
if [[ $(id -u) -eq 0 ]]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: missing packages; run as root:" >&2
  echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
