# SimClient: a test's own connection to the simulator, to read back what the
# program sent.
add_library(k5830_sim_client STATIC)
target_sources(k5830_sim_client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/sim_client.cpp
)
target_include_directories(k5830_sim_client PUBLIC ${CMAKE_CURRENT_LIST_DIR})
