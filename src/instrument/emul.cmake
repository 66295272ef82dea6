target_sources(k5830_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/emul_instr_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/emul_scp_state.cpp
)
