# The simulator run as a child process, and the live stack around it (a
# resource table naming it, our VISA and driver libraries), for the tests
# and the benchmarks.

# SimProcess for any program that needs a running simulator.
add_library(k5830_sim_process STATIC)
target_sources(k5830_sim_process PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/sim_process.cpp
)
target_include_directories(k5830_sim_process PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(k5830_sim_process PRIVATE K5830_SIM_PROGRAM="$<TARGET_FILE:k5830-sim>")
add_dependencies(k5830_sim_process k5830-sim)

# LiveStack: the simulator, a resource table and our two libraries.
add_library(k5830_live_stack STATIC)
target_sources(k5830_live_stack PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/live_stack.cpp
)
target_link_libraries(k5830_live_stack PUBLIC k5830_sim_process k5830_core kvd5830_api visa_api)
target_compile_definitions(k5830_live_stack PRIVATE
  K5830_VISA_LIBRARY_PATH="$<TARGET_FILE:visa>"
  K5830_DRIVER_LIBRARY_PATH="$<TARGET_FILE:kvd5830_32>")
add_dependencies(k5830_live_stack visa kvd5830_32)
