# scenara_library(NAME DIRS d1 [d2 ...] [EXCLUDE sub1 ...] [DEPS t1 ...])
# One static library from every .cpp under the given folders (relative to the current source dir),
# minus the excluded sub-folders. A library with no sources yet is an INTERFACE target so that
# dependents can already link it.
function(scenara_library NAME)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE;DEPS" ${ARGN})
  set(srcs)
  foreach(d IN LISTS ARG_DIRS)
    # Normalised so that "DIRS ." yields paths the EXCLUDE patterns below can match.
    get_filename_component(dir "${CMAKE_CURRENT_SOURCE_DIR}/${d}" ABSOLUTE)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    list(APPEND srcs ${found})
  endforeach()
  foreach(x IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${x}/")
  endforeach()
  if(srcs)
    add_library(${NAME} STATIC ${srcs})
    target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${NAME} PUBLIC ${ARG_DEPS})
  else()
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${NAME} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# scenara_test(NAME DIRS d1 [d2 ...] [EXCLUDE sub ...] DEPS t1 ...)
# One GoogleTest program from every .cpp under tests/<dir> (minus excluded sub-folders of those
# folders); its tests are registered with CTest.
function(scenara_test NAME)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE;DEPS" ${ARGN})
  set(srcs)
  foreach(d IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${d}/*.cpp)
    list(APPEND srcs ${found})
    foreach(x IN LISTS ARG_EXCLUDE)
      list(FILTER srcs EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/tests/${d}/${x}/")
    endforeach()
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${NAME} ${srcs})
  target_include_directories(${NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${NAME} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${NAME} PRIVATE
    SCENARA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SCENARA_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    SCENARA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # The test environment goes through `env` as the test launcher: gtest_discover_tests (CMake 3.25)
  # flattens a multi-value ENVIRONMENT property and keeps only its first entry.
  set_target_properties(${NAME} PROPERTIES CROSSCOMPILING_EMULATOR
    "env;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp")
  gtest_discover_tests(${NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
endfunction()

# scenara_fuzz(NAME SOURCE file DEPS t1 ...)
# A libFuzzer target (with SCENARA_FUZZ and Clang) and, always, a replay program that feeds
# every file of fuzz/corpus/<NAME> to the same entry point as a normal test.
function(scenara_fuzz NAME)
  cmake_parse_arguments(ARG "" "SOURCE" "DEPS" ${ARGN})
  add_executable(${NAME}_replay ${ARG_SOURCE} ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
  target_include_directories(${NAME}_replay PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${NAME}_replay PRIVATE ${ARG_DEPS})
  add_test(NAME fuzz_replay_${NAME} COMMAND ${NAME}_replay ${PROJECT_SOURCE_DIR}/fuzz/corpus/${NAME})
  set_tests_properties(fuzz_replay_${NAME} PROPERTIES
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp")
  if(SCENARA_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(${NAME} ${ARG_SOURCE})
    target_include_directories(${NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(${NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${NAME} PRIVATE ${ARG_DEPS})
  endif()
endfunction()

# scenara_bench(NAME SOURCE file DEPS t1 ...)
function(scenara_bench NAME)
  cmake_parse_arguments(ARG "" "SOURCE" "DEPS" ${ARGN})
  add_executable(${NAME} ${ARG_SOURCE})
  target_include_directories(${NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${NAME} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${NAME} PRIVATE SCENARA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
