# VXI-11 round trips: our VISA library and driver against liblxi and pyvisa-py.
k5830_add_bench(vxi11_bench)
target_sources(vxi11_bench PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/vxi11_bench.cpp
)
# liblxi names no library of its own: the RPC calls come from libtirpc.
target_link_libraries(vxi11_bench PRIVATE visa_api lxi tirpc)
target_compile_definitions(vxi11_bench PRIVATE
  K5830_PYVISA_BENCH="${CMAKE_CURRENT_LIST_DIR}/pyvisa_bench.py")
