# The transports the live stack tests run over (stack_transport.h, header
# only): the simulator's line protocol and VXI-11.
add_library(k5830_stack_transport INTERFACE)
target_include_directories(k5830_stack_transport INTERFACE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(k5830_stack_transport INTERFACE k5830_live_stack)
