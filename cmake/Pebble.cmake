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

# In an instrumented build the tests' and benchmarks' own code is compiled without
# optimisation: the libraries they exercise keep theirs, while optimising the test
# macros' expansions cost about half of the whole build.
if(PEBBLE_FUZZ OR PEBBLE_SANITIZE)
  set(PEBBLE_TEST_CODE_FLAGS -O0)
endif()

# lld links the dozens of instrumented test, benchmark and fuzz programs several
# times faster than the default linker.
find_program(PEBBLE_LLD ld.lld)
if(PEBBLE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Adds every direct subfolder of DIR that has a CMakeLists.txt, in name order
# (tests/support is added first, by hand).
function(pebble_add_subdirs dir)
  file(GLOB lists ${dir}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list IN LISTS lists)
    get_filename_component(child ${list} DIRECTORY)
    if(NOT child STREQUAL "${CMAKE_SOURCE_DIR}/tests/support")
      add_subdirectory(${child})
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
  target_compile_options(${name} PRIVATE ${PEBBLE_WARNINGS} ${PEBBLE_NO_COVERAGE} ${PEBBLE_TEST_CODE_FLAGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} pebble_test_support GTest::gtest GTest::gmock)
  if(PEBBLE_TEST_PCH)
    if(ARG_DEPS MATCHES "pebble_(engine|editors|shell|packer)")
      target_precompile_headers(${name} REUSE_FROM pebble_test_pch_engine)
    else()
      target_precompile_headers(${name} REUSE_FROM pebble_test_pch_base)
    endif()
  endif()
  # In a unity build a folder's test files compile in batches: each file parsed
  # the same fixtures and test macros again, most of the tests' build. Their
  # file-private names must then be unique in the folder.
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;PEBBLE_SOURCE_DIR=${CMAKE_SOURCE_DIR};PEBBLE_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# pebble_bench(NAME SOURCES a_bench.cpp ... DEPS libs...)
function(pebble_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${PEBBLE_WARNINGS} ${PEBBLE_NO_COVERAGE} ${PEBBLE_TEST_CODE_FLAGS})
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

# pebble_module(LIBRARY [NO_UNITY] [NO_UNITY_FILES a.cpp ...])
# Adds every .cpp of the current folder to LIBRARY, a library made of several
# folders (its modules). In a unity build the folder's sources form one batch of
# their own; NO_UNITY (or NO_UNITY_FILES for some of them) compiles them one by
# one, for sources that still share file-private names.
function(pebble_module lib)
  cmake_parse_arguments(ARG "NO_UNITY" "" "NO_UNITY_FILES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  target_sources(${lib} PRIVATE ${sources})
  if(NOT ARG_NO_UNITY)
    list(TRANSFORM ARG_NO_UNITY_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set(grouped ${sources})
    if(ARG_NO_UNITY_FILES)
      list(REMOVE_ITEM grouped ${ARG_NO_UNITY_FILES})
    endif()
    file(RELATIVE_PATH group ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set_source_files_properties(${grouped} TARGET_DIRECTORY ${lib} PROPERTIES UNITY_GROUP ${group})
  endif()
endfunction()

# pebble_modular_library(NAME DEPS libs...): a library whose sources its folders
# add with pebble_module; in a unity build each folder is one batch.
function(pebble_modular_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_library(${name} STATIC)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${PEBBLE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_property(TARGET ${name} PROPERTY UNITY_BUILD_MODE GROUP)
endfunction()
