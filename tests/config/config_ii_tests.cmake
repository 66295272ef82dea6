# The sense panel and the source, calibration and miscellaneous panel over
# the recorded instrument; their calibration worker; and live, against the
# simulated instrument.
k5830_add_test(config_panels_ii_test LIBS k5830_app_kit MAIN app)
target_sources(config_panels_ii_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/number_fields_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sens_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sour_test.cpp
)

k5830_add_test(config_cal_test LIBS k5830_app_kit LABELS threads MAIN app)
target_sources(config_cal_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cal_test.cpp
)

k5830_add_test(config_live_ii_test
  LIBS k5830_app_kit k5830_live_stack
  LABELS threads
  MAIN app)
target_sources(config_live_ii_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/live_config_ii_test.cpp
)
