# Writes the "build-info" record that the app reads at start-up (a JSON object with "buildID",
# "date" and "gitCommit"). Run as a script at every build: -DOUT=<file> -DSOURCE_DIR=<repo>
# -DVERSION=<project version>. The build id is $SCENARA_BUILD_ID when set (a CI run's number),
# else the version; the date is the UTC day of the build. The file is rewritten only when its
# text changes, so an unchanged build does not relink or re-copy anything.
find_package(Git QUIET)
set(commit "")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(failed)
    set(commit "")
  endif()
endif()
if(DEFINED ENV{SCENARA_BUILD_ID} AND NOT "$ENV{SCENARA_BUILD_ID}" STREQUAL "")
  set(id "$ENV{SCENARA_BUILD_ID}")
else()
  set(id "${VERSION}")
endif()
string(TIMESTAMP date "%Y-%m-%d" UTC)
# JSON text: the values hold no quote or backslash (an id from the environment is cleaned).
string(REGEX REPLACE "[\"\\\\]" "" id "${id}")
set(text "{\"buildID\": \"${id}\", \"date\": \"${date}\", \"gitCommit\": \"${commit}\"}\n")
set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
