# The simulator under hostile load.
k5830_add_bench(sim_robustness_bench)
target_sources(sim_robustness_bench PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/sim_robustness_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plain_scpi_client.cpp
)
target_link_libraries(sim_robustness_bench PRIVATE k5830_sim_model kvd5830_ieee_block)
