# The live stack: our driver and VISA libraries and the simulated instrument.
k5830_add_test(driver_stack_test LIBS k5830_live_stack k5830_stack_transport k5830_sim_client LABELS threads)
target_sources(driver_stack_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/driver_stack_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/driver_visa_choice_test.cpp
)

k5830_add_test(sim_model_test LIBS k5830_sim_model)
target_sources(sim_model_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/sim_model_test.cpp
)

k5830_add_test(drv_instr_stack_test LIBS k5830_live_stack k5830_stack_transport LABELS threads)
target_sources(drv_instr_stack_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/drv_instr_stack_test.cpp
)
# Both check statuses that only our driver returns (driver_status.h).
foreach(test driver_stack_test drv_instr_stack_test)
  target_include_directories(${test} PRIVATE ${CMAKE_SOURCE_DIR}/driver)
endforeach()

k5830_add_test(visa_library_test LIBS k5830_live_stack k5830_stack_transport LABELS threads)
target_sources(visa_library_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/visa_library_test.cpp
)

k5830_add_test(pyvisa_client_test LIBS k5830_sim_process)
target_sources(pyvisa_client_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/pyvisa_client_test.cpp
)
target_compile_definitions(pyvisa_client_test PRIVATE
  K5830_PYVISA_CLIENT="${CMAKE_CURRENT_LIST_DIR}/pyvisa_client.py")

k5830_add_test(reply_parsing_test LIBS kvd5830_reply_parsing)
target_sources(reply_parsing_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/reply_parsing_test.cpp
)

k5830_add_test(resource_table_test LIBS visa_resources)
target_sources(resource_table_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/resource_table_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resource_table_test.cpp
)

k5830_add_test(sim_server_test LIBS k5830_sim_process k5830_sim_server LABELS threads)
target_sources(sim_server_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/sim_server_test.cpp
)

k5830_add_test(sim_fuzz_test LIBS k5830_sim_model)
target_sources(sim_fuzz_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/sim_fuzz_test.cpp
)

k5830_add_test(hostile_instrument_test LIBS k5830_live_stack LABELS threads)
target_sources(hostile_instrument_test PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/hostile_instrument_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hostile_instrument.cpp
)
