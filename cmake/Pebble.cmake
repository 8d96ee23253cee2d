# Shared build helpers: one static library per layer, one test binary per folder of tests/.

set(PEBBLE_WARNINGS -Wall -Wextra)
if(PEBBLE_WERROR)
  list(APPEND PEBBLE_WARNINGS -Werror)
endif()

if(PEBBLE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(PEBBLE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # Tests and benchmarks in a fuzz build run on instrumented libraries; their own
  # code needs no coverage counters.
  set(PEBBLE_NO_COVERAGE -fno-sanitize=fuzzer-no-link)
endif()

# Adds every direct subfolder of DIR that has a CMakeLists.txt, in name order.
function(pebble_add_subdirs dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${dir} ${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${dir}/${child} AND EXISTS ${dir}/${child}/CMakeLists.txt
       AND NOT "${dir}/${child}" STREQUAL "${CMAKE_SOURCE_DIR}/tests/support")
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# pebble_library(NAME SOURCES a.cpp b.cpp ... [DEPS libs...])
# Headers are included as "folder/File.h" from src/.
function(pebble_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${PEBBLE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_PUBLIC_DEPS})
endfunction()

# pebble_test(NAME SOURCES a_test.cpp ... DEPS libs...)
# One GoogleTest binary, registered with CTest as one test, run from the source tree.
function(pebble_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${PEBBLE_WARNINGS} ${PEBBLE_NO_COVERAGE})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} pebble_test_support GTest::gtest GTest::gmock)
  # Test files are many, small and written in parallel; their file-private helpers
  # often share names, so they are compiled one by one even in a unity build.
  set_property(TARGET ${name} PROPERTY UNITY_BUILD OFF)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;PEBBLE_SOURCE_DIR=${CMAKE_SOURCE_DIR};PEBBLE_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# pebble_bench(NAME SOURCES a_bench.cpp ... DEPS libs...)
function(pebble_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${PEBBLE_WARNINGS} ${PEBBLE_NO_COVERAGE})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# pebble_fuzz(NAME SOURCES a_fuzz.cpp ... DEPS libs...)
function(pebble_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${PEBBLE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY PEBBLE_FUZZ_TARGETS ${name})
endfunction()

if(PEBBLE_TESTS)
  find_package(GTest REQUIRED)
endif()
if(PEBBLE_BENCH)
  find_package(benchmark REQUIRED)
endif()
find_package(PkgConfig REQUIRED)
