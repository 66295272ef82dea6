# Fails for every source of a target that is not a file: a folder, "/", or a
# name that is neither in the source tree nor made in the build tree.
# cmake -DLISTS=<source_lists.txt> -DBUILD_TREE=<build folder> -P source_lists.cmake
# (a script, not a build fragment: it lives below the tools folder).
file(STRINGS ${LISTS} lines)
if(NOT lines)
  message(FATAL_ERROR "${LISTS} names no sources")
endif()
set(wrong "")
foreach(line IN LISTS lines)
  string(REPLACE "|" ";" fields "${line}")
  list(GET fields 0 target)
  list(GET fields 1 sourceDir)
  list(GET fields 2 binaryDir)
  list(GET fields 3 source)
  if(source MATCHES "^\\$<")
    continue()  # a generator expression: known only when building
  endif()
  cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${sourceDir} NORMALIZE OUTPUT_VARIABLE path)
  cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${binaryDir} NORMALIZE OUTPUT_VARIABLE made)
  cmake_path(IS_PREFIX BUILD_TREE "${path}" NORMALIZE generated)
  if(generated OR (EXISTS "${path}" AND NOT IS_DIRECTORY "${path}") OR
     (EXISTS "${made}" AND NOT IS_DIRECTORY "${made}"))
    continue()
  endif()
  string(APPEND wrong "  ${target}: '${source}'\n")
endforeach()
if(wrong)
  message(FATAL_ERROR "sources that are no file:\n${wrong}")
endif()
