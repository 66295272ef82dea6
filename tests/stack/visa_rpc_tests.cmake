# The RPC channel of our VISA library's VXI-11 link, on a socket pair.
k5830_add_test(rpc_channel_test LIBS visa_rpc)
target_sources(rpc_channel_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/rpc_channel_test.cpp
)
