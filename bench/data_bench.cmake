# The Data menu's windows: a reading added to the chart and repainted, and a
# batch of a trace flood taken into the trace window (Google Benchmark).
k5830_add_bench(readings_chart_bench)
target_sources(readings_chart_bench PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/readings_chart_bench.cpp
)
target_link_libraries(readings_chart_bench PRIVATE benchmark::benchmark)

k5830_add_bench(scpi_trace_bench)
target_sources(scpi_trace_bench PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/scpi_trace_bench.cpp
)
target_link_libraries(scpi_trace_bench PRIVATE benchmark::benchmark)
