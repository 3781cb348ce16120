# _scenara_glob(OUT DIRS EXCLUDE pattern ...): the files matching the patterns under the folders
# DIRS (relative to the current source dir), minus those under the EXCLUDE sub-folders.
function(_scenara_glob OUT DIRS EXCLUDE)
  set(files)
  foreach(d IN LISTS DIRS)
    # Normalised so that "DIRS ." yields paths the EXCLUDE patterns below can match.
    get_filename_component(dir "${CMAKE_CURRENT_SOURCE_DIR}/${d}" ABSOLUTE)
    list(TRANSFORM ARGN PREPEND "${dir}/" OUTPUT_VARIABLE patterns)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${patterns})
    list(APPEND files ${found})
  endforeach()
  foreach(x IN LISTS EXCLUDE)
    list(FILTER files EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${x}/")
  endforeach()
  set(${OUT} ${files} PARENT_SCOPE)
endfunction()

# Include folders follow the link graph. Each library's headers are linked one by one into
# <build>/include/<NAME>/ under their path below src/ ("runtime/core/Object.h"), and that folder is
# the library's public include folder: a target sees the headers of the libraries it links and no
# others. Headers under a detail/ folder go into <build>/include-detail/<NAME>/ instead, which only
# the library itself and the tests that name it in their DEPS see. The folders are made afresh at
# every configure; adding or removing a header re-runs the configure step.
function(_scenara_stage_headers NAME DIRS EXCLUDE)
  set(public ${PROJECT_BINARY_DIR}/include/${NAME})
  set(detail ${PROJECT_BINARY_DIR}/include-detail/${NAME})
  file(REMOVE_RECURSE ${public} ${detail})
  file(MAKE_DIRECTORY ${public} ${detail})
  _scenara_glob(headers "${DIRS}" "${EXCLUDE}" *.h *.hpp *.inc)
  foreach(h IN LISTS headers)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${h})
    if(rel MATCHES "(^|/)detail/")
      set(link ${detail}/${rel})
    else()
      set(link ${public}/${rel})
    endif()
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${h} ${link} SYMBOLIC)
  endforeach()
  set(SCENARA_PUBLIC_INCLUDE ${public} PARENT_SCOPE)
  set(SCENARA_DETAIL_INCLUDE ${detail} PARENT_SCOPE)
endfunction()

# scenara_library(NAME DIRS d1 [d2 ...] [EXCLUDE sub1 ...] [DEPS t1 ...])
# One static library from every .cpp under the given folders (relative to the current source dir),
# minus the excluded sub-folders. A library with no sources yet is an INTERFACE target so that
# dependents can already link it. Its include folders: see _scenara_stage_headers.
function(scenara_library NAME)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE;DEPS" ${ARGN})
  _scenara_glob(srcs "${ARG_DIRS}" "${ARG_EXCLUDE}" *.cpp *.c)
  _scenara_stage_headers(${NAME} "${ARG_DIRS}" "${ARG_EXCLUDE}")
  if(srcs)
    add_library(${NAME} STATIC ${srcs})
    target_include_directories(${NAME} PUBLIC ${SCENARA_PUBLIC_INCLUDE} PRIVATE ${SCENARA_DETAIL_INCLUDE})
    target_link_libraries(${NAME} PUBLIC ${ARG_DEPS})
  else()
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${SCENARA_PUBLIC_INCLUDE})
    target_link_libraries(${NAME} INTERFACE ${ARG_DEPS})
  endif()
  set_target_properties(${NAME} PROPERTIES SCENARA_DETAIL_INCLUDE ${SCENARA_DETAIL_INCLUDE})
  # For scenara_write_layer_links: the library's folders below src/ and what it links.
  set(folders)
  foreach(d IN LISTS ARG_DIRS)
    get_filename_component(dir "${CMAKE_CURRENT_SOURCE_DIR}/${d}" ABSOLUTE)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${dir})
    list(APPEND folders ${folder})
  endforeach()
  set_target_properties(${NAME} PROPERTIES SCENARA_FOLDERS "${folders}" SCENARA_DEPS "${ARG_DEPS}")
  set_property(GLOBAL APPEND PROPERTY SCENARA_LIBRARIES ${NAME})
endfunction()

# scenara_write_layer_links(FILE)
# Writes the link graph of the scenara libraries in the form of cmake/Layers.txt ("folder: the
# folders of the libraries it links"), so that the layer check can compare the table with the
# links. Call it once every library is defined.
function(scenara_write_layer_links FILE)
  get_property(libraries GLOBAL PROPERTY SCENARA_LIBRARIES)
  set(text "# Written by the configure step from the scenara_library links.\n")
  foreach(lib IN LISTS libraries)
    get_target_property(folders ${lib} SCENARA_FOLDERS)
    get_target_property(deps ${lib} SCENARA_DEPS)
    set(below)
    foreach(dep IN LISTS deps)
      if(TARGET ${dep} AND dep IN_LIST libraries)
        get_target_property(depFolders ${dep} SCENARA_FOLDERS)
        list(APPEND below ${depFolders})
      endif()
    endforeach()
    list(JOIN below " " below)
    foreach(folder IN LISTS folders)
      string(APPEND text "${folder}: ${below}\n")
    endforeach()
  endforeach()
  file(WRITE ${FILE} "${text}")
