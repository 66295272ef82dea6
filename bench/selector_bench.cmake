# Knob and slide-switch drags on the trigger panel's selectors (Google
# Benchmark).
find_package(benchmark REQUIRED)
k5830_add_bench(selector_drag_bench)
target_sources(selector_drag_bench PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/selector_drag_bench.cpp
)
target_link_libraries(selector_drag_bench PRIVATE benchmark::benchmark)
