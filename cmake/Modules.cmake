# Shared build settings and two helpers that keep the folder CMakeLists short.

set(RUNNER_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wno-missing-field-initializers)
# g++ 12 reports false positives of these two in optimised builds of plain
# std::string concatenation and vector copies (known compiler bugs).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND RUNNER_WARNINGS -Wno-restrict -Wno-stringop-overflow -Wno-array-bounds)
endif()
if(RUNNER_WERROR)
  list(APPEND RUNNER_WARNINGS -Werror)
endif()
# Unity builds (CMAKE_UNITY_BUILD=ON, used by the test and fuzz scripts) compile
# a folder's sources as one file: about half the compile time, since headers
# and their templates are compiled once. g++ then sees each source as an
# included file and warns of classes that use its anonymous namespace.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND RUNNER_WARNINGS -Wno-subobject-linkage)
endif()

# IEEE floats everywhere: later code relies on infinities and NaN compares.
add_compile_options(-fno-fast-math)

if(RUNNER_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

set(RUNNER_ASSETS_DIR "${CMAKE_SOURCE_DIR}/assets")

# runner_module(<target> [DEPS libs...])
# A static library of every .cpp in the calling folder; includes are
# written from the project root ("engine/core/SceneObject.h").
function(runner_module target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp)
  if(NOT sources)
    # Headers only (so far): still a target others can depend on.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${RUNNER_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# runner_tests(<target> [DEPS libs...])
# One test executable of every .cpp in the calling folder, registered with
# CTest test by test.
function(runner_tests target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${RUNNER_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    RUNNER_SOURCE_DIR="${CMAKE_SOURCE_DIR}" RUNNER_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;RUNNER_AUDIO=silent")
endfunction()

# runner_test_runs_runner(<target>)
# A test executable that starts the runner binary as a child process: built
# after it, told its path (RUNNER_BINARY) and the command that runs a target
# program on this machine (RUNNER_BINARY_LAUNCHER: empty, or the emulator of
# a cross build followed by a space).
function(runner_test_runs_runner target)
  if(NOT TARGET ${target})
    return()
  endif()
  add_dependencies(${target} runner)
  set(launcher "")
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " launcher)
    string(APPEND launcher " ")
  endif()
  target_compile_definitions(${target} PRIVATE RUNNER_BINARY="$<TARGET_FILE:runner>"
                                               RUNNER_BINARY_LAUNCHER="${launcher}")
endfunction()
