# What the Data windows keep and write, in plain C++: the CSV of the
# readings, the chart's history and the trace lines handed over by the driver.
target_sources(k5830_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/reading_history.cpp
  ${CMAKE_CURRENT_LIST_DIR}/readings_csv.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trace_sink.cpp
)
