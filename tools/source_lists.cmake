# Every source a target names is a file. A folder or a stray "/" in a
# fragment's list is taken without a word and hides a mistyped file name.
# The lists are written once every folder has been read; the check reads them.
function(k5830_write_source_lists)
  set(lines "")
  set(folders ${CMAKE_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${children})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(sources ${target} SOURCES)
      get_target_property(sourceDir ${target} SOURCE_DIR)
      get_target_property(binaryDir ${target} BINARY_DIR)
      if(NOT sources)
        continue()
      endif()
      foreach(source IN LISTS sources)
        string(APPEND lines "${target}|${sourceDir}|${binaryDir}|${source}\n")
      endforeach()
    endforeach()
  endwhile()
  file(WRITE ${CMAKE_BINARY_DIR}/source_lists.txt "${lines}")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL k5830_write_source_lists)

add_test(NAME BuildFiles.EverySourceIsAFile
  COMMAND ${CMAKE_COMMAND} -DLISTS=${CMAKE_BINARY_DIR}/source_lists.txt
          -DBUILD_TREE=${CMAKE_BINARY_DIR}
          -P ${CMAKE_CURRENT_LIST_DIR}/checks/source_lists.cmake)
