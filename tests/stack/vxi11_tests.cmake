# The simulator's VXI-11 server and portmapper, driven by a bare RPC client.
k5830_add_test(vxi11_server_test LIBS k5830_sim_process k5830_sim_rpc)
target_sources(vxi11_server_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/rpc_test_client.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vxi11_server_test.cpp
)

# Clients written elsewhere; they take the portmapper's port 111.
k5830_add_test(vxi11_clients_test LIBS k5830_sim_process LOCKS port111)
target_sources(vxi11_clients_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/vxi11_clients_test.cpp
)
target_compile_definitions(vxi11_clients_test PRIVATE
  K5830_PYVISA_VXI11_CLIENT="${CMAKE_CURRENT_LIST_DIR}/pyvisa_vxi11_client.py")

# The RPC layer without a socket.
k5830_add_test(rpc_message_test LIBS k5830_sim_server)
target_sources(rpc_message_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/rpc_message_test.cpp
)
