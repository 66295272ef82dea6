# Main panel, reading cycle, command window and status panel, offscreen over
# the recorded instrument (tests/kit).
k5830_add_test(measure_pan1_test LIBS k5830_app_kit MAIN app)
target_sources(measure_pan1_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/pan1_test.cpp
)

k5830_add_test(measure_auto_update_test
  LIBS k5830_app_kit
  LABELS threads
  MAIN app)
target_sources(measure_auto_update_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/auto_update_test.cpp
)

k5830_add_test(measure_stat_test LIBS k5830_app_kit MAIN app)
target_sources(measure_stat_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/stat_test.cpp
)

# Live: the real driver and VISA libraries against k5830-sim.
k5830_add_test(measure_live_test
  LIBS k5830_app_kit k5830_live_stack
  LABELS threads
  MAIN app)
target_sources(measure_live_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/live_auto_update_test.cpp
)
