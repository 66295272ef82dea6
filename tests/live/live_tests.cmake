# The live instrument against a recording driver library (a fixture only: it
# is built next to the tests and never installed).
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

add_library(k5830_live_fixture STATIC)
target_sources(k5830_live_fixture PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/live_fixture.cpp
)
target_link_libraries(k5830_live_fixture PUBLIC k5830_core GTest::gtest)
target_compile_definitions(k5830_live_fixture PUBLIC
  REC_DRIVER_PATH="$<TARGET_FILE:rec_kvd5830>"
  REC_DRIVER_PARTIAL_PATH="$<TARGET_FILE:rec_kvd5830_partial>")

k5830_add_test(live_commands_test LIBS k5830_live_fixture)
target_sources(live_commands_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/drv_system_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drv_channel_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drv_session_test.cpp
)
add_dependencies(live_commands_test rec_kvd5830 rec_kvd5830_partial)
k5830_use_comma_locale(live_commands_test)

k5830_add_test(live_reentrancy_test LIBS k5830_live_fixture LABELS threads)
target_sources(live_reentrancy_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/drv_reentrancy_test.cpp
)
add_dependencies(live_reentrancy_test rec_kvd5830)
