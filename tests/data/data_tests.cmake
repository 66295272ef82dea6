# The Data menu's windows in the program, over the recorded instrument and
# live against k5830-sim.
k5830_add_test(data_readings_csv_test LIBS k5830_app_kit MAIN app)
target_sources(data_readings_csv_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/csv_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/readings_csv_test.cpp
)
k5830_use_comma_locale(data_readings_csv_test)

k5830_add_test(data_readings_chart_test LIBS k5830_app_kit LABELS threads MAIN app)
target_sources(data_readings_chart_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/readings_chart_test.cpp
)
target_include_directories(data_readings_chart_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/measure)

k5830_add_test(data_scpi_trace_test
  LIBS k5830_app_kit k5830_live_stack
  LABELS threads
  MAIN app)
target_sources(data_scpi_trace_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/scpi_trace_test.cpp
)

k5830_add_test(data_menu_test LIBS k5830_app_kit MAIN app)
target_sources(data_menu_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/data_menu_test.cpp
)
