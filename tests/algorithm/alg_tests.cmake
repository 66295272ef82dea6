# The algorithm panel and its dialogs, offscreen over the recorded instrument
# (tests/kit), and live against the simulator.
k5830_add_test(alg_panel_test LIBS k5830_app_kit MAIN app)
target_sources(alg_panel_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/alg_panel_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/alg_var_test.cpp
)
k5830_use_comma_locale(alg_panel_test)

k5830_add_test(alg_live_test
  LIBS k5830_app_kit k5830_live_stack k5830_sim_client kvd5830_ieee_block
  LABELS threads
  MAIN app)
target_sources(alg_live_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/alg_live_test.cpp
)
# The live program fixture of the measurement tests.