endfunction()

# Sanitizer options of every test program. ASan does not intercept __tls_get_addr, so the leak
# checker keeps no list of dynamic thread-local blocks: its exit-time walk of that list, after GL
# drivers were loaded with dlopen, can read a stale block and crash ("Tracer caught signal 11")
# in a program whose tests all passed.
set(SCENARA_TEST_ASAN_OPTIONS "detect_leaks=1:intercept_tls_get_addr=0")

# scenara_test(NAME DIRS d1 [d2 ...] [EXCLUDE sub ...] DEPS t1 ...)
# One GoogleTest program from every .cpp under tests/<dir> (minus excluded sub-folders of those
# folders), linked with tests/support's scenara_test_support; its tests are registered with CTest.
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
  # A test sees what it links, plus the detail/ headers of the libraries it names, so that it can
  # test their internals.
  target_include_directories(${NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  foreach(dep IN LISTS ARG_DEPS)
    if(TARGET ${dep})
      get_target_property(detail ${dep} SCENARA_DETAIL_INCLUDE)
      if(detail)
        target_include_directories(${NAME} PRIVATE ${detail})
      endif()
    endif()
  endforeach()
  target_link_libraries(${NAME} PRIVATE ${ARG_DEPS} scenara_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${NAME} PRIVATE
    SCENARA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SCENARA_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    SCENARA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # The test environment goes through `env` as the test launcher: gtest_discover_tests (CMake 3.25)
  # flattens a multi-value ENVIRONMENT property and keeps only its first entry.
  set_target_properties(${NAME} PROPERTIES CROSSCOMPILING_EMULATOR
    "env;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=${SCENARA_TEST_ASAN_OPTIONS};LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp")
  gtest_discover_tests(${NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
endfunction()

# scenara_fuzz(NAME SOURCE file [MAX_LEN n] [LEAK pattern] DEPS t1 ...)
# A libFuzzer target (with SCENARA_FUZZ and Clang) and, always, a replay program that feeds
# every file of fuzz/corpus/<NAME> to the same entry point as a normal test. MAX_LEN is the
# target's -max_len (its default when run) and the length the replay cuts long files to. LEAK
# names a leak inside a system library that this target alone meets (fuzz/LeakSuppressions.cpp).
# In the fuzz build, fuzz_seeds_<NAME> runs the libFuzzer target once over its seed corpus
# (its leak check included), without fuzzing.
function(scenara_fuzz NAME)
  cmake_parse_arguments(ARG "" "SOURCE;MAX_LEN;LEAK" "DEPS" ${ARGN})
  set(leak_sources ${PROJECT_SOURCE_DIR}/fuzz/LeakSuppressions.cpp)
  add_executable(${NAME}_replay ${ARG_SOURCE} ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp ${leak_sources})
  target_link_libraries(${NAME}_replay PRIVATE ${ARG_DEPS})
  if(ARG_MAX_LEN)
    target_compile_definitions(${NAME}_replay PRIVATE SCENARA_FUZZ_MAX_LEN=${ARG_MAX_LEN})
  endif()
  if(ARG_LEAK)
    target_compile_definitions(${NAME}_replay PRIVATE SCENARA_FUZZ_LEAK="${ARG_LEAK}")
  endif()
  add_test(NAME fuzz_replay_${NAME} COMMAND ${NAME}_replay ${PROJECT_SOURCE_DIR}/fuzz/corpus/${NAME})
  set_tests_properties(fuzz_replay_${NAME} PROPERTIES
    ENVIRONMENT "ASAN_OPTIONS=${SCENARA_TEST_ASAN_OPTIONS};LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp")
  if(SCENARA_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(${NAME} ${ARG_SOURCE} ${PROJECT_SOURCE_DIR}/fuzz/FuzzerOptions.cpp ${leak_sources})
    if(ARG_MAX_LEN)
      target_compile_definitions(${NAME} PRIVATE SCENARA_FUZZ_MAX_LEN=${ARG_MAX_LEN})
    endif()
    if(ARG_LEAK)
      target_compile_definitions(${NAME} PRIVATE SCENARA_FUZZ_LEAK="${ARG_LEAK}")
    endif()
    target_compile_options(${NAME} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize=function)
    target_link_options(${NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${NAME} PRIVATE ${ARG_DEPS})
    add_test(NAME fuzz_seeds_${NAME} COMMAND ${NAME} -runs=0 ${PROJECT_SOURCE_DIR}/fuzz/corpus/${NAME})
    add_dependencies(scenara_fuzz_targets ${NAME})
  endif()
endfunction()

# scenara_bench(NAME SOURCE file DEPS t1 ...)
function(scenara_bench NAME)
  cmake_parse_arguments(ARG "" "SOURCE" "DEPS" ${ARGN})
  add_executable(${NAME} ${ARG_SOURCE})
  target_link_libraries(${NAME} PRIVATE ${ARG_DEPS} scenara_test_support benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${NAME} PRIVATE SCENARA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
