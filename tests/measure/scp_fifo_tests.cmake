# The SCP map and the FIFO panel: emulated, over the recorded instrument, and
# live against k5830-sim.
k5830_add_test(measure_fifo_test LIBS k5830_app_kit MAIN app)
target_sources(measure_fifo_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/fifo_test.cpp
)

k5830_add_test(measure_conf_test LIBS k5830_app_kit MAIN app)
target_sources(measure_conf_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/conf_test.cpp
)

k5830_add_test(measure_live_scp_fifo_test LIBS k5830_app_kit k5830_live_stack MAIN app)
target_sources(measure_live_scp_fifo_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/live_scp_fifo_test.cpp
)
