# Main panel, reading cycle, command window and status panel, offscreen over a
# recording instrument.
add_library(k5830_measure_fixture STATIC)
target_sources(k5830_measure_fixture PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/recording_instr.cpp
)
target_link_libraries(k5830_measure_fixture PUBLIC k5830_core GTest::gtest)

k5830_add_test(measure_pan1_test LIBS k5830_ui k5830_measure_fixture Qt6::Test MAIN app)
target_sources(measure_pan1_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/pan1_test.cpp
)

k5830_add_test(measure_auto_update_test
  LIBS k5830_ui k5830_measure_fixture Qt6::Test
  LABELS threads
  MAIN app)
target_sources(measure_auto_update_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/auto_update_test.cpp
)

k5830_add_test(measure_stat_test LIBS k5830_ui k5830_measure_fixture Qt6::Test MAIN app)
target_sources(measure_stat_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/stat_test.cpp
)

# Live: the real driver and VISA libraries against k5830-sim.
k5830_add_test(measure_live_test
  LIBS k5830_ui k5830_measure_fixture k5830_live_stack Qt6::Test
  LABELS threads
  MAIN app)
target_sources(measure_live_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/live_auto_update_test.cpp
)
