# Cross build for 64-bit ARM Linux on a Debian x86-64 host.
#
# The compilers come from g++-aarch64-linux-gnu; the libraries are the arm64
# builds that Debian multiarch installs beside the native ones
# (/usr/lib/aarch64-linux-gnu, .pc files in its pkgconfig folder); the
# compiler links against the C and C++ run time in /usr/aarch64-linux-gnu.
# Test binaries run through qemu's user-mode emulator. scripts/setup-arm64.sh installs all of it.
#
#   cmake -S . -B build-arm64 -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64.cmake

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(RUNNER_TARGET_TRIPLE aarch64-linux-gnu)
set(CMAKE_LIBRARY_ARCHITECTURE ${RUNNER_TARGET_TRIPLE})

set(CMAKE_C_COMPILER ${RUNNER_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${RUNNER_TARGET_TRIPLE}-g++)

# Search the cross run time first, then the host root: multiarch keeps the
# arm64 libraries under /usr/lib/aarch64-linux-gnu and the architecture-
# independent packages (glm, nlohmann-json) under /usr/share, and
# CMAKE_LIBRARY_ARCHITECTURE makes CMake look in the aarch64 folders, never
# in the x86-64 ones. Programs (pkg-config, the emulator) are host programs.
set(CMAKE_FIND_ROOT_PATH /usr/${RUNNER_TARGET_TRIPLE} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must read the arm64 .pc files only, never the host's.
set(ENV{PKG_CONFIG_LIBDIR}
    "/usr/lib/${RUNNER_TARGET_TRIPLE}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Runs target programs: gtest_discover_tests at build time and every test
# under CTest. The emulator's library root is the host root, where multiarch
# put the arm64 loader, C library and C++ run time (libc6:arm64,
# libstdc++6:arm64). Do not point -L at /usr/aarch64-linux-gnu: its loader is
# the cross package's glibc build, which then loads the multiarch libc.so.6
# of another Debian revision (the loader searches /lib/aarch64-linux-gnu
# first), and that mismatched pair hangs on the first thread wait. The cross
# root serves only as the link-time sysroot of the compiler.
find_program(RUNNER_QEMU_AARCH64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${RUNNER_QEMU_AARCH64} -L /)
