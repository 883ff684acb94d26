# The web build's libraries, in place of the host's pkg-config and CMake
# packages (those would put /usr/include on the path): SDL2, Bullet, Ogg and
# Vorbis built for wasm by scripts/setup-web.sh, the header-only libraries
# copied beside them, and emscripten's own OpenAL and OpenGL ES 3.

set(RUNNER_WEB_PREFIX "$ENV{HOME}/.cache/runner-web/prefix" CACHE PATH
    "Where scripts/setup-web.sh installed the wasm libraries")
if(NOT EXISTS "${RUNNER_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No wasm libraries in ${RUNNER_WEB_PREFIX}: run scripts/setup-web.sh first")
endif()

# runner_web_library(<target> INCLUDES dirs... LIBS libs-or-flags...)
function(runner_web_library target)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}" INTERFACE_LINK_LIBRARIES "${ARG_LIBS}")
endfunction()

set(inc "${RUNNER_WEB_PREFIX}/include")
set(lib "${RUNNER_WEB_PREFIX}/lib")
runner_web_library(PkgConfig::SDL2 INCLUDES "${inc}/SDL2" LIBS "${lib}/libSDL2.a")
runner_web_library(PkgConfig::BULLET INCLUDES "${inc}/bullet"
  LIBS "${lib}/libBulletDynamics.a;${lib}/libBulletCollision.a;${lib}/libLinearMath.a")
runner_web_library(PkgConfig::VORBISFILE INCLUDES "${inc}"
  LIBS "${lib}/libvorbisfile.a;${lib}/libvorbis.a;${lib}/libogg.a")
runner_web_library(PkgConfig::OPENAL LIBS "-lopenal")
runner_web_library(PkgConfig::STB INCLUDES "${inc}/stb" LIBS "${lib}/libstb.a")
runner_web_library(nlohmann_json::nlohmann_json INCLUDES "${inc}")
runner_web_library(glm::glm INCLUDES "${inc}")

# What the web's standard library lacks (see web/compat), ahead of it.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")

# C++ exceptions as wasm exceptions (about 2 % larger; the JavaScript kind about 7 %).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
