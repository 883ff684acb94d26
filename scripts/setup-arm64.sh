#!/usr/bin/env bash
# Installs what a cross build for 64-bit ARM Linux and its emulated test run
# need: the aarch64 cross compiler, qemu's user-mode emulator and the arm64
# builds of the libraries, installed beside the native ones through Debian
# multiarch. Skips what is already installed. Runs apt-get when root;
# otherwise prints the exact commands to run.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# The native tools (cmake, ninja, pkg-config) and the architecture-independent
# headers (nlohmann-json, glm) come from the native setup.
"$here/setup.sh"

PACKAGES=(
  g++-aarch64-linux-gnu qemu-user-static
  # Libraries the build links against.
  libsdl2-dev:arm64 libbullet-dev:arm64 libopenal-dev:arm64 libstb-dev:arm64
  libvorbis-dev:arm64
  libgles-dev:arm64 libegl-dev:arm64
  libgtest-dev:arm64 libgmock-dev:arm64
  # Run time of the tests under emulation: the arm64 loader, C and C++
  # libraries (the emulator loads these, not the cross compiler's copies) and
  # Mesa's software GL device behind EGL for SDL's offscreen video driver.
  libc6:arm64 libstdc++6:arm64 libgl1-mesa-dri:arm64 libegl-mesa0:arm64 libgbm1:arm64
)

have_arch=0
if dpkg --print-foreign-architectures | grep -qx arm64; then
  have_arch=1
fi

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [[ $have_arch -eq 1 && ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "setup-arm64: missing arm64 support; run as root:" >&2
  if [[ $have_arch -eq 0 ]]; then
    echo "  sudo dpkg --add-architecture arm64" >&2
  fi
  echo "  sudo apt-get update" >&2
  echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if [[ $have_arch -eq 0 ]]; then
  echo "setup-arm64: enabling the arm64 architecture" >&2
  dpkg --add-architecture arm64
fi
echo "setup-arm64: installing ${missing[*]}" >&2
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
