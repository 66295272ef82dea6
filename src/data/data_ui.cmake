# The Data menu's commands and windows; the chart is drawn by Qt Charts.
target_link_libraries(k5830_ui PUBLIC Qt6::Charts)
target_sources(k5830_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/data_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panel_objects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/readings_chart_wnd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/readings_table_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/save_readings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/save_whole_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scpi_trace_wnd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/strip_traces.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trace_lines.cpp
)
