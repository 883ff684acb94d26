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

# runner_add_rooms(<folder>...)
# A room joins the build by existing. For each <folder> given as `<path>/*`,
# every subfolder of <path> is a room and must hold a CMakeLists.txt (a
# folder there without one stops the configure rather than being left out
# unseen); for a plain <folder>, every subfolder holding a CMakeLists.txt is
# added and the others (assets, docs, ...) are not rooms. Rooms are added in
# alphabetical order; `exclude` names subfolders added elsewhere.
function(runner_add_rooms)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  foreach(pattern IN LISTS ARG_UNPARSED_ARGUMENTS)
    set(strict OFF)
    set(path ${pattern})
    if(pattern MATCHES "^(.*)/\\*$")
      set(strict ON)
      set(path ${CMAKE_MATCH_1})
    endif()
    file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${path}/*)
    list(SORT entries)
    foreach(entry IN LISTS entries)
      get_filename_component(name ${entry} NAME)
      if(NOT IS_DIRECTORY ${entry} OR name IN_LIST ARG_EXCLUDE OR name MATCHES "^\\.")
        continue()
      endif()
      if(EXISTS ${entry}/CMakeLists.txt)
        add_subdirectory(${entry})
      elseif(strict)
        file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${entry})
        message(FATAL_ERROR "${shown} has no CMakeLists.txt: every folder in ${path}/ is a room "
                            "(add one calling runner_module or runner_tests, or remove the folder)")
      endif()
    endforeach()
  endforeach()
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
  # Every test executable carries the one list of leaks that are not ours.
  add_executable(${target} ${sources} ${CMAKE_SOURCE_DIR}/tests/support/LeakSuppressions.cpp)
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
