# Benchmarks: programs in build/bench/ named *_bench, which scripts/bench
# (make bench) runs in turn.
function(k5830_add_bench name)
  add_executable(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE k5830_live_stack k5830_ui)
endfunction()

# Round trips through our driver, pyvisa and a plain socket client.
k5830_add_bench(stack_bench)
target_sources(stack_bench PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/stack_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plain_scpi_client.cpp
)
target_link_libraries(stack_bench PRIVATE kvd5830_ieee_block)
target_compile_definitions(stack_bench PRIVATE
  K5830_PYVISA_BENCH="${CMAKE_CURRENT_LIST_DIR}/pyvisa_bench.py")

# The main panel's reading refresh rate in auto update.
k5830_add_bench(auto_update_bench)
target_sources(auto_update_bench PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/auto_update_bench.cpp
)
