# The live instrument against the recording driver library (tests/kit).
add_library(k5830_live_fixture STATIC)
target_sources(k5830_live_fixture PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/live_fixture.cpp
)
target_link_libraries(k5830_live_fixture PUBLIC k5830_test_kit GTest::gtest)

k5830_add_test(live_commands_test LIBS k5830_live_fixture)
target_sources(live_commands_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/drv_system_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drv_channel_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drv_session_test.cpp
)
k5830_use_comma_locale(live_commands_test)

k5830_add_test(live_reentrancy_test LIBS k5830_live_fixture LABELS threads)
target_sources(live_reentrancy_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/drv_reentrancy_test.cpp
)
