# SPDX-License-Identifier: Apache-2.0
# Compiler settings shared by every target of our own, called once its sources are all given.
# Warnings are errors only when asked for (TARKEN_WERROR, as CI does), so a packager's compiler or
# flags never break the build. The include path is the layer table's (cmake/layer_includes.cmake).
function(tarken_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wno-sign-conversion)
  if(TARKEN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12 at -O3 reports overlapping copies inside the standard library's own string code for
  # plain concatenations ("'" + text); the warning there is wrong, so it is off for that compiler.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  tarken_layer_includes(${target})
endfunction()

if(TARKEN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Fuzzing (Clang's libFuzzer): every library built with coverage for the fuzzer and with
# AddressSanitizer and UndefinedBehaviorSanitizer; the targets in fuzz/ link the fuzzer itself.
if(TARKEN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TARKEN_FUZZ needs Clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Shared libraries leave no symbol unresolved, except in a fuzzing build: Clang links the
# sanitizers' runtime into the programs only, and the libraries take it from there.
if(TARKEN_FUZZ)
  set(TARKEN_NO_UNDEFINED "")
else()
  set(TARKEN_NO_UNDEFINED -Wl,--no-undefined)
endif()
