# Common settings for every target of the suite.
add_library(bridge_options INTERFACE)
target_compile_options(bridge_options INTERFACE -Wall -Wextra -Wpedantic)
target_include_directories(bridge_options INTERFACE ${PROJECT_SOURCE_DIR})
if(BRIDGE_FUZZ)
  # Instrument the libraries too, so the fuzzers see their coverage.
  target_compile_options(bridge_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(bridge_options INTERFACE -fsanitize=address,undefined)
endif()
if(BRIDGE_SANITIZE)
  target_compile_options(bridge_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(bridge_options INTERFACE -fsanitize=address,undefined)
endif()

# zlib is linked in as an archive: one shared library fewer for the dynamic
# linker to map and bind at every start of a program.
set(ZLIB_USE_STATIC_LIBS ON)

# bridge_quick_start(<target>) : for a program that scripts run over and over,
# where the start is most of a run. It is linked without shared libraries:
# there is no dynamic linker to map libraries, relocate and bind (with the
# C++ runtime linked in and the C library shared that was still a third of
# the start). Such a program must not load a shared library itself (the
# double-dummy solver runs as a program of its own for that) nor use the
# C library's name services. The sanitizer and fuzzing builds keep the
# shared runtime their tools expect.
function(bridge_quick_start target)
  if(BRIDGE_SANITIZE OR BRIDGE_FUZZ)
    return()
  endif()
  target_link_options(${target} PRIVATE -static)
endfunction()

# bridge_library(<name> <sources>...) : one library per folder.
function(bridge_library name)
  add_library(${name} STATIC ${ARGN})
  target_link_libraries(${name} PUBLIC bridge_options)
endfunction()

# bridge_test(<name> SOURCES <files>... LIBS <libs>...) : a GoogleTest program
# registered test by test with CTest.
function(bridge_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main bridge_options)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "BRIDGE_SOURCE_DIR=${PROJECT_SOURCE_DIR};BRIDGE_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# bridge_benchmark(<name> SOURCES <files>... LIBS <libs>...) : a Google
# Benchmark program, built with BRIDGE_BENCH and run by hand.
function(bridge_benchmark name)
  if(NOT BRIDGE_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark bridge_options)
endfunction()
