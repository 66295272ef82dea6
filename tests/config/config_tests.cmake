# The channel configuration panels in the started program, over the recorded
# instrument; and live, against the simulated instrument.
k5830_add_test(config_panels_test LIBS k5830_app_kit MAIN app)
target_sources(config_panels_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/access_keys_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/common_pattern_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/io_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sfunc_test.cpp
)

k5830_add_test(config_live_test
  LIBS k5830_app_kit k5830_live_stack
  LABELS threads
  MAIN app)
target_sources(config_live_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/live_config_test.cpp
)
