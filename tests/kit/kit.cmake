# The test kit (see app_fixture.h): the recording driver library, the
# recorded instrument over it, and the application fixture; live_app_fixture.h
# (header only, with k5830_live_stack) runs the program against the simulator.

# The recording driver library (a fixture only: it is built next to the tests
# and never installed).
function(k5830_recording_driver name)
  add_library(${name} MODULE)
  target_sources(${name} PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/recording_driver.cpp
  )
  target_link_libraries(${name} PRIVATE kvd5830_api Threads::Threads)
  # No unique symbols, so that dlclose really unloads it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -fno-gnu-unique)
  endif()
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE ${ARGN})
endfunction()
k5830_recording_driver(rec_kvd5830)
k5830_recording_driver(rec_kvd5830_partial REC_OMIT_REVISION_QUERY)

# Plain C++: the library's client and the recorded instrument.
add_library(k5830_test_kit STATIC)
target_sources(k5830_test_kit PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/recording_driver_client.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recorded_instr.cpp
)
target_include_directories(k5830_test_kit PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(k5830_test_kit PUBLIC k5830_core)
target_compile_definitions(k5830_test_kit PUBLIC
  REC_DRIVER_PATH="$<TARGET_FILE:rec_kvd5830>"
  REC_DRIVER_PARTIAL_PATH="$<TARGET_FILE:rec_kvd5830_partial>")
add_dependencies(k5830_test_kit rec_kvd5830 rec_kvd5830_partial)

# The program offscreen over it.
add_library(k5830_app_kit STATIC)
target_sources(k5830_app_kit PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/accessible_tree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_recorder.cpp
)
target_link_libraries(k5830_app_kit PUBLIC k5830_test_kit k5830_ui Qt6::Test GTest::gtest)

k5830_add_test(kit_recorded_instr_test LIBS k5830_test_kit LABELS threads)
target_sources(kit_recorded_instr_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/recorded_instr_test.cpp
)
