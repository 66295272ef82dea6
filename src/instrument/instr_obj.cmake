target_sources(k5830_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/instr_obj.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_results.cpp
)
