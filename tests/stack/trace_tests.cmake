# The driver's SCPI trace over the live stack. A test program of its own: the
# driver opens the trace file on the process's first call.
k5830_add_test(scpi_trace_test LIBS k5830_live_stack)
target_sources(scpi_trace_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/scpi_trace_test.cpp
)
