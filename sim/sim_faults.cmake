# The faults clients arm for tests, kept per client.
target_sources(k5830_sim_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/reply_faults.cpp
)
