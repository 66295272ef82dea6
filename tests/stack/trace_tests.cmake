# The driver's SCPI trace over the live stack. A test program of its own: the
# driver opens the trace file on the process's first call.
k5830_add_test(scpi_trace_test LIBS k5830_live_stack)
target_sources(scpi_trace_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/scpi_trace_test.cpp
)

# What the trace does with a file that is no regular file or cannot be
# written: each case a process of its own (the probe), as the trace file is
# opened once a process.
add_executable(trace_probe)
target_sources(trace_probe PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/trace_probe.cpp
)
target_link_libraries(trace_probe PRIVATE kvd5830_api ${CMAKE_DL_LIBS})
set_target_properties(trace_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
k5830_add_test(trace_file_test LIBS k5830_live_stack)
target_sources(trace_file_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/trace_file_test.cpp
)
target_compile_definitions(trace_file_test PRIVATE TRACE_PROBE_PATH="$<TARGET_FILE:trace_probe>")
add_dependencies(trace_file_test trace_probe)
