# The driver's trace handed to a callback (kvd5830_setTraceCallback) beside
# the trace file; a process of its own, as the file is opened once a process.
k5830_add_test(trace_callback_test LIBS k5830_live_stack LABELS threads)
target_sources(trace_callback_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/trace_callback_test.cpp
)
