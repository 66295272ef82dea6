# k5830-sim: the simulated instrument. The instrument model is a library of
# its own so that tests can drive it without a socket.
add_library(k5830_sim_model STATIC)
target_sources(k5830_sim_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/algorithm_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/algorithm_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/channel_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/channel_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/error_queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/header_pattern.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instrument_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_framer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/measurement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/measurement_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mnemonic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scpi_lexer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sim_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/value_rule.cpp
)
target_include_directories(k5830_sim_model PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(k5830_sim_model PUBLIC kvd5830_ieee_block)

# The network side, a library too so that a test can run a server in-process.
add_library(k5830_sim_server STATIC)
target_sources(k5830_sim_server PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/client_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sim_server.cpp
)
target_link_libraries(k5830_sim_server PUBLIC k5830_sim_model)

add_executable(k5830-sim)
target_sources(k5830-sim PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp
)
target_link_libraries(k5830-sim PRIVATE k5830_sim_server)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/main.cpp PROPERTIES
  COMPILE_DEFINITIONS K5830_VERSION="${PROJECT_VERSION}")

# VXI-11: the RPC record and message layer (pure, for the fuzzer too) and the
# servers on it, which use the XDR routines rpcgen makes from visa/vxi11.
add_library(k5830_sim_rpc STATIC)
target_sources(k5830_sim_rpc PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/rpc_message.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rpc_record.cpp
)
target_include_directories(k5830_sim_rpc PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(k5830_sim_rpc PUBLIC vxi11_rpc)

target_sources(k5830_sim_server PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/instrument_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loopback_socket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/portmapper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rpc_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rpcbind_registration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vxi11_server.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vxi11_service.cpp
)
target_link_libraries(k5830_sim_server PUBLIC k5830_sim_rpc)
