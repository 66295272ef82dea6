# The FIFO panel's "Read Fifo" of 1000 readings live (k5830_add_bench comes
# from benchmarks.cmake, included before this fragment).
k5830_add_bench(fifo_read_bench)
target_sources(fifo_read_bench PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/fifo_read_bench.cpp
)
