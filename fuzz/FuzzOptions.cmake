# Build settings of a fuzzing build (RUNNER_FUZZ=ON). Included by the top
# CMakeLists.txt before any room joins, so every library is instrumented for
# libFuzzer's coverage and runs under AddressSanitizer and
# UndefinedBehaviorSanitizer. Only clang has libFuzzer:
#   cmake -S . -B build-fuzz -G Ninja -DRUNNER_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
#         -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DRUNNER_BUILD_TESTS=OFF
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "RUNNER_FUZZ needs clang for libFuzzer; configure with "
                      "-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
endif()
# clang 14 cannot assemble the function-type check's prologue data next to
# the coverage counters of coroutine code ("Cannot represent a difference
# across sections"), so that one check is left out.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                    -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined -fno-sanitize=function)
# Warnings are policed by the g++ build; clang's extra ones must not stop fuzzing.
list(REMOVE_ITEM RUNNER_WARNINGS -Werror)
